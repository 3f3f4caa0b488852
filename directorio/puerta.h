#pragma once

#include <QHostAddress>
#include <QSslConfiguration>
#include <QTcpServer>
#include <chrono>
#include <optional>

class Servidor;

// The listening socket of one server thread. Every thread opens its own on the same address
// and port (SO_REUSEPORT), and the kernel spreads the connections among them.
//
// Each accepted connection gets a guard that reads its requests (see encuadre.h), has
// `servidor` answer them, refuses oversized or malformed requests with a status and closes,
// and closes a connection whose request has not arrived whole within `espera`, or that has
// sat idle for `reposo`. A slow or broken client thus costs one socket for a while, never the
// server. Connections are kept open between requests whatever the client asks: the client
// closes, or the idle time runs out.
class Puerta : public QTcpServer {
    Q_OBJECT
public:
    struct Opciones {
        std::chrono::milliseconds espera{10000};
        std::chrono::milliseconds reposo{60000};
        std::optional<QSslConfiguration> tls;
    };

    Puerta(Opciones opciones, Servidor& servidor, QObject* parent = nullptr)
        : QTcpServer(parent), opciones_(std::move(opciones)), servidor_(servidor) {}

    // Listens on `direccion`:`puerto` (0: the system picks), sharing the port with the other
    // threads' doors.
    bool abrir(const QHostAddress& direccion, quint16 puerto, QString* error);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    Opciones opciones_;
    Servidor& servidor_;
};
