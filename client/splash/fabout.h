#pragma once

#include <QDialog>
#include <QTimer>

class QLabel;

// The about box: a tall picture rising through a small frame, and a caption drifting to the
// right that starts over before it grows past 71 characters.
class Fabout : public QDialog {
    Q_OBJECT
public:
    explicit Fabout(QWidget* parent = nullptr);

    void Timer1_Timer();  // one step, every 100 ms

    QWidget* Picture1 = nullptr;
    QLabel* fig = nullptr;
    QTimer Timer1;
};
