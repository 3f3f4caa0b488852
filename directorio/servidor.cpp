/*
 * Turns each framed request into the bytes of an HTTP answer. responder normalises the path and
 * calls atender. atender sends /cgi-bin/<script> (POST only) to guiones and /parlanza/<name>.gif
 * (GET only) to imagen, and answers 404 to anything else. A database failure is logged, the store
 * resumed, and the answer becomes a 500. Every request is logged with its status and elapsed
 * nanoseconds; http::respuesta writes the status line, Content-Type, any extra headers and
 * Content-Length.
 */
#include "servidor.h"

#include <QElapsedTimer>
#include <QUrl>
#include <array>
#include <string_view>

#include "almacen.h"
#include "bitacora.h"
#include "postales.h"

namespace {

// Both prefixes end in "/", so mid(size) leaves only the name.
const QByteArray kScripts = "/cgi-bin/";
const QByteArray kPostales = "/parlanza/";

// Characters QUrl leaves as they are in a path.
constexpr auto kLlano = [] {
    // Printable ASCII from 0x21 to 0x7e, minus the characters QUrl would encode or that start a
    // query or fragment; space, control bytes and bytes from 0x80 up stay false.
    std::array<bool, 256> t{};
    for (int c = 0x21; c < 0x7f; ++c) t[c] = true;
    for (unsigned char c : std::string_view("\"#%<>?\\^`{|}")) t[c] = false;
    return t;
}();

// The path of a request's target, as QUrl gives it: without query nor fragment, characters
// outside a path percent-encoded, encoded unreserved ones decoded. The targets clients send
// are already in that form; only the others go through QUrl.
QByteArray camino(const QByteArray& objetivo) {
    // "//" is excluded because QUrl would read what follows as a host. For example,
    // "/parlanza/amor.gif" is returned as it is, while "/parlanza/amor.gif?x=1" contains "?" and
    // goes through QUrl, yielding "/parlanza/amor.gif".
    bool llano = objetivo.startsWith('/') && !objetivo.startsWith("//");
    for (char c : objetivo) llano = llano && kLlano[static_cast<unsigned char>(c)];
    if (llano) return objetivo;
    return QUrl::fromEncoded(objetivo).path(QUrl::FullyEncoded).toLatin1();
}

}  // namespace

namespace http {

namespace {

// Codes not listed get the reason "Error".
QByteArrayView razon(int estado) {
    switch (estado) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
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
        case 500:
            return "Internal Server Error";
        default:
            return "Error";
    }
}

}  // namespace

// Each header in extra must end in CRLF itself, since it is appended as given. Content-Length is
// always the body's size.
QByteArray respuesta(int estado, QByteArrayView tipo, QByteArrayView cuerpo, QByteArrayView extra) {
    const QByteArray largo = QByteArray::number(cuerpo.size());
    QByteArray r;
    // 80 bytes cover the fixed text and the numbers.
    r.reserve(80 + tipo.size() + extra.size() + cuerpo.size());
    r.append("HTTP/1.1 ").append(QByteArray::number(estado)).append(' ').append(razon(estado));
    r.append("\r\nContent-Type: ").append(tipo).append("\r\n").append(extra);
    r.append("Content-Length: ").append(largo).append("\r\n\r\n").append(cuerpo);
    return r;
}

}  // namespace http

QByteArray Servidor::responder(const Encuadre::Peticion& peticion, const QString& origen) {
    QElapsedTimer reloj;
    reloj.start();
    const QByteArray ruta = camino(peticion.ruta);
    Salida s;
    try {
        // Only FalloBase is caught here.
        s = atender(peticion, ruta, origen);
    } catch (const FalloBase& e) {
        bitacora::aviso(QStringLiteral("fallo de la base: %1")
                            .arg(QString::fromUtf8(e.what()).replace('\n', ' ').trimmed()));
        almacen_.reanudar();
        s = {500, "Error"};
    }
    const QByteArray r =
        http::respuesta(s.estado, s.tipo, s.cuerpo,
                        s.permitido.isEmpty() ? QByteArray() : "Allow: " + s.permitido + "\r\n");
    bitacora::peticion(origen, peticion.metodo, ruta, s.estado, reloj.nsecsElapsed());
    return r;
}

Servidor::Salida Servidor::noPermitido(const QByteArray& metodo) {
    Salida s{405, "Error"};
    s.permitido = metodo;
    return s;
}

Servidor::Salida Servidor::atender(const Encuadre::Peticion& peticion, const QByteArray& ruta,
                                   const QString& origen) {
    const QByteArray& metodo = peticion.metodo;
    // Script existence is checked before the method, so an unknown script is 404 for any method,
    // and a known one asked for with GET is 405.
    if (ruta.startsWith(kScripts)) {
        const QString guion = QString::fromLatin1(ruta.mid(kScripts.size()));
        if (!guiones::existe(guion)) return {404, "Error"};
        if (metodo != "POST") return noPermitido("POST");
        const auto r = guiones_.atender(guion, peticion.cuerpo, origen);
        return {r.estado, r.cuerpo};
    }
    if (ruta.startsWith(kPostales) && ruta.endsWith(".gif")) {
        if (metodo != "GET") return noPermitido("GET");
        // Strips the prefix and ".gif": "/parlanza/amor.gif" has 18 bytes, and 18 − 10 − 4 leaves
        // the 4 bytes "amor".
        return imagen(ruta.mid(kPostales.size(), ruta.size() - kPostales.size() - 4));
    }
    return {404, "Error"};
}

Servidor::Salida Servidor::imagen(const QByteArray& archivo) {
    const QString nombre = QString::fromLatin1(archivo);
    std::optional<QByteArray> gif;
    // The full picture is looked up first; the preview is tried only when that fails.
    if (postales::nombreValido(nombre)) gif = almacen_.imagen(nombre, false);
    // "pamor" is the preview of "amor"; no postcard is ever named so that both could be meant.
    if (!gif && nombre.startsWith('p') && postales::nombreValido(nombre.mid(1)))
        gif = almacen_.imagen(nombre.mid(1), true);
    // Names that fail both checks, such as the empty one in "/parlanza/.gif", also end here as
    // 404.
    if (!gif) return {404, "Error"};
    return {200, *gif, "image/gif"};
}
