#pragma once

#include <QString>

class Almacen;

// Fills a database that has no users yet with sample users, advertising lines, a bulletin
// and postcards, and prints the users with their passwords. Returns an error message, or an
// empty text.
QString llenarDemo(Almacen& almacen);
