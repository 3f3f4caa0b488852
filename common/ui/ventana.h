#pragma once

#include <QDialog>
#include <QSize>
#include <QString>

// The small windows of the programs share one frame: a fixed single border with a title and a
// close box, no minimize or maximize button.
inline void ventanaFija(QDialog& d, const char* nombre, const QString& titulo, QSize tamano) {
    d.setObjectName(QLatin1String(nombre));
    d.setWindowTitle(titulo);
    d.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                     Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    d.setFixedSize(tamano);
}
