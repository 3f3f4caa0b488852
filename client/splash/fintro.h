#pragma once

#include <QDialog>
#include <QPixmap>
#include <QTimer>

class QLabel;

// The splash window of the start-up sequence: an animated picture and a status line `say`(1)
// that the presence steps write. It stays in front while `arrancando` is 1 and closes
// itself (and is deleted) on its first tick or loss of focus after that.
class Fintro : public QDialog {
    Q_OBJECT
public:
    explicit Fintro(QWidget* parent = nullptr);

    void tiempo_Timer();  // one animation step

    QLabel* fig = nullptr;  // fig(0), the frame shown
    QLabel* say[2] = {};
    QTimer tiempo;
    int paso = 1;  // the next frame, 1..6

protected:
    void changeEvent(QEvent* evento) override;

private:
    QPixmap cuadros_[7];  // fig(1)..fig(6); slot 0 is the first picture shown
};
