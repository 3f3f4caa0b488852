#include "cajas.h"

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {

// The title of every box. It is not the application's display name, which Qt would append
// to every window title (a chat window's title is its contact's nick and nothing else).
const QString kTitulo = QStringLiteral("Parlanza");

class CajasReales : public Cajas {
public:
    void aviso(const QString& texto) override {
        QMessageBox caja(QMessageBox::NoIcon, kTitulo, texto,
                         QMessageBox::Ok, QApplication::activeWindow());
        caja.setTextFormat(Qt::PlainText);
        caja.exec();
    }
    bool pregunta(const QString& texto) override {
        QMessageBox caja(QMessageBox::NoIcon, kTitulo, texto,
                         QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
        caja.setTextFormat(Qt::PlainText);
        return caja.exec() == QMessageBox::Yes;
    }
    QString entrada(const QString& indicacion) override {
        bool ok = false;
        const QString texto =
            QInputDialog::getText(QApplication::activeWindow(), kTitulo,
                                  indicacion, QLineEdit::Normal, QString(), &ok);
        return ok ? texto : QString();
    }
    void modal(QDialog& ventana) override { ventana.exec(); }
};

CajasReales reales;
Cajas* actuales = &reales;

}  // namespace

Cajas& cajas() { return *actuales; }

void usarCajas(Cajas* otras) { actuales = otras ? otras : &reales; }
