#include "servidor.h"

#include <QElapsedTimer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <QTcpSocket>

#include "almacen.h"
#include "bitacora.h"
#include "postales.h"

namespace {

const QByteArray kScripts = "/cgi-bin/";
const QByteArray kPostales = "/parlanza/";

QByteArray nombreMetodo(QHttpServerRequest::Method m) {
    const char* nombre = QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(m));
    return QByteArray(nombre ? nombre : "?").toUpper();
}

}  // namespace

bool Servidor::handleRequest(const QHttpServerRequest& peticion, QTcpSocket* socket) {
    QElapsedTimer reloj;
    reloj.start();
    const QString origen = bitacora::origen(socket->peerAddress());
    const QByteArray ruta = peticion.url().path(QUrl::FullyEncoded).toLatin1();
    Salida s;
    try {
        s = atender(peticion, ruta, origen);
    } catch (const FalloBase& e) {
        bitacora::aviso(QStringLiteral("fallo de la base: %1")
                            .arg(QString::fromUtf8(e.what()).replace('\n', ' ').trimmed()));
        almacen_.reanudar();
        s = {500, "Error"};
    }
    QHttpServerResponder r = makeResponder(peticion, socket);
    if (s.permitido.isEmpty())
        r.write(s.cuerpo, {{"Content-Type", s.tipo}}, QHttpServerResponder::StatusCode(s.estado));
    else
        r.write(s.cuerpo, {{"Content-Type", s.tipo}, {"Allow", s.permitido}},
                QHttpServerResponder::StatusCode(s.estado));
    // Out now, rather than on the event loop's next pass after one more poll for a writable
    // socket: the reply is small and the socket's buffer takes it whole.
    socket->flush();
    bitacora::peticion(origen, nombreMetodo(peticion.method()), ruta, s.estado,
                       reloj.nsecsElapsed());
    return true;
}

void Servidor::missingHandler(const QHttpServerRequest&, QTcpSocket*) {
    // Every request is answered by handleRequest.
}

Servidor::Salida Servidor::atender(const QHttpServerRequest& peticion, const QByteArray& ruta,
                                   const QString& origen) {
    const auto metodo = peticion.method();
    if (ruta.startsWith(kScripts)) {
        const QString guion = QString::fromLatin1(ruta.mid(kScripts.size()));
        if (!guiones::existe(guion)) return {404, "Error"};
        if (metodo != QHttpServerRequest::Method::Post) return {405, "Error", {}, "POST"};
        const auto r = guiones_.atender(guion, peticion.body(), origen);
        return {r.estado, r.cuerpo};
    }
    if (ruta.startsWith(kPostales) && ruta.endsWith(".gif")) {
        if (metodo != QHttpServerRequest::Method::Get) return {405, "Error", {}, "GET"};
        return imagen(ruta.mid(kPostales.size(), ruta.size() - kPostales.size() - 4));
    }
    return {404, "Error"};
}

Servidor::Salida Servidor::imagen(const QByteArray& archivo) {
    const QString nombre = QString::fromLatin1(archivo);
    std::optional<QByteArray> gif;
    if (postales::nombreValido(nombre)) gif = almacen_.imagen(nombre, false);
    // "pamor" is the preview of "amor"; no postcard is ever named so that both could be meant.
    if (!gif && nombre.startsWith('p') && postales::nombreValido(nombre.mid(1)))
        gif = almacen_.imagen(nombre.mid(1), true);
    if (!gif) return {404, "Error"};
    return {200, *gif, "image/gif"};
}
