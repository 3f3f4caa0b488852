#include "finfo.h"

void Finfo::cmdlogin_Click() {}

void Finfo::ok_Click() {}

int Finfo::buscanick(const QString&) { return 0; }

QString Finfo::llaman(const QString&) { return {}; }

QString Finfo::quienes(const QString&) { return {}; }
