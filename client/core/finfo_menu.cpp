#include <QAction>
#include <QMenu>
#include <QTreeWidget>

#include "archivocontactos.h"
#include "cajas.h"
#include "fdata.h"
#include "finfo.h"
#include "lista.h"
#include "power.h"
#include "reloj.h"

void Finfo::Lista_MouseUp(Qt::MouseButton boton, const QPoint& donde) {
    if (boton != Qt::RightButton) return;
    const QStringList visibles = entradasMenu();
    for (QAction* a : Chat->actions())
        a->setVisible(a->isSeparator() ? visibles.size() > 1 : visibles.contains(a->text()));
    Chat->popup(donde);
}

QStringList Finfo::entradasMenu() const {
    const QTreeWidgetItem* it = lista::seleccionado(*Lista);
    // Without a selected contact only adding one makes sense.
    if (!it) return {AddContacto->text()};
    // A contact counts as connected while a socket is tied to it.
    const bool conectado = !lista::tag(*it).isEmpty();
    QStringList r{ArcEmail->text()};
    if (conectado)
        r << ChatMes->text() << Chatpostal->text() << ChatChat->text();
    else
        r << ChatConect->text();
    r << AddContacto->text() << Delcontacto->text();
    return r;
}

void Finfo::Lista_DblClick() {
    const QTreeWidgetItem* it = lista::seleccionado(*Lista);
    if (!it) return;
    Fdata ventana(*it, this);
    cajas().modal(ventana);
}

void Finfo::Delcontacto_Click() {
    QTreeWidgetItem* it = lista::seleccionado(*Lista);
    if (!it || !cajas().pregunta(QStringLiteral("Está seguro"))) return;
    const QString nick = it->text(0);
    bool hecho = false;
    {
        Reloj reloj;
        hecho = contactos::quitar(power::carpeta, nick);
    }
    if (!hecho) {
        cajas().aviso("No se pudo eliminar a " + nick +
                      QStringLiteral(" del archivo de contactos; su lista no cambió."));
        return;
    }
    // Its socket, if any, stays open and tied to nobody; what arrives on it is dropped.
    delete it;
}
