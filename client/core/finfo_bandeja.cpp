#include <QApplication>
#include <QCursor>
#include <QMenu>

#include "bandeja.h"
#include "cajas.h"
#include "finfo.h"
#include "power.h"
#include "sonido.h"

namespace {
const QString kReposo = QStringLiteral("Esperando conexión");
const QString kLlaman = QStringLiteral("Alquién lo está llamando ");
const QString kMensaje = QStringLiteral("Mensaje nuevo");
}  // namespace

void Finfo::PonerIcono() {
    if (bandeja->agregar(fig[0], kReposo) || bandejaFallida) return;
    // Without a tray the window stays minimized the ordinary way; saying so once is enough.
    bandejaFallida = true;
    cajas().aviso(QStringLiteral("Unable to add icon to system tray!"));
}

void Finfo::QuitarIcono() {
    if (!bandeja->quitar())
        cajas().aviso(QStringLiteral("Unable to delete icon from system tray!"));
}

void Finfo::ArcRes_Click() {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    QuitarIcono();
}

void Finfo::ArcSal_Click() {
    // Closing the window comes here too, when there may be no icon to take away.
    if (bandeja->presente()) QuitarIcono();
    QApplication::quit();
}

void Finfo::bandeja_Activated(QSystemTrayIcon::ActivationReason razon) {
    if (razon == QSystemTrayIcon::DoubleClick)
        ArcRes_Click();
    else if (razon == QSystemTrayIcon::Context)
        Arch->popup(QCursor::pos());
}

void Finfo::pasoNotificacion() {
    if (!(windowState() & Qt::WindowMinimized)) {
        power::alerta = 3;
        return;
    }
    QString tip;
    if (power::alerta == 0) {
        if (cuadro > 2) cuadro = 0;
        tip = kLlaman;
    } else if (power::alerta == 1) {
        if (cuadro > 5 || cuadro < 3) cuadro = 3;
        tip = kMensaje;
    } else {
        return;
    }
    if (!power::sonido.isEmpty()) {
        sonidos->tocar(power::sonido);
        power::sonido.clear();
    }
    // Minimized without a tray there is no icon to animate; the sound still tells.
    if (bandeja->presente()) {
        if (bandeja->cambiar(fig[cuadro], tip)) {
            cambioFallido = false;
        } else if (!cambioFallido) {
            // Tried again every tick, reported once: the box must not pile up 20 times a second.
            cambioFallido = true;
            cajas().aviso(QStringLiteral("Unable to change icon in system tray!"));
        }
    }
    ++cuadro;
}

// The window state changes inside the windowing system's own handling; the tray icon and
// the hiding wait until that is over.
void Finfo::Form_Resize() {
    if (!(windowState() & Qt::WindowMinimized) || !isVisible()) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!(windowState() & Qt::WindowMinimized) || !isVisible()) return;
            PonerIcono();
            if (bandeja->presente()) hide();
        },
        Qt::QueuedConnection);
}
