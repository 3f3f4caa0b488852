#pragma once

#include <QByteArray>
#include <QString>

#include "encuadre.h"
#include "guiones.h"

class Almacen;

// The directory's answers over HTTP, one per server thread:
//   POST /cgi-bin/<script>       the ten scripts (guiones.h); other methods 405
//   GET  /parlanza/<name>.gif    a postcard's picture; "p" + name is its preview; other
//                                methods 405
// Any other path is 404. Replies are text/plain in Windows-1252 except the pictures. Each
// request leaves one line in the log.
class Servidor {
public:
    Servidor(Almacen& almacen, guiones::Reglas reglas)
        : almacen_(almacen), guiones_(almacen, reglas) {}

    // The whole HTTP response to a request read by `Encuadre` from the caller `origen`.
    QByteArray responder(const Encuadre::Peticion& peticion, const QString& origen);

private:
    struct Salida {
        int estado = 200;
        QByteArray cuerpo;
        QByteArray tipo = "text/plain; charset=windows-1252";
        QByteArray permitido;  // the Allow header of a 405
    };
    Salida atender(const Encuadre::Peticion& peticion, const QByteArray& ruta,
                   const QString& origen);
    Salida imagen(const QByteArray& archivo);
    // 405, naming the one method the path takes.
    static Salida noPermitido(const QByteArray& metodo);

    Almacen& almacen_;
    guiones::Guiones guiones_;
};

namespace http {

// A response: status line, Content-Type, `extra` (whole header lines, each ending in CRLF),
// Content-Length and the body.
QByteArray respuesta(int estado, QByteArrayView tipo, QByteArrayView cuerpo,
                     QByteArrayView extra = {});

}  // namespace http
