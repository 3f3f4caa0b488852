#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

class QTcpSocket;

// One form post at a time to the directory, in the background. The end is reported once,
// always from the event loop: `completado` with at most the first 1024 bytes of the body
// (the rest is never read), or `fallo` when the server cannot be reached, answers with
// anything but a success status, breaks off or garbles its reply, or has not finished
// within the wait.
//
// The post goes out as HTTP/1.1 on a plain or TLS connection as the address says, in this
// thread. A connection whose reply was read whole stays open for the next exchange with the
// same server (start-up checks every contact with an exchange of its own, one after the
// other); one the server closed while it sat unused is replaced and the post sent again.
class HttpControl : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kMaximo = 1024;

    explicit HttpControl(QObject* parent = nullptr);
    ~HttpControl() override;
    void setEspera(int ms) { espera_.setInterval(ms); }
    void execute(const QUrl& direccion, const QByteArray& cuerpo);

signals:
    void completado(const QByteArray& cuerpo);
    void fallo(const QString& motivo);

private:
    void conectar(bool reusar);
    void enviar();
    void leer();
    void cortada();
    // `cuerpo` and `seguir` (keep the connection) count only when `ok`.
    void acabar(bool ok, const QString& motivo, const QByteArray& cuerpo = {}, bool seguir = false);
    void soltar(bool guardar);

    QUrl direccion_;
    QByteArray peticion_;
    QPointer<QTcpSocket> socket_;
    QByteArray llegado_;    // what arrived on the connection for this post
    bool reusado_ = false;  // the connection was kept from an earlier exchange
    bool enCurso_ = false;
    QTimer espera_;
};
