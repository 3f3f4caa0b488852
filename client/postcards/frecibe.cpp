/*
 * Builds a viewer for the offer payload held in power::postal. leerPostal splits it into a picture
 * name and the sender's text, and the text goes into a plain-text label in a script face. The
 * picture is fetched into mrq only when a name is present. paintEvent draws a 3-pixel frame over
 * the window after the usual painting.
 */
#include "frecibe.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPainter>

#include "marquee.h"
#include "postales.h"
#include "power.h"

Frecibe::Frecibe(QWidget* parent) : QDialog(parent) {
    setObjectName("Frecibe");
    setWindowTitle(QStringLiteral("Minipostal Parlanza"));
    setFixedSize(598, 357);
    setAutoFillBackground(true);
    QPalette fondo = palette();
    fondo.setColor(QPalette::Window, fondo.color(QPalette::HighlightedText));
    setPalette(fondo);

    mrq = new Marquee(this);
    mrq->setObjectName("mrq");
    mrq->setGeometry(16, 16, 294, 289);
    mrq->setPasoHorizontal(-3);
    mrq->setPasoVertical(0);

    say = new QLabel(this);
    say->setObjectName("say");
    say->setGeometry(336, 24, 249, 281);
    say->setTextFormat(Qt::PlainText);  // a peer's words, never markup
    say->setWordWrap(true);
    say->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette texto = say->palette();
    texto.setColor(QPalette::WindowText, QColor(255, 192, 128));
    say->setPalette(texto);
    QFont cara(caraManuscrita(QFontDatabase::families()));
    // When the name is empty or not installed, the Cursive hint is what font matching has to go
    // on.
    cara.setStyleHint(QFont::Cursive);
    cara.setPointSizeF(27.75);
    say->setFont(cara);

    const Postal postal = leerPostal(power::postal);
    say->setText(postal.texto);
    if (!postal.nombre.isEmpty())
        mrq->mostrar(direccionPostal(power::servidor, postal.nombre, false));
}

QString Frecibe::caraManuscrita(const QStringList& instaladas) {
    // A face installed twice is listed with its foundry: "Z003 [urw]".
    for (const QString cara : {"BrushScript BT", "Z003"})
        for (const QString& instalada : instaladas)
            if (instalada == cara || instalada.startsWith(cara + " [")) return instalada;
    return {};
}

void Frecibe::paintEvent(QPaintEvent* evento) {
    QDialog::paintEvent(evento);
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::WindowText), 3));
    p.drawRect(QRect(QPoint(8, 8), QPoint(592, 352)));
}
