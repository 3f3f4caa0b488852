/*
 * Builds a fixed-size dialog of five caption and value label pairs, with each value taken from a
 * field of power::datos, and an Aceptar button that accepts it.
 */
#include "fguest.h"

#include <QLabel>
#include <QPushButton>

#include "power.h"
#include "ventana.h"

Fguest::Fguest(QWidget* parent) : QDialog(parent) {
    ventanaFija(*this, "Fguest", QStringLiteral("Usuario nuevo"), {301, 135});

    // Caption, field of `datos` shown beside it, and the width of the value in pixels.
    struct Fila {
        const char* rotulo;
        int campo;
        int ancho;
    };
    const Fila filas[] = {{"Nick", 1, 65},
                          {"Nombres", 2, 225},
                          {"Email", 3, 169},
                          {"Ciudad", 5, 105},
                          {"País", 6, 105}};
    // Row i puts its caption in say[2i] and its value in say[2i+1], 16 pixels below the row
    // before: row 0 tops at 8, row 4 at 8 + 64 = 72.
    for (int i = 0; i < 5; ++i) {
        const int arriba = 8 + 16 * i;
        say[2 * i] = new QLabel(QString::fromUtf8(filas[i].rotulo), this);
        say[2 * i]->setGeometry(0, arriba, 49, 17);
        say[2 * i + 1] = new QLabel(power::datos[filas[i].campo], this);
        say[2 * i + 1]->setGeometry(64, arriba, filas[i].ancho, 17);
    }
    // Plain text keeps a directory value from being read as rich-text markup. This loop covers all
    // ten labels the first loop made.
    for (int i = 0; i < 10; ++i) {
        say[i]->setObjectName(QStringLiteral("say%1").arg(i));
        say[i]->setTextFormat(Qt::PlainText);
    }

    auto* ok = new QPushButton(QStringLiteral("&Aceptar"), this);
    ok->setObjectName("Ok");
    ok->setGeometry(104, 104, 65, 25);
    // As the default button, it is what Enter presses.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
