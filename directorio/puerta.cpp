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

namespace {

QByteArray razon(int estado) {
    switch (estado) {
        case 400:
            return "Bad Request";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 411:
            return "Length Required";
        case 413:
            return "Payload Too Large";
        case 431:
            return "Request Header Fields Too Large";
        default:
            return "Error";
    }
}

// Watches one connection; lives as the socket's child.
class Centinela : public QObject {
public:
    Centinela(QTcpSocket* s, const Puerta::Opciones& o)
        : QObject(s), s_(s), espera_(o.espera), reposo_(o.reposo) {
        reloj_.setSingleShot(true);
        connect(&reloj_, &QTimer::timeout, this, &Centinela::vencer);
        // Connected before the HTTP server's own reader, so this sees each chunk first.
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
        visto_.resize(s_->bytesAvailable());
        visto_.resize(qMax<qint64>(0, s_->peek(visto_.data(), visto_.size())));
        const auto rechazo = encuadre_.alimentar(visto_);
        const bool otra = encuadre_.completas() != antes;
        // Each request has `espera` from its first byte to its last; between requests the
        // connection may rest for `reposo`.
        if (encuadre_.enCurso() && (!enCurso || otra)) {
            inicio_.start();
            reloj_.start(espera_);
        } else if (!encuadre_.enCurso() && otra) {
            reloj_.start(reposo_);
        }
        if (rechazo) rechazar(rechazo->estado, rechazo->motivo);
    }

    void vencer() {
        if (encuadre_.enCurso()) return rechazar(408, "la petición tardó demasiado");
        // An idle connection, or one the HTTP parser gave up on: just let it go.
        s_->abort();
        s_->deleteLater();
    }

    void rechazar(int estado, const QByteArray& motivo) {
        cerrando_ = true;
        reloj_.stop();
        const QByteArray cuerpo = codepage::codificar(QString::fromUtf8(motivo));
        s_->readAll();
        s_->write("HTTP/1.1 " + QByteArray::number(estado) + ' ' + razon(estado) +
                  (estado == 405 ? "\r\nAllow: GET, POST" : "") +
                  "\r\nContent-Type: text/plain; charset=windows-1252\r\nContent-Length: " +
                  QByteArray::number(cuerpo.size()) + "\r\nConnection: close\r\n\r\n" + cuerpo);
        bitacora::peticion(bitacora::origen(s_->peerAddress()), encuadre_.metodo(),
                           encuadre_.ruta(), estado,
                           inicio_.isValid() ? inicio_.nsecsElapsed() : 0);
        s_->disconnectFromHost();
        // A peer that never reads its answer must not keep the socket either.
        QTimer::singleShot(espera_, s_, [s = s_] {
            s->abort();
            s->deleteLater();
        });
    }

    QTcpSocket* s_;
    Encuadre encuadre_;
    QByteArray visto_;  // the bytes not yet read by the HTTP parser; kept for its capacity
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
    new Centinela(s, opciones_);
    if (auto* ssl = qobject_cast<QSslSocket*>(s)) {
        // A failed handshake ends the connection; the guard's clock covers a stalled one.
        connect(ssl, &QSslSocket::sslErrors, ssl, [ssl] { ssl->abort(); });
        ssl->startServerEncryption();
    }
    addPendingConnection(s);
}
