#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QMovie>
#include <QNetworkAccessManager>
#include <QPointF>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <memory>

class QNetworkReply;

// A picture fetched from an address and shown moving inside the widget's area: the
// postcard pictures of the composer's preview and of the viewer.
//
// mostrar(address) fetches the picture from exactly that address (http or https; a
// redirect is not followed) and shows it in place of the one before. An animated GIF
// animates. A picture larger than the area is scaled down to fit, keeping its shape.
// While the picture is on its way the area says so; when it cannot be had (no answer,
// an HTTP error, bytes that are no picture) the area shows a quiet placeholder, and
// nobody is told: a missing postcard is not worth a message box.
//
// The motion has two settings, 6 and 7, each in pixels per 50 ms step:
//   setting 6, setPasoHorizontal(n): negative starts leftwards, positive rightwards
//   setting 7, setPasoVertical(n):   negative starts upwards, positive downwards
// and 0 holds the picture still in that direction. The windows use -3 and 0: a picture
// drifting sideways.
// The picture starts centred and bounces off the edges of the area, so it always stays
// whole in view; along a direction where it fills the area it does not move.
class Marquee : public QWidget {
    Q_OBJECT
public:
    enum class Estado { Vacio, Cargando, Mostrando, Sustituto };

    explicit Marquee(QWidget* parent = nullptr);
    ~Marquee() override;

    void setPasoHorizontal(int pixeles) { paso_.setX(pixeles); }
    void setPasoVertical(int pixeles) { paso_.setY(pixeles); }
    void setEspera(int ms) { esperaMs_ = ms; }

    void mostrar(const QUrl& direccion);

    Estado estado() const { return estado_; }
    QUrl direccion() const { return direccion_; }
    QPoint posicion() const { return posicion_.toPoint(); }
    int cuadros() const;  // frames of the picture shown; more than one: it animates
    QSize tamano() const { return tamano_; }  // the picture's size on screen

protected:
    void paintEvent(QPaintEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    void recibido();
    void avanzar();
    void colocar();
    void soltarRespuesta();

    QNetworkAccessManager red_;
    QPointer<QNetworkReply> respuesta_;
    QByteArray datos_;
    QBuffer buffer_;
    std::unique_ptr<QMovie> pelicula_;
    QTimer paso50_;
    QUrl direccion_;
    Estado estado_ = Estado::Vacio;
    QPointF paso_;
    QPointF posicion_;
    QSize tamano_;
    int esperaMs_ = 20000;
};
