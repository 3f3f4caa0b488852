/*
 * An about box whose 100 ms timer drives two animations. Each tick, a space is put before the
 * title until it would pass kLargoMaximo characters, and the picture inside Picture1 climbs one
 * pixel.
 */
#include "fabout.h"

#include <QLabel>

#include "ventana.h"

namespace {
constexpr int kArribaInicial = 119;
constexpr int kLargoMaximo = 71;
}  // namespace

Fabout::Fabout(QWidget* parent) : QDialog(parent) {
    ventanaFija(*this, "Fabout", QStringLiteral("Acerca de..."), {288, 187});  // 4320 x 2805 twips
    setAutoFillBackground(true);
    QPalette fondo = palette();
    fondo.setColor(QPalette::Window, fondo.color(QPalette::ButtonText));
    setPalette(fondo);

    Picture1 = new QWidget(this);
    Picture1->setObjectName("Picture1");
    Picture1->setGeometry(24, 32, 222, 132);
    Picture1->setAutoFillBackground(true);
    QPalette sombra = Picture1->palette();
    sombra.setColor(QPalette::Window, sombra.color(QPalette::Shadow));
    Picture1->setPalette(sombra);

    fig = new QLabel(Picture1);
    fig->setObjectName("fig");
    fig->setGeometry(10, kArribaInicial, 211, 171);
    fig->setPixmap(QPixmap(QStringLiteral(":/acerca.png")));
    fig->setScaledContents(true);

    Timer1.setInterval(100);
    connect(&Timer1, &QTimer::timeout, this, &Fabout::Timer1_Timer);
    Timer1.start();
}

void Fabout::Timer1_Timer() {
    QString titulo = ' ' + windowTitle();
    // "Acerca de..." has 12 characters, so on the 60th tick the title would reach 72 characters
    // and becomes "Acerca de" instead.
    if (titulo.size() > kLargoMaximo) titulo = QStringLiteral("Acerca de");
    setWindowTitle(titulo);

    int arriba = fig->y() - 1;
    // Once the picture has left the frame at the top it comes in again from below.
    if (arriba <= -fig->height()) arriba = kArribaInicial;
    fig->move(fig->x(), arriba);
}
