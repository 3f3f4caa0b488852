#include "httpcontrol.h"

#include <QCoreApplication>
#include <QSslSocket>

#include "respuestahttp.h"

// Qt's own HTTP client was dropped here on purpose: it runs every request in a thread of its
// own and, on a plain connection, reads the status line and headers of each reply one byte
// per system call. A thousand contacts checked at start-up cost about half a second of
// processor time that way, ten times what the same posts cost on a socket of our own.

namespace {

// Connections kept open after an exchange, for the next one to the same server.
struct Libre {
    QString origen;
    QPointer<QTcpSocket> socket;
};
constexpr qsizetype kLibres = 4;  // the few windows that may be waiting at once

QList<Libre>& libres() {
    static QList<Libre> lista;
    return lista;
}

bool cifrada(const QUrl& u) { return u.scheme() == QLatin1String("https"); }

QString origen(const QUrl& u) {
    return u.scheme() + "://" + u.host() + ':' + QString::number(u.port(cifrada(u) ? 443 : 80));
}

// Closed now, gone once its signals have unwound; owned by the application meanwhile, so a
// program that ends before then frees it all the same.
void cerrar(QTcpSocket* s) {
    s->setParent(QCoreApplication::instance());
    s->abort();
    s->deleteLater();
}

// The newest kept connection to `o` that is still open and has received nothing since its
// last reply; the others to `o` go.
QTcpSocket* tomarLibre(const QString& o) {
    QList<Libre>& l = libres();
    for (qsizetype i = l.size() - 1; i >= 0; --i) {
        if (l[i].origen != o) continue;
        QTcpSocket* s = l.takeAt(i).socket;
        if (!s) continue;
        if (s->state() == QAbstractSocket::ConnectedState && s->bytesAvailable() == 0) return s;
        cerrar(s);
    }
    return nullptr;
}

void guardarLibre(const QString& o, QTcpSocket* s) {
    s->setParent(QCoreApplication::instance());
    QList<Libre>& l = libres();
    l.append({o, s});
    if (l.size() > kLibres)
        if (QTcpSocket* viejo = l.takeFirst().socket) cerrar(viejo);
}

}  // namespace

HttpControl::HttpControl(QObject* parent) : QObject(parent) {
    espera_.setSingleShot(true);
    espera_.setInterval(15000);
    connect(&espera_, &QTimer::timeout, this,
            [this] { acabar(false, QStringLiteral("sin respuesta")); });
}

HttpControl::~HttpControl() { soltar(false); }

void HttpControl::execute(const QUrl& direccion, const QByteArray& cuerpo) {
    soltar(false);
    direccion_ = direccion;
    QByteArray ruta = direccion.path(QUrl::FullyEncoded).toLatin1();
    if (ruta.isEmpty()) ruta = "/";
    if (direccion.hasQuery()) ruta += '?' + direccion.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = direccion.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':')) host = '[' + host + ']';
    if (direccion.port() != -1) host += ':' + QByteArray::number(direccion.port());
    peticion_ = "POST " + ruta + " HTTP/1.1\r\nHost: " + host +
                "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                QByteArray::number(cuerpo.size()) + "\r\n\r\n" + cuerpo;
    enCurso_ = true;
    espera_.start();
    const bool valida = (cifrada(direccion) || direccion.scheme() == QLatin1String("http")) &&
                        !direccion.host().isEmpty();
    QMetaObject::invokeMethod(
        this,
        [this, valida] {
            if (valida)
                conectar(true);
            else
                acabar(false, QStringLiteral("dirección no válida"));
        },
        Qt::QueuedConnection);
}

void HttpControl::conectar(bool reusar) {
    if (!enCurso_) return;
    llegado_.clear();
    QTcpSocket* s = reusar ? tomarLibre(origen(direccion_)) : nullptr;
    reusado_ = s != nullptr;
    if (!s) s = cifrada(direccion_) ? new QSslSocket : new QTcpSocket;
    s->setParent(this);
    socket_ = s;
    connect(s, &QTcpSocket::readyRead, this, &HttpControl::leer);
    connect(s, &QTcpSocket::disconnected, this, &HttpControl::cortada);
    connect(s, &QTcpSocket::errorOccurred, this, &HttpControl::cortada);
    if (reusado_) return enviar();
    const quint16 puerto = quint16(direccion_.port(cifrada(direccion_) ? 443 : 80));
    if (auto* ssl = qobject_cast<QSslSocket*>(s)) {
        connect(ssl, &QSslSocket::encrypted, this, &HttpControl::enviar);
        ssl->connectToHostEncrypted(direccion_.host(), puerto);
    } else {
        connect(s, &QTcpSocket::connected, this, &HttpControl::enviar);
        s->connectToHost(direccion_.host(), puerto);
    }
}

void HttpControl::enviar() {
    if (!socket_) return;
    // The whole post goes out in one write, now rather than on the next pass of the event
    // loop, and the kernel is not to hold any of it back.
    if (!reusado_) socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket_->write(peticion_);
    socket_->flush();
}

void HttpControl::leer() {
    if (!socket_) return;
    llegado_ += socket_->readAll();
    const http::Lectura r = http::leerRespuesta(llegado_, false, kMaximo);
    if (r.estado == http::Lectura::Mala)
        acabar(false, QStringLiteral("respuesta no válida"));
    else if (r.estado == http::Lectura::Lista && r.codigo >= 300)
        acabar(false, QStringLiteral("HTTP %1").arg(r.codigo));
    else if (r.estado == http::Lectura::Lista)
        acabar(true, {}, r.cuerpo, r.seguir);
}

void HttpControl::cortada() {
    if (!socket_) return;
    // A kept connection that the server closed while it sat unused: the post never reached
    // it. Once, on a new connection.
    if (reusado_ && llegado_.isEmpty() && socket_->bytesAvailable() == 0) {
        soltar(false);
        return conectar(false);
    }
    llegado_ += socket_->readAll();
    const http::Lectura r = http::leerRespuesta(llegado_, true, kMaximo);
    if (r.estado == http::Lectura::Lista && r.codigo < 300)
        acabar(true, {}, r.cuerpo);
    else if (r.estado == http::Lectura::Lista)
        acabar(false, QStringLiteral("HTTP %1").arg(r.codigo));
    else
        acabar(false,
               llegado_.isEmpty() ? socket_->errorString() : QStringLiteral("respuesta cortada"));
}

void HttpControl::acabar(bool ok, const QString& motivo, const QByteArray& cuerpo, bool seguir) {
    if (!enCurso_) return;
    enCurso_ = false;
    espera_.stop();
    soltar(ok && seguir);
    if (ok)
        emit completado(cuerpo);
    else
        emit fallo(motivo);
}

void HttpControl::soltar(bool guardar) {
    QTcpSocket* s = socket_;
    socket_ = nullptr;
    if (!s) return;
    s->disconnect(this);
    if (guardar)
        guardarLibre(origen(direccion_), s);
    else
        cerrar(s);
}
