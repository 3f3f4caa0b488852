#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The configuration file "parlanza.ini" in the program's folder holds the user's own record
// on one line: nick, names, e-mail, telephone, city, country, each followed by ":". The login
// writes it with no line end, the registration program with CR LF; readers take the first
// line either way. The file never holds a password.
inline constexpr const char* kArchivoConfiguracion = "parlanza.ini";

// Writes fields 1..6 of `registro` (missing ones empty) each closed by ":", replacing the
// file, a CR or LF inside a field as a space; `crlf` adds the line end. The old file stays
// untouched when the write fails.
bool escribirConfiguracion(const QString& carpeta, const QStringList& registro, bool crlf);

// The first line of the file, or nothing when it cannot be read.
std::optional<QString> leerConfiguracion(const QString& carpeta);

// Whether a typed value can stand in a record: ":", "^", CR and LF would break the line.
bool valorDeRegistroValido(const QString& valor);
