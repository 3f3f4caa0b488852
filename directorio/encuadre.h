#pragma once

#include <QByteArray>
#include <QList>
#include <optional>
#include <utility>

// Reads the HTTP/1.x requests of one connection as their bytes arrive, and hands over each
// whole one: method, target and body. What the directory will not take is refused before it
// is read in full: a request line or header block over 8 KiB, a body over 8 KiB, a body
// without a length, a method the server does not speak, or bytes that are not HTTP at all.
// Bodies are framed by Content-Length only; the directory's clients never send chunks.
class Encuadre {
public:
    static constexpr qsizetype kCabeceras = 8 * 1024;
    static constexpr qsizetype kCuerpo = 8 * 1024;

    struct Rechazo {
        int estado;  // 400, 405, 411, 413 or 431
        QByteArray motivo;
    };

    struct Peticion {
        QByteArray metodo;
        QByteArray ruta;  // the target as sent
        QByteArray cuerpo;
    };

    // Takes the next bytes. Returns a refusal as soon as the stream breaks a rule; after one
    // the connection is done with and nothing more is read.
    std::optional<Rechazo> alimentar(QByteArrayView datos);

    // True between a request's first byte and its last.
    bool enCurso() const { return enCurso_; }
    // Requests read whole so far.
    int completas() const { return completas_; }
    // Method and target of the request in course or the last one read.
    const QByteArray& metodo() const { return metodo_; }
    const QByteArray& ruta() const { return ruta_; }
    // The requests read whole since the last call, in order.
    QList<Peticion> tomar() { return std::exchange(listas_, {}); }

private:
    std::optional<Rechazo> cabeceras();
    void completa();

    QByteArray cabecera_;
    qint64 resto_ = 0;  // body bytes still to come
    bool enCuerpo_ = false;
    bool enCurso_ = false;
    int completas_ = 0;
    QByteArray metodo_;
    QByteArray ruta_;
    QByteArray cuerpo_;
    QList<Peticion> listas_;
};
