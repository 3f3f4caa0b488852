#pragma once

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// The peer link's socket layer over Qt. Operations return at once; what happens later
// arrives as signals on the user-interface thread.
//
// Sock is one peer connection. State() answers 7 while connected, as the rest of the
// client expects; every other value means the connection is gone or not yet made. Texts go
// out and come in as Windows-1252, one byte per character, with nothing added.
class Sock : public QObject {
    Q_OBJECT
public:
    static constexpr int kConectado = 7;
    static constexpr qint64 kMaximoLectura = 64 * 1024;
    // What one connection may hold unread; past it the peer's sending waits on the
    // connection itself, so a peer faster than we read cannot fill the memory.
    static constexpr qint64 kMaximoRetenido = 4 * kMaximoLectura;

    explicit Sock(int index, QObject* parent = nullptr);
    ~Sock() override;

    int Index() const { return index_; }
    int State() const;
    // Connects to host:port from `desde` (any local address when null), any local port.
    void Connect(const QString& host, quint16 port, const QHostAddress& desde = {});
    // False when the bytes could not be handed to the connection.
    bool SendData(const QString& texto);
    // The bytes waiting, as one text; a flood comes in pieces of at most kMaximoLectura
    // bytes, the rest on the next DataArrival, so other events get their turn in between.
    QString GetData();
    void Close();
    QString RemoteHostIP() const;

    // Takes over an accepted connection (see Escucha::Accept).
    void adoptar(QTcpSocket* conexion);

signals:
    // Bytes are waiting. Raised again after a handler returns while bytes are still
    // waiting, since Qt says nothing more about data that came in while a handler of this
    // socket was waiting in a message box.
    void DataArrival(int index);

private:
    void avisar();
    int index_;
    QPointer<QTcpSocket> tcp_;
    bool leido_ = false;  // GetData was called during the last DataArrival
};

// The listening socket, element 0 of the pool. Each incoming connection is held as a
// pending request until the client accepts it on a new Sock or declines it.
class Escucha : public QObject {
    Q_OBJECT
public:
    explicit Escucha(QObject* parent = nullptr);

    // Listens on `puerto` at `direccion` (all addresses when null); false with the reason
    // in `error` when the port cannot be taken.
    bool Listen(quint16 puerto, const QHostAddress& direccion, QString* error = nullptr);
    QString LocalIP() const;
    quint16 puerto() const;

    QString RemoteHostIP(int requestID) const;
    // The pending connection becomes `destino`'s connection; false when it is gone.
    bool Accept(int requestID, Sock& destino);
    // A declined request is closed, not left hanging.
    void Rechazar(int requestID);

signals:
    void ConnectionRequest(int requestID);

private:
    QTcpServer servidor_;
    QHash<int, QPointer<QTcpSocket>> pendientes_;
    int siguiente_ = 1;
};
