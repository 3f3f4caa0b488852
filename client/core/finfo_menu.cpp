#include "finfo.h"

void Finfo::Lista_MouseUp(Qt::MouseButton, const QPoint&) {}

void Finfo::Lista_DblClick() {}

void Finfo::Delcontacto_Click() {}

QStringList Finfo::entradasMenu() const { return {}; }
