#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

// The postcard list that minipostal.pl answers: a run of groups, each closed by "-". A group
// is its name and then the names of its postcards, separated by ":", the closing ":"
// optional:
//
//   amor:a1:a2:-risa:r1-
//
// Text after the last "-" is not a group, so "Error" or an empty reply gives no group.
// Every group that is there is kept, in reply order, however many there are; a group or
// postcard with an empty name is skipped.
struct GrupoPostal {
    QString nombre;
    QStringList postales;
    bool operator==(const GrupoPostal&) const = default;
};

QList<GrupoPostal> leerPostales(const QString& respuesta);

// A postcard offer on the peer wire is "<p>" + name + ":" + the sender's text. A peer's text
// holding "<p>" anywhere is an offer, and its payload is what follows the first ">"; any
// other text is no offer. The name ends at the first ":" of the payload and the text may
// hold more. A payload without ":" is all text and names no picture.
struct Postal {
    QString nombre;
    QString texto;
};

std::optional<QString> ofertaPostal(const QString& texto);
Postal leerPostal(const QString& payload);

// The picture of postcard `nombre` in the directory's web space; the composer's preview is a
// smaller copy whose name has a "p" in front. The name comes from the directory or from a
// peer, so it is kept to one path segment: it can name a picture, not another path.
QUrl direccionPostal(const QString& servidor, const QString& nombre, bool vistaPrevia);
