#pragma once

#include <QDialog>

#include "smtp.h"

class Finfo;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Mails the contact selected in the main list through the relay of the settings. The
// addresses are fixed when the window opens; the subject and the text are read on "Ok".
// The window closes once the relay has taken the mail. When it has not, the user is told
// what failed and the window stays, with what was typed, for another try.
class Fmail : public QDialog {
    Q_OBJECT
public:
    explicit Fmail(Finfo& principal, QWidget* parent = nullptr);
    ~Fmail() override;

    void Command1_Click();  // "Ok": send
    void Ok_Click();        // "&Cancelar": ends a dialogue under way and closes
    void setEspera(int ms) { ws.setEspera(ms); }
    void reject() override;

    QLineEdit* txt[3] = {};  // sender, recipient, subject
    QPlainTextEdit* texto = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Ok = nullptr;
    Smtp ws;

private:
    void terminado(Smtp::Fin fin);
    QString motivo(Smtp::Fin fin) const;
};
