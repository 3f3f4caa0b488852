#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The contact file "usuarios.dat" in the program's folder: one contact per line, in the
// order they were added, as nick ":" names ":" e-mail ":" CR LF, in Windows-1252. Lines
// are read up to CR, LF or the end of the file. A missing file is an empty list.
namespace contactos {

inline constexpr const char* kArchivo = "usuarios.dat";
inline constexpr const char* kTemporal = "tmp.000";

QStringList leerLineas(const QString& carpeta);

// Appends one contact line, creating the file when missing.
bool agregar(const QString& carpeta, const QString& nick, const QString& nombres,
             const QString& email);

// Whether a line of the file carries `nick` as its first field (exact comparison).
bool contiene(const QString& carpeta, const QString& nick);

// Rewrites the file without every line whose first field is `nick` (exact comparison).
// The copy is written and closed completely before it takes the file's place; on any
// failure the old file stays as it was. A missing file is left missing and counts as done.
bool quitar(const QString& carpeta, const QString& nick);

// Whether values can stand in a contact line: ":", CR and LF would corrupt the file.
bool valoresValidos(const QString& nick, const QString& nombres, const QString& email);

}  // namespace contactos
