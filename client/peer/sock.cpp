/*
 * Sock wraps one QTcpSocket, made by Connect or handed over from Escucha's pending list through
 * adoptar. Its readyRead goes to avisar, which raises DataArrival(index) for a handler that pulls
 * text with GetData. Escucha keeps each incoming connection in pendientes_ under a rising id until
 * Accept moves it into a Sock or Rechazar closes it. Both paths cap the read buffer at
 * kMaximoRetenido, and texts pass through codepage in each direction.
 */
#include "sock.h"

#include "codepage.h"

Sock::Sock(int index, QObject* parent) : QObject(parent), index_(index) {}

Sock::~Sock() { Close(); }

// Only ConnectedState gives kConectado; unconnected, bound and listening sockets, and a Sock with
// no socket, give 0.
int Sock::State() const {
    if (!tcp_) return 0;
    switch (tcp_->state()) {
        case QAbstractSocket::ConnectedState:
            return kConectado;
        case QAbstractSocket::HostLookupState:
            return 4;
        case QAbstractSocket::ConnectingState:
            return 6;
        case QAbstractSocket::ClosingState:
            return 8;
        default:
            return 0;
    }
}

void Sock::Connect(const QString& host, quint16 port, const QHostAddress& desde) {
    auto* s = new QTcpSocket(this);
    s->setReadBufferSize(kMaximoRetenido);
    if (!desde.isNull()) s->bind(desde, 0);
    adoptar(s);
    s->connectToHost(host, port);
}

void Sock::adoptar(QTcpSocket* conexion) {
    if (tcp_) {
        // The old socket's signals are cut first, so a late readyRead cannot call avisar for the
        // new one.
        tcp_->disconnect(this);
        tcp_->deleteLater();
    }
    tcp_ = conexion;
    conexion->setParent(this);
    connect(conexion, &QTcpSocket::readyRead, this, &Sock::avisar);
    // Bytes that came in before the request was accepted are data like any other.
    if (conexion->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &Sock::avisar, Qt::QueuedConnection);
}

void Sock::avisar() {
    if (!tcp_ || tcp_->bytesAvailable() == 0) return;
    // Cleared before the signal, so afterwards it tells only whether this round's handler called
    // GetData.
    leido_ = false;
    const QPointer<Sock> vivo(this);
    emit DataArrival(index_);
    // Bytes that came in while the handler waited call for another round; a handler that
    // reads nothing is not called over and over.
    if (vivo && tcp_ && leido_ && tcp_->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &Sock::avisar, Qt::QueuedConnection);
}

bool Sock::SendData(const QString& texto) {
    const QByteArray bytes = codepage::codificar(texto);
    // write gives -1 on error or else the count it took, and only the full count is true. An empty
    // text on an open socket is true; any text with no socket is false.
    return tcp_ && tcp_->write(bytes) == bytes.size();
}

QString Sock::GetData() {
    if (!tcp_) return {};
    leido_ = true;
    // At most 64 KiB per call. With 100 KiB waiting, one call takes 64 KiB, and because leido_ is
    // set, avisar posts another round for the other 36 KiB.
    return codepage::decodificar(tcp_->read(kMaximoLectura));
}

void Sock::Close() {
    if (!tcp_) return;
    tcp_->disconnect(this);
    tcp_->abort();
    tcp_->deleteLater();
    tcp_ = nullptr;
}

QString Sock::RemoteHostIP() const {
    return tcp_ ? QHostAddress(tcp_->peerAddress().toIPv4Address()).toString() : QString();
}

Escucha::Escucha(QObject* parent) : QObject(parent) {
    connect(&servidor_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = servidor_.nextPendingConnection()) {
            const int id = siguiente_++;
            // Held unread while the user is asked about the caller.
            s->setReadBufferSize(Sock::kMaximoRetenido);
            pendientes_.insert(id, s);
            s->setParent(this);
            emit ConnectionRequest(id);
        }
    });
}

bool Escucha::Listen(quint16 puerto, const QHostAddress& direccion, QString* error) {
    const bool ok =
        servidor_.listen(direccion.isNull() ? QHostAddress::AnyIPv4 : direccion, puerto);
    if (!ok && error) *error = servidor_.errorString();
    return ok;
}

QString Escucha::LocalIP() const { return servidor_.serverAddress().toString(); }

quint16 Escucha::puerto() const { return servidor_.serverPort(); }

QString Escucha::RemoteHostIP(int requestID) const {
    const QPointer<QTcpSocket> s = pendientes_.value(requestID);
    return s ? QHostAddress(s->peerAddress().toIPv4Address()).toString() : QString();
}

bool Escucha::Accept(int requestID, Sock& destino) {
    // take removes the entry, so a second Accept or Rechazar for the same id finds nothing.
    const QPointer<QTcpSocket> s = pendientes_.take(requestID);
    if (!s) return false;
    destino.adoptar(s);
    return true;
}

void Escucha::Rechazar(int requestID) {
    if (QPointer<QTcpSocket> s = pendientes_.take(requestID)) {
        s->abort();
        s->deleteLater();
    }
}
