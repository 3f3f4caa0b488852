/*
 * Routes every message, question and input box through one replaceable pointer. `actuales` starts
 * at the file-local `reales`. Those boxes open over the active window and carry the application's
 * display name as their title. `usarCajas` swaps the pointer, and `cajas()` returns whatever it
 * points to at the moment of the call.
 */
#include "cajas.h"

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {

class CajasReales : public Cajas {
public:
    void aviso(const QString& texto) override {
        QMessageBox caja(QMessageBox::NoIcon, QApplication::applicationDisplayName(), texto,
                         QMessageBox::Ok, QApplication::activeWindow());
        // Plain text: a character such as < in the message is shown as typed and not read as
        // markup.
        caja.setTextFormat(Qt::PlainText);
        caja.exec();
    }
    bool pregunta(const QString& texto) override {
        QMessageBox caja(QMessageBox::NoIcon, QApplication::applicationDisplayName(), texto,
                         QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
        caja.setTextFormat(Qt::PlainText);
        return caja.exec() == QMessageBox::Yes;
    }
    QString entrada(const QString& indicacion) override {
        bool ok = false;
        const QString texto =
            QInputDialog::getText(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                                  indicacion, QLineEdit::Normal, QString(), &ok);
        // Cancel and an accepted empty answer both come back as an empty text.
        return ok ? texto : QString();
    }
    void modal(QDialog& ventana) override { ventana.exec(); }
};

CajasReales reales;
Cajas* actuales = &reales;

}  // namespace

Cajas& cajas() { return *actuales; }

// A null pointer falls back to `reales`, so `cajas()` never dereferences null.
void usarCajas(Cajas* otras) { actuales = otras ? otras : &reales; }
