/*
 * Keeps the caption drawn once in `cuadro_`. paintEvent redraws it only when the size, pixel
 * ratio, text, alignment or wrapping differ from what it was drawn for, and otherwise just copies
 * the picture. changeEvent throws the picture away on a font, palette, style or enabled change.
 */
#include "rotulo.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

void Rotulo::dibujar() {
    texto_ = text();
    alineacion_ = alignment();
    ajuste_ = wordWrap();
    // Sized in device pixels, with the ratio set so the picture still covers the widget's logical
    // size.
    cuadro_ = QPixmap(size() * devicePixelRatio());
    cuadro_.setDevicePixelRatio(devicePixelRatio());
    if (cuadro_.isNull()) return;  // no room: nothing to show
    cuadro_.fill(Qt::transparent);
    // The call a plain label makes for plain text.
    const Qt::LayoutDirection sentido = texto_.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    int banderas = QStyle::visualAlignment(sentido, alineacion_);
    banderas |= sentido == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft;
    if (ajuste_) banderas |= Qt::TextWordWrap;
    QPainter p(&cuadro_);
    p.setFont(font());  // a painter on a picture starts with the application's font
    style()->drawItemText(&p, contentsRect(), banderas, palette(), isEnabled(), texto_,
                          foregroundRole());
}

void Rotulo::paintEvent(QPaintEvent*) {
    // A discarded picture is 0 by 0, which differs from any widget with a size, so it is redrawn
    // here.
    if (cuadro_.deviceIndependentSize().toSize() != size() ||
        cuadro_.devicePixelRatio() != devicePixelRatio() || texto_ != text() ||
        alineacion_ != alignment() || ajuste_ != wordWrap())
        dibujar();
    QPainter(this).drawPixmap(0, 0, cuadro_);
}

void Rotulo::changeEvent(QEvent* evento) {
    switch (evento->type()) {
        case QEvent::FontChange:
        case QEvent::PaletteChange:
        case QEvent::StyleChange:
        case QEvent::EnabledChange:
            // Emptying the picture is enough: the size test in paintEvent then forces a redraw.
            cuadro_ = QPixmap();
            break;
        default:
            break;
    }
    QLabel::changeEvent(evento);
}
