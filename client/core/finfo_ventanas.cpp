#include "finfo.h"

#include "cajas.h"
#include "fabout.h"

void Finfo::Image1_DblClick() {
    Fabout ventana(this);
    cajas().modal(ventana);
}

void Finfo::ArcEmail_Click() {}

void Finfo::Chatpostal_Click() {}

void Finfo::AddContacto_Click() {}

void Finfo::mostrarPostal() {}
