/*
 * mostrar drops any request, animation and data, then starts a GET for an http or https address;
 * other schemes go straight to the placeholder state. recibido keeps the body only for a 200 reply
 * with no error and reads it through buffer_ into a QMovie. On success it calls colocar to size
 * and centre the picture, and starts the 50 ms timer whose avanzar moves it. paintEvent draws from
 * estado_ alone.
 */
#include "marquee.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>

Marquee::Marquee(QWidget* parent) : QWidget(parent) {
    // The picture comes from the address given and from nowhere else.
    red_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    paso50_.setInterval(50);
    connect(&paso50_, &QTimer::timeout, this, &Marquee::avanzar);
}

Marquee::~Marquee() { soltarRespuesta(); }

void Marquee::soltarRespuesta() {
    if (!respuesta_) return;
    QNetworkReply* r = respuesta_;
    respuesta_ = nullptr;
    // respuesta_ is cleared and its signals cut before abort. abort finishes the reply, and
    // recibido would otherwise run on a null respuesta_.
    r->disconnect(this);
    r->abort();
    r->deleteLater();
}

void Marquee::mostrar(const QUrl& direccion) {
    soltarRespuesta();
    paso50_.stop();
    // The movie is dropped before the buffer it reads from is closed and emptied.
    pelicula_.reset();
    buffer_.close();
    datos_.clear();
    direccion_ = direccion;
    const QString esquema = direccion.scheme();
    if (esquema != "http" && esquema != "https") {
        estado_ = Estado::Sustituto;
        update();
        return;
    }
    estado_ = Estado::Cargando;
    update();
    QNetworkRequest peticion(direccion);
    peticion.setTransferTimeout(esperaMs_);
    respuesta_ = red_.get(peticion);
    connect(respuesta_, &QNetworkReply::finished, this, &Marquee::recibido);
}

void Marquee::recibido() {
    QNetworkReply* r = respuesta_;
    respuesta_ = nullptr;
    r->deleteLater();
    const int http = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (r->error() == QNetworkReply::NoError && http == 200) datos_ = r->readAll();
    buffer_.setBuffer(&datos_);
    buffer_.open(QIODevice::ReadOnly);
    auto pelicula = std::make_unique<QMovie>(&buffer_);
    if (datos_.isEmpty() || !pelicula->isValid() || !pelicula->jumpToFrame(0)) {
        estado_ = Estado::Sustituto;
        update();
        return;
    }
    pelicula_ = std::move(pelicula);
    connect(pelicula_.get(), &QMovie::frameChanged, this, [this] { update(); });
    pelicula_->start();
    estado_ = Estado::Mostrando;
    colocar();
    paso50_.start();
}

int Marquee::cuadros() const { return pelicula_ ? pelicula_->frameCount() : 0; }

void Marquee::colocar() {
    if (!pelicula_) return;
    const QSize original = pelicula_->currentPixmap().size();
    // A 300x200 picture in a 201x201 area is scaled to 201x134 and placed at (0, 33.5). A 100x50
    // picture keeps its size and sits at (50.5, 75.5).
    tamano_ = original.boundedTo(size()) == original ? original
                                                     : original.scaled(size(), Qt::KeepAspectRatio);
    posicion_ = QPointF((width() - tamano_.width()) / 2.0, (height() - tamano_.height()) / 2.0);
    update();
}

void Marquee::avanzar() {
    // One direction at a time: move by the step and turn back at either edge.
    auto mover = [](qreal& lugar, qreal& paso, int libre) {
        if (libre <= 0 || paso == 0) return;
        lugar += paso;
        // With room 101, place 1 and step -3, the place becomes -2, is held at 0, and the step
        // turns to +3 for later ticks.
        if (lugar < 0 || lugar > libre) {
            lugar = qBound<qreal>(0, lugar, libre);
            paso = -paso;
        }
    };
    mover(posicion_.rx(), paso_.rx(), width() - tamano_.width());
    mover(posicion_.ry(), paso_.ry(), height() - tamano_.height());
    update();
}

void Marquee::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    colocar();
}

void Marquee::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor tenue = palette().color(QPalette::PlaceholderText);
    switch (estado_) {
        case Estado::Vacio:
            break;
        case Estado::Cargando:
            p.setPen(tenue);
            p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Cargando…"));
            break;
        case Estado::Sustituto:
            p.setPen(QPen(tenue, 1, Qt::DashLine));
            p.drawRect(rect().adjusted(0, 0, -1, -1));
            p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Sin imagen"));
            break;
        case Estado::Mostrando:
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawPixmap(QRectF(posicion_, QSizeF(tamano_)), pelicula_->currentPixmap(),
                         QRectF(pelicula_->currentPixmap().rect()));
            break;
    }
}
