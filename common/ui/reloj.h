#pragma once

#include <QApplication>

// The hourglass while a window waits for the directory, the mail relay or a file rewrite.
// Held as a local so the pointer comes back on every way out of the wait.
class Reloj {
public:
    Reloj() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Reloj() { QApplication::restoreOverrideCursor(); }
    Reloj(const Reloj&) = delete;
    Reloj& operator=(const Reloj&) = delete;
};
