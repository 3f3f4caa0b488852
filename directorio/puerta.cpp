#include "puerta.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QSslSocket>
#include <QTimer>
#include <cerrno>
#include <cstring>

#include "bitacora.h"
#include "codepage.h"
#include "encuadre.h"
#include "servidor.h"

namespace {

// Reads and answers the requests of one connection, and watches over it; lives as the
// socket's child.
class Centinela : public QObject {
public:
    Centinela(QTcpSocket* s, const Puerta::Opciones& o, Servidor& servidor)
        : QObject(s),
          s_(s),
          servidor_(servidor),
          origen_(bitacora::origen(s->peerAddress())),
          espera_(o.espera),
          reposo_(o.reposo) {
        reloj_.setSingleShot(true);
        connect(&reloj_, &QTimer::timeout, this, &Centinela::vencer);
        connect(s_, &QIODevice::readyRead, this, &Centinela::leer);
        reloj_.start(espera_);
    }

private:
    void leer() {
        if (cerrando_) {
            s_->readAll();
            return;
        }
        const int antes = encuadre_.completas();
        const bool enCurso = encuadre_.enCurso();
        leido_.resize(s_->bytesAvailable());
        leido_.resize(qMax<qint64>(0, s_->read(leido_.data(), leido_.size())));
        const auto rechazo = encuadre_.alimentar(leido_);
        const bool otra = encuadre_.completas() != antes;
        // Each request has `espera` from its first byte to its last; between requests the
        // connection may rest for `reposo`.
        if (encuadre_.enCurso() && (!enCurso || otra)) {
            inicio_.start();
            reloj_.start(espera_);
        } else if (!encuadre_.enCurso() && otra) {
            reloj_.start(reposo_);
        }
        // The answers go in the order of the requests, those sent together in one write.
        QByteArray salida;
        for (const Encuadre::Peticion& p : encuadre_.tomar())
            salida += servidor_.responder(p, origen_);
        s_->write(salida);
        if (rechazo) return rechazar(rechazo->estado, rechazo->motivo);
        // Out now, rather than on the event loop's next pass after one more poll for a
        // writable socket: the answers are small and the socket's buffer takes them whole.
        s_->flush();
    }

    void vencer() {
        if (encuadre_.enCurso()) return rechazar(408, "la petición tardó demasiado");
        // An idle connection: just let it go.
        s_->abort();
        s_->deleteLater();
    }

    void rechazar(int estado, const QByteArray& motivo) {
        cerrando_ = true;
        reloj_.stop();
        s_->readAll();
        s_->write(http::respuesta(
            estado, "text/plain; charset=windows-1252",
            codepage::codificar(QString::fromUtf8(motivo)),
            estado == 405 ? "Allow: GET, POST\r\nConnection: close\r\n" : "Connection: close\r\n"));
        bitacora::peticion(origen_, encuadre_.metodo(), encuadre_.ruta(), estado,
                           inicio_.isValid() ? inicio_.nsecsElapsed() : 0);
        s_->disconnectFromHost();
        // A peer that never reads its answer must not keep the socket either.
        QTimer::singleShot(espera_, s_, [s = s_] {
            s->abort();
            s->deleteLater();
        });
    }

    QTcpSocket* s_;
    Servidor& servidor_;
    const QString origen_;
    Encuadre encuadre_;
    QByteArray leido_;  // kept for its capacity
    QTimer reloj_;
    QElapsedTimer inicio_;
    std::chrono::milliseconds espera_;
    std::chrono::milliseconds reposo_;
    bool cerrando_ = false;
};

}  // namespace

bool Puerta::abrir(const QHostAddress& direccion, quint16 puerto, QString* error) {
    sockaddr_storage sa{};
    socklen_t largo = 0;
    const bool v6 =
        direccion.protocol() == QAbstractSocket::IPv6Protocol || direccion == QHostAddress::Any;
    if (v6) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&sa);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(puerto);
        const Q_IPV6ADDR ip = direccion == QHostAddress::Any
                                  ? QHostAddress(QHostAddress::AnyIPv6).toIPv6Address()
                                  : direccion.toIPv6Address();
        std::memcpy(&a->sin6_addr, &ip, sizeof ip);
        largo = sizeof(sockaddr_in6);
    } else {
        auto* a = reinterpret_cast<sockaddr_in*>(&sa);
        a->sin_family = AF_INET;
        a->sin_port = htons(puerto);
        a->sin_addr.s_addr = htonl(direccion.toIPv4Address());
        largo = sizeof(sockaddr_in);
    }
    const int fd = ::socket(sa.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int si = 1;
    const int no = 0;
    auto fallo = [&](const char* paso) {
        *error = QStringLiteral("No se pudo escuchar en %1:%2 (%3: %4)")
                     .arg(direccion.toString())
                     .arg(puerto)
                     .arg(QLatin1String(paso), QString::fromLocal8Bit(std::strerror(errno)));
        if (fd >= 0) ::close(fd);
        return false;
    };
    if (fd < 0) return fallo("socket");
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si);
    if (::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &si, sizeof si) != 0) return fallo("reuseport");
    // "Any" takes IPv4 callers too.
    if (v6 && direccion == QHostAddress::Any)
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &no, sizeof no);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), largo) != 0) return fallo("bind");
    if (::listen(fd, 1024) != 0) return fallo("listen");
    if (!setSocketDescriptor(fd)) {
        *error = errorString();
        ::close(fd);
        return false;
    }
    return true;
}

void Puerta::incomingConnection(qintptr descriptor) {
    QTcpSocket* s = nullptr;
    if (opciones_.tls) {
        auto* ssl = new QSslSocket(this);
        ssl->setSslConfiguration(*opciones_.tls);
        s = ssl;
    } else {
        s = new QTcpSocket(this);
    }
    if (!s->setSocketDescriptor(descriptor)) {
        delete s;
        return;
    }
    s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(s, &QAbstractSocket::disconnected, s, &QObject::deleteLater);
    new Centinela(s, opciones_, servidor_);
    if (auto* ssl = qobject_cast<QSslSocket*>(s)) {
        // A failed handshake ends the connection; the guard's clock covers a stalled one.
        connect(ssl, &QSslSocket::sslErrors, ssl, [ssl] { ssl->abort(); });
        ssl->startServerEncryption();
    }
}
