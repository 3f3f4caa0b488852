#include "finfo.h"

#include "cajas.h"
#include "fabout.h"
#include "fmail.h"
#include "fpostal.h"
#include "frecibe.h"
#include "fuser.h"

void Finfo::Image1_DblClick() {
    Fabout ventana(this);
    cajas().modal(ventana);
}

void Finfo::ArcEmail_Click() {
    Fmail ventana(*this, this);
    cajas().modal(ventana);
}

void Finfo::Chatpostal_Click() {
    Fpostal ventana(*this, this);
    cajas().modal(ventana);
}

void Finfo::AddContacto_Click() {
    Fuser ventana(*Lista, this);
    cajas().modal(ventana);
}

void Finfo::mostrarPostal() {
    // A postcard accepted while another is on screen takes its place: the open viewer
    // closes, and its own showing returns once this one is closed.
    for (Frecibe* abierta : findChildren<Frecibe*>(Qt::FindDirectChildrenOnly))
        if (abierta->isVisible()) abierta->reject();
    Frecibe ventana(this);
    cajas().modal(ventana);
}
