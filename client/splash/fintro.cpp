/*
 * A splash window that stays on top while power::arrancando is set. A 100 ms timer steps through
 * seven pictures and closes the window once arrancando reads 0. When the window loses activation,
 * it raises itself again while arrancando is 1 and closes for any other value. WA_DeleteOnClose
 * makes each close also delete it.
 */
#include "fintro.h"

#include <QEvent>
#include <QLabel>

#include "etiqueta.h"
#include "power.h"

namespace {

const QColor kNaranja(255, 128, 0);

// The two status labels start with the same words; say(1) then shows the progress.
QLabel* rotulo(QWidget* padre, const char* nombre, const QRect& donde, qreal puntos) {
    QLabel* l = etiqueta(padre, QStringLiteral("Por Favor Espere"), donde, kNaranja, puntos);
    l->setObjectName(QLatin1String(nombre));
    l->setWordWrap(true);
    return l;
}

}  // namespace

Fintro::Fintro(QWidget* parent) : QDialog(parent) {
    setObjectName("Fintro");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Conectando a Parlanza"));
    // CustomizeWindowHint with only the title hint leaves the window without a close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(216, 125);  // 3240 x 1875 twips

    for (int i = 0; i < 7; ++i) cuadros_[i] = QPixmap(QStringLiteral(":/intro/%1.png").arg(i));
    fig = new QLabel(this);
    fig->setObjectName("fig0");
    fig->setGeometry(0, 0, 100, 103);
    fig->setPixmap(cuadros_[0]);
    fig->setScaledContents(true);
    say[0] = rotulo(this, "say0", QRect(112, 32, 97, 41), 9.75);
    say[1] = rotulo(this, "say1", QRect(8, 104, 201, 17), 8.25);

    tiempo.setInterval(100);
    connect(&tiempo, &QTimer::timeout, this, &Fintro::tiempo_Timer);
    tiempo.start();
}

void Fintro::tiempo_Timer() {
    fig->setPixmap(cuadros_[paso]);
    // 6 % 6 + 1 is 1, so the index stays within 1 to 6. Frame 0, set in the constructor, is not
    // shown again once paso has stepped.
    paso = paso % 6 + 1;
    if (power::arrancando == 0) close();
}

void Fintro::changeEvent(QEvent* evento) {
    QDialog::changeEvent(evento);
    if (evento->type() != QEvent::ActivationChange || isActiveWindow()) return;
    if (power::arrancando == 1) {
        raise();
        activateWindow();
    } else {
        close();
    }
}
