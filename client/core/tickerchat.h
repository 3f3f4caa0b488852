#pragma once

#include <QDateTime>
#include <QStringList>

class QLabel;

// The line that slides left along the top of a chat window. It keeps its own copy of the
// promotions, the ten advertising lines and the main window's bulletin, taken on the
// window's first tick and renewed every five minutes, and shows one of the eleven at
// random on each pass.
//
// A chat window's tick sets the ticker up first, then handles its incoming line, and moves
// the ticker last; a tick that ends early, because the waiting line is for another window,
// leaves it standing.
class TickerChat {
public:
    // `rotulo`: the chat window's label; `boletin`: the main window's bulletin label.
    TickerChat(QLabel& rotulo, const QLabel& boletin) : rotulo_(rotulo), boletin_(boletin) {}

    void preparar(const QDateTime& ahora);  // the first tick's copy and first line
    // One pixel left, unless the window is minimized: out of sight the line waits where it
    // is. Renews the copy when due either way.
    void mover(const QDateTime& ahora);

    const QStringList& rotulos() const { return rotulos_; }  // slots 1..11

private:
    static constexpr int kRotulos = 11;
    void copiar();
    void mostrar();

    QLabel& rotulo_;
    const QLabel& boletin_;
    QStringList rotulos_{QStringList(kRotulos + 1)};
    QDateTime inicio_;
};
