#include "finfo.h"

void Finfo::Image1_DblClick() {}

void Finfo::ArcEmail_Click() {}

void Finfo::Chatpostal_Click() {}

void Finfo::AddContacto_Click() {}

void Finfo::mostrarPostal() {}
