#pragma once

#include <QDate>
#include <QString>

// The ten directory scripts and their form bodies. Values go in exactly as they stand: no
// percent-encoding, no change of case, no trimming; the server reads them the same way.
namespace scripts {
inline constexpr const char* addnick = "/cgi-bin/addnick.pl";
inline constexpr const char* busnick = "/cgi-bin/busnick.pl";
inline constexpr const char* busip = "/cgi-bin/busip.pl";
inline constexpr const char* devuelve = "/cgi-bin/devuelve.pl";
inline constexpr const char* publicidad = "/cgi-bin/publicidad.pl";
inline constexpr const char* quorvex = "/cgi-bin/quorvex.pl";
inline constexpr const char* encuentra = "/cgi-bin/encuentra.pl";
inline constexpr const char* minipostal = "/cgi-bin/minipostal.pl";
inline constexpr const char* valida = "/cgi-bin/valida.pl";
inline constexpr const char* regnick = "/cgi-bin/regnick.pl";
}  // namespace scripts

namespace cuerpos {
// "ddmmyyyy.txt", the day the presence scripts work on.
QString fecha(const QDate& dia = QDate::currentDate());

QString addnick(const QString& nick, const QString& ip, const QDate& dia = QDate::currentDate());
// busnick, busip and devuelve all send "nick=" value "&fec=" date; busip puts the address
// in the nick field.
QString conFecha(const QString& valor, const QDate& dia = QDate::currentDate());
QString promocion();  // publicidad.pl and quorvex.pl
QString encuentra(const QString& campo, const QString& valor);
QString minipostal();
QString valida(const QString& nick, const QString& paswd);
QString regnick(const QString& nick, const QString& nombres, const QString& email,
                const QString& tel, const QString& ciudad, const QString& pais,
                const QString& paswd);
}  // namespace cuerpos
