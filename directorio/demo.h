#pragma once

#include <QString>

class Almacen;

// Fills a database with sample users, advertising lines, a bulletin and postcards, and
// prints the users with their passwords. Meant for a database without users. Returns an
// error message, or an empty text.
QString llenarDemo(Almacen& almacen);
