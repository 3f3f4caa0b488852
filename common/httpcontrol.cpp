#include "httpcontrol.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QNetworkRequest>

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
    respuesta_ = red_.post(peticion, cuerpo);
    connect(respuesta_, &QNetworkReply::readyRead, this, &HttpControl::leer);
    connect(respuesta_, &QNetworkReply::finished, this, &HttpControl::terminar);
    // The reply starts from an event posted to it. When the caller is itself inside a posted
    // event and waits in a nested loop, the glib dispatcher never delivers that earlier post
    // to the nested loop, and the request would sit unsent until it timed out.
    QCoreApplication::sendPostedEvents(respuesta_);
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
