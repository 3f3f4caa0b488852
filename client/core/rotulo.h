#pragma once

#include <QLabel>
#include <QPixmap>

// A label for a caption that moves every 50 ms tick. A plain label lays its text out again
// each time it is painted, and a moving label is painted on every step; this one draws its
// text once into a picture and later only copies that picture, until the text, the size or
// the look changes. It shows what a plain label without frame, margin or indent shows (laid
// over the background, an edge pixel of a letter may round one step of 255 differently).
class Rotulo : public QLabel {
public:
    explicit Rotulo(QWidget* parent = nullptr) : Rotulo(QString(), parent) {}
    explicit Rotulo(const QString& texto, QWidget* parent = nullptr) : QLabel(texto, parent) {}

protected:
    void paintEvent(QPaintEvent* evento) override;
    void changeEvent(QEvent* evento) override;

private:
    void dibujar();

    QPixmap cuadro_;
    // What `cuadro_` was drawn for, besides what changeEvent reports.
    QString texto_;
    Qt::Alignment alineacion_;
    bool ajuste_ = false;
};
