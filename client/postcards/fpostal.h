#pragma once

#include <QDialog>

class Finfo;
class Consulta;
class Marquee;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

// The postcard composer for the contact selected in the main list: fetches the list of
// postcards from the directory, previews the one picked and offers it, with the user's
// text, over the contact's peer socket. The socket is the one tied to the contact when the
// window opened; the text goes with the postcard as it stood when the postcard was picked.
class Fpostal : public QDialog {
    Q_OBJECT
public:
    explicit Fpostal(Finfo& principal, QWidget* parent = nullptr);

    void Ok_Click(int index);  // 0 fetches the list, 1 sends
    void Arbol_Click();        // picks the selected postcard

    QTreeWidget* Arbol = nullptr;
    Marquee* mrq = nullptr;
    QPlainTextEdit* txt = nullptr;
    QLabel* lblpostal = nullptr;  // the offer ready to go; empty until a pick
    QPushButton* Ok[2] = {};
    Consulta* perl = nullptr;

private:
    void verLista();
    void enviar();

    Finfo& principal_;
    int socket_ = 0;
};
