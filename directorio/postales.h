#pragma once

#include <QByteArray>
#include <QString>

class Almacen;

// Adding a postcard: the picture is stored as a GIF (animations kept) together with its
// preview, scaled to fit 200 by 200 pixels. ImageMagick's convert does the work, fed through
// a pipe with an argument list: no shell and no file names reach it.
namespace postales {

inline constexpr int kGrupos = 30;    // a client's postcard list holds 30 groups
inline constexpr int kPorGrupo = 14;  // of 14 postcards each
inline constexpr qsizetype kMaximo = 8 * 1024 * 1024;

// Names travel in addresses and peer messages: letters, digits and "_".
bool nombreValido(const QString& nombre);
// Group names are shown in a tree and closed by ":" and "-" in the list.
bool grupoValido(const QString& grupo);

// Adds the postcard; returns an error message for the operator, or an empty text.
QString agregar(Almacen& almacen, const QString& grupo, const QString& nombre,
                const QByteArray& original);

}  // namespace postales
