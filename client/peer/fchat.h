#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

#include "tickerchat.h"

class Finfo;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class Sock;

// A chat with one connected contact. The caption is the contact's nick, which routes the
// contact's lines here through `entrante`; the socket index is the one the contact was tied
// to when the window opened, and it is what the window sends on.
class Fchat : public QWidget {
    Q_OBJECT
public:
    Fchat(Finfo& finfo, int tag, const QString& nick);

    // Takes `entrante` when it holds a line of this window's contact; the next tick shows
    // it. False when the line waiting there belongs to another window.
    bool tomarEntrante();
    void Timer1_Timer();
    // Enter in the input line.
    void enviar();

    QPlainTextEdit* txt0 = nullptr;  // own lines
    QPlainTextEdit* txt1 = nullptr;  // the contact's lines
    QLineEdit* txt2 = nullptr;       // input line
    QLabel* quorvex = nullptr;       // the advertising line
    QTimer Timer1;

private:
    // Shows the lines taken since the last tick. However fast they come, the box lays out
    // text once a tick, so a flood cannot keep the window from answering.
    void mostrarPendiente();
    // Whether the socket is still the one the window opened with, connected, and still
    // tied to this window's contact.
    bool enLinea() const;

    Finfo& finfo_;
    int tag_;
    QPointer<Sock> sock_;
    std::unique_ptr<TickerChat> ticker_;
    std::optional<QString> pendiente_;  // lines taken, not yet shown
};
