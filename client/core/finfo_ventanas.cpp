#include "finfo.h"

#include "cajas.h"
#include "fabout.h"
#include "fuser.h"

void Finfo::Image1_DblClick() {
    Fabout ventana(this);
    cajas().modal(ventana);
}

void Finfo::ArcEmail_Click() {}

void Finfo::Chatpostal_Click() {}

void Finfo::AddContacto_Click() {
    Fuser ventana(*Lista, this);
    cajas().modal(ventana);
}

void Finfo::mostrarPostal() {}
