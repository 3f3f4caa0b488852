#include "finfo.h"

void Finfo::cmdpubli_Click() {}

void Finfo::cmdquorvex_Click() {}

void Finfo::pasoTickers() {}

void Finfo::tiempo_Timer() {}
