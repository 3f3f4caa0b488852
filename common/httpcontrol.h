#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// One form post at a time to the directory, in the background. The end is reported once:
// `completado` with at most the first 1024 bytes of the body (the rest is never read), or
// `fallo` when the server cannot be reached, answers with an HTTP error status, or has not
// finished within the wait.
class HttpControl : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kMaximo = 1024;

    explicit HttpControl(QObject* parent = nullptr);
    void setEspera(int ms) { espera_.setInterval(ms); }
    void execute(const QUrl& direccion, const QByteArray& cuerpo);

signals:
    void completado(const QByteArray& cuerpo);
    void fallo(const QString& motivo);

private:
    void leer();
    void terminar();
    void acabar(bool ok, const QString& motivo = {});

    QPointer<QNetworkReply> respuesta_;
    QByteArray cuerpo_;
    QTimer espera_;
};
