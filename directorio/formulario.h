#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// What the directory reads and writes on the wire. Clients post forms exactly as typed, in
// Windows-1252: pairs joined by "&", name and value split at the first "=", with no
// percent-encoding ("+" is a plus, "%" a percent sign). Replies are Windows-1252 too, and a
// client reads no more than their first 1024 bytes, so a list is cut after its last whole
// record rather than inside one.
namespace formulario {

inline constexpr qsizetype kMaximo = 1024;

using Formulario = QList<std::pair<QString, QString>>;

Formulario leer(const QByteArray& cuerpo);

// The value of the first pair called `nombre`; nothing when the form lacks it.
std::optional<QString> valor(const Formulario& f, QStringView nombre);

// "ddmmyyyy.txt", the day the presence scripts work on.
std::optional<QDate> leerFecha(const QString& fec);

// Each field followed by ":".
QByteArray registro(const QStringList& campos);

// Each piece followed by `cierre`, keeping only the whole pieces that fit in `maximo`
// bytes, in order: the first piece that does not fit ends the list.
QByteArray juntar(const QList<QByteArray>& piezas, QByteArrayView cierre,
                  qsizetype maximo = kMaximo);

// Lines joined by line feeds, with none after the last; whole lines only.
QByteArray lineas(const QStringList& lineas, qsizetype maximo = kMaximo);

// Whether a value can stand in a record: no ":", "^", CR, LF, nor any other control
// character (the databases cannot keep a NUL, and nothing typed needs one).
bool valorLimpio(const QString& v);

}  // namespace formulario
