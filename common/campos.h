#pragma once

#include <QString>
#include <QStringList>

// Every record the programs read is a run of fields, each closed by a one-character
// delimiter. Fields are numbered from 1: field n lands in slot n, slot 0 is never written,
// and slots above the count keep what they held before.
//
// Inputs the loop does not define are read the forgiving way: splitting stops at the last
// closing delimiter (text after it is not a field), takes no more fields than the target
// has room for, and a text with no delimiter gives no field at all.

// Splits `cadEnt` at `sep` into `ctodos`; room is ctodos.size() - 1. Returns the count.
int Separar(const QString& cadEnt, QChar sep, QStringList& ctodos);

// The same loop on the first line of `cadEnt` (up to its first line feed).
int SepararPrimeraLinea(const QString& cadEnt, QChar sep, QStringList& ctodos);

// A fresh target of `room` usable slots (1..room), all empty.
QStringList tabla(int room);
