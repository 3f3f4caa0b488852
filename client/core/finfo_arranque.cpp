#include "finfo.h"

bool Finfo::Form_Load() { return true; }

void Finfo::Form_Activate() {}

void Finfo::cargarContactos() {}
