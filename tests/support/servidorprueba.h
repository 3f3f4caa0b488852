#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>

// A small HTTP server for tests, on a loopback address and a port the system picks. It
// records every request and answers each path from a table: a body (status 200), another
// status, or silence (the connection stays open and unanswered). It closes the connection
// after each reply unless told to keep it.
class ServidorPrueba : public QObject {
    Q_OBJECT
public:
    struct Peticion {
        QByteArray metodo;
        QByteArray ruta;
        QByteArray tipo;  // Content-Type
        QByteArray cuerpo;
        QHostAddress origen;
    };
    struct Respuesta {
        QByteArray cuerpo;
        int estado = 200;
        bool silencio = false;
        QByteArray tipo = "text/plain";
    };

    explicit ServidorPrueba(const QHostAddress& direccion = QHostAddress::LocalHost,
                            QObject* parent = nullptr);

    // "http://127.0.0.1:port"
    QString base() const;
    quint16 puerto() const { return servidor_.serverPort(); }

    void responder(const QByteArray& ruta, const QByteArray& cuerpo, int estado = 200);
    void callar(const QByteArray& ruta);
    // Answers given to one path in turn; the last one repeats.
    void responderEnOrden(const QByteArray& ruta, const QList<QByteArray>& cuerpos);
    void responderCon(const QByteArray& ruta, const Respuesta& r);

    QList<Peticion> peticiones;
    int conexiones = 0;     // connections accepted so far
    bool mantener = false;  // keep each connection open after its reply, as HTTP/1.1 allows

signals:
    void recibida();

private:
    void atender(QTcpSocket* s);
    QTcpServer servidor_;
    QHash<QByteArray, QList<Respuesta>> tabla_;
};
