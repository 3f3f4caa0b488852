#pragma once

#include <QString>

// The lookups answer nick ":" address ":" (busnick.pl) or address ":" nick ":" (busip.pl),
// or "Error" or nothing when nobody is on line there. The reply gets a ":" of its own, so a
// last field without one still counts, and is split with Dividir into `campos`: more than
// one field means on line, and field 2 is then the address or the nick. Returns the count.
int leerBusqueda(const QString& respuesta);
