/*
 * Wraps one QSystemTrayIcon. It forwards only double clicks and menu requests as activado, and
 * records in presente_ whether the icon is shown.
 */
#include "bandeja.h"

Bandeja::Bandeja(QObject* parent) : QObject(parent) {
    connect(&icono_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason r) {
                if (r == QSystemTrayIcon::DoubleClick || r == QSystemTrayIcon::Context)
                    emit activado(r);
            });
}

bool Bandeja::agregar(const QIcon& icono, const QString& tip) {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return false;
    icono_.setIcon(icono);
    icono_.setToolTip(cortar(tip));
    icono_.show();
    // Presence is read back from isVisible rather than assumed after show.
    presente_ = icono_.isVisible();
    return presente_;
}

bool Bandeja::cambiar(const QIcon& icono, const QString& tip) {
    // cambiar and quitar do nothing until agregar has succeeded.
    if (!presente_) return false;
    icono_.setIcon(icono);
    icono_.setToolTip(cortar(tip));
    return true;
}

bool Bandeja::quitar() {
    if (!presente_) return false;
    icono_.hide();
    presente_ = false;
    return true;
}
