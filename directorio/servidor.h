#pragma once

#include <QAbstractHttpServer>

#include "guiones.h"

class Almacen;

// The directory's HTTP side, one per server thread:
//   POST /cgi-bin/<script>       the ten scripts (guiones.h); other methods 405
//   GET  /parlanza/<name>.gif    a postcard's picture; "p" + name is its preview; other
//                                methods 405
// Any other path is 404. Replies are text/plain in Windows-1252 except the pictures. Each
// request leaves one line in the log.
class Servidor : public QAbstractHttpServer {
    Q_OBJECT
public:
    Servidor(Almacen& almacen, guiones::Reglas reglas, QObject* parent = nullptr)
        : QAbstractHttpServer(parent), almacen_(almacen), guiones_(almacen, reglas) {}

protected:
    bool handleRequest(const QHttpServerRequest& peticion, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& peticion, QTcpSocket* socket) override;

private:
    struct Salida {
        int estado = 200;
        QByteArray cuerpo;
        QByteArray tipo = "text/plain; charset=windows-1252";
        QByteArray permitido;  // the Allow header of a 405
    };
    Salida atender(const QHttpServerRequest& peticion, const QByteArray& ruta,
                   const QString& origen);
    Salida imagen(const QByteArray& archivo);

    Almacen& almacen_;
    guiones::Guiones guiones_;
};
