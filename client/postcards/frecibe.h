#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class Marquee;

// A received postcard: its picture moving on the left, the sender's text in a large script
// face on the right, all inside a drawn frame. It shows the accepted offer waiting in
// power::postal, read once when the window is made. No buttons: the close box ends it.
class Frecibe : public QDialog {
    Q_OBJECT
public:
    explicit Frecibe(QWidget* parent = nullptr);

    // The face for the text: the one the postcards were drawn for when it is installed,
    // otherwise a script face that Debian ships; empty when neither is there.
    static QString caraManuscrita(const QStringList& instaladas);

    Marquee* mrq = nullptr;
    QLabel* say = nullptr;

protected:
    void paintEvent(QPaintEvent* evento) override;
};
