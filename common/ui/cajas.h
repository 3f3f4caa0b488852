#pragma once

#include <QString>

class QDialog;

// Every message box, question and input box of the programs goes through here: OK boxes
// for reports, Yes/No boxes for questions (only Yes goes on), no icon, the application's
// own title. Tests install their own Cajas that answers from a script.
class Cajas {
public:
    virtual ~Cajas() = default;
    virtual void aviso(const QString& texto) = 0;
    virtual bool pregunta(const QString& texto) = 0;
    // The answer typed, or an empty text when the user cancels.
    virtual QString entrada(const QString& indicacion) = 0;
    // Shows a window modally and returns when it closes.
    virtual void modal(QDialog& ventana) = 0;
};

// The boxes in use; QMessageBox and QInputDialog unless a test installed others.
Cajas& cajas();
// Installs `otras` (not owned) in place of the real boxes; nullptr puts the real ones back.
void usarCajas(Cajas* otras);
