#include "httpcontrol.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// One network manager for the whole program: it keeps the connection to the directory open
// between exchanges, where a manager per exchange paid for a new thread and a new TCP
// connection every time (a thousand contacts checked at start-up are a thousand exchanges).
// It goes with the application object.
QNetworkAccessManager& red() {
    static QPointer<QNetworkAccessManager> unica;
    if (!unica) unica = new QNetworkAccessManager(QCoreApplication::instance());
    return *unica;
}

}  // namespace

HttpControl::HttpControl(QObject* parent) : QObject(parent) {
    espera_.setSingleShot(true);
    espera_.setInterval(15000);
    connect(&espera_, &QTimer::timeout, this,
            [this] { acabar(false, QStringLiteral("sin respuesta")); });
}

void HttpControl::execute(const QUrl& direccion, const QByteArray& cuerpo) {
    cuerpo_.clear();
    QNetworkRequest peticion(direccion);
    peticion.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    respuesta_ = red().post(peticion, cuerpo);
    connect(respuesta_, &QNetworkReply::readyRead, this, &HttpControl::leer);
    connect(respuesta_, &QNetworkReply::finished, this, &HttpControl::terminar);
    espera_.start();
}

void HttpControl::leer() {
    if (!respuesta_) return;
    cuerpo_ += respuesta_->read(kMaximo - cuerpo_.size());
    // Nothing past the first 1024 bytes is ever used: stop the transfer right there.
    if (cuerpo_.size() >= kMaximo) acabar(true);
}

void HttpControl::terminar() {
    if (!respuesta_) return;
    const int estado = respuesta_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (respuesta_->error() != QNetworkReply::NoError && estado < 400) {
        acabar(false, respuesta_->errorString());
        return;
    }
    if (estado >= 400) {
        acabar(false, QStringLiteral("HTTP %1").arg(estado));
        return;
    }
    leer();
    acabar(true);
}

void HttpControl::acabar(bool ok, const QString& motivo) {
    if (!respuesta_) return;
    espera_.stop();
    QNetworkReply* r = respuesta_;
    respuesta_ = nullptr;
    r->disconnect(this);
    r->abort();
    r->deleteLater();
    if (ok)
        emit completado(cuerpo_);
    else
        emit fallo(motivo);
}
