#include "fintro.h"

#include <QEvent>
#include <QLabel>

#include "power.h"

namespace {

const QColor kNaranja(255, 128, 0);

QLabel* etiqueta(QWidget* padre, const char* nombre, const QRect& donde, qreal puntos) {
    auto* l = new QLabel(QStringLiteral("Por Favor Espere"), padre);
    l->setObjectName(QLatin1String(nombre));
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setGeometry(donde);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(puntos);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, kNaranja);
    l->setPalette(p);
    return l;
}

}  // namespace

Fintro::Fintro(QWidget* parent) : QDialog(parent) {
    setObjectName("Fintro");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Conectando a Parlanza"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(216, 125);  // 3240 x 1875 twips

    for (int i = 0; i < 7; ++i) cuadros_[i] = QPixmap(QStringLiteral(":/intro/%1.png").arg(i));
    fig = new QLabel(this);
    fig->setObjectName("fig0");
    fig->setGeometry(0, 0, 100, 103);
    fig->setPixmap(cuadros_[0]);
    fig->setScaledContents(true);
    say[0] = etiqueta(this, "say0", QRect(112, 32, 97, 41), 9.75);
    say[1] = etiqueta(this, "say1", QRect(8, 104, 201, 17), 8.25);

    tiempo.setInterval(100);
    connect(&tiempo, &QTimer::timeout, this, &Fintro::tiempo_Timer);
    tiempo.start();
}

void Fintro::tiempo_Timer() {
    fig->setPixmap(cuadros_[paso]);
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
