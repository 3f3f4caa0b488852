#pragma once

#include <QLabel>

// A bold label in one colour, the way the windows draw their captions and status lines.
// Always plain text: a status line may show what a peer or the directory sent. `Etiqueta`
// is QLabel or a label class built on it.
template <class Etiqueta = QLabel>
Etiqueta* etiqueta(QWidget* padre, const QString& texto, const QRect& donde, const QColor& color,
                   qreal puntos = 0) {
    auto* l = new Etiqueta(texto, padre);
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(donde);
    QFont f = l->font();
    f.setBold(true);
    if (puntos > 0) f.setPointSizeF(puntos);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    return l;
}
