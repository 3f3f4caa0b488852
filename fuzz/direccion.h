#pragma once

#include <QUrl>

#include "apoyo.h"
#include "postales.h"

// A postcard's picture is fetched from the directory it came from, under /parlanza/, as one
// path segment: no name from a peer or a reply can reach another host, another folder, a
// query or a fragment.
inline void comprobarDireccion(const QString& nombre, bool vistaPrevia) {
    const QString servidor = QStringLiteral("http://127.0.0.1:8080");
    const QUrl url = direccionPostal(servidor, nombre, vistaPrevia);
    CUMPLE(url.isValid());
    CUMPLE(url.scheme() == "http" && url.host() == "127.0.0.1" && url.port() == 8080);
    CUMPLE(url.userInfo().isEmpty() && !url.hasQuery() && !url.hasFragment());
    const QString ruta = url.path(QUrl::FullyEncoded);
    CUMPLE(ruta.startsWith("/parlanza/") && ruta.count('/') == 2);
    CUMPLE(url.adjusted(QUrl::NormalizePathSegments) == url);
    // The name comes back whole.
    CUMPLE(url.path(QUrl::FullyDecoded) ==
           "/parlanza/" + QString(vistaPrevia ? "p" : "") + nombre + ".gif");
}
