#pragma once

#include <QHostAddress>
#include <QSslConfiguration>
#include <QTcpServer>
#include <chrono>
#include <optional>

// The listening socket of one server thread. Every thread opens its own on the same address
// and port (SO_REUSEPORT), and the kernel spreads the connections among them.
//
// Each accepted connection gets a guard that reads ahead of the HTTP parser (see
// encuadre.h): it refuses oversized or malformed requests with a status and closes, and it
// closes a connection whose request has not arrived whole within `espera`, or that has sat
// idle for `reposo`. A slow or broken client thus costs one socket for a while, never the
// server.
class Puerta : public QTcpServer {
    Q_OBJECT
public:
    struct Opciones {
        std::chrono::milliseconds espera{10000};
        std::chrono::milliseconds reposo{60000};
        std::optional<QSslConfiguration> tls;
    };

    explicit Puerta(Opciones opciones, QObject* parent = nullptr)
        : QTcpServer(parent), opciones_(std::move(opciones)) {}

    // Listens on `direccion`:`puerto` (0: the system picks), sharing the port with the other
    // threads' doors.
    bool abrir(const QHostAddress& direccion, quint16 puerto, QString* error);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    Opciones opciones_;
};
