#include "finfo.h"

#include <QApplication>

void Finfo::PonerIcono() {}

void Finfo::QuitarIcono() {}

void Finfo::ArcRes_Click() {}

void Finfo::ArcSal_Click() { QApplication::quit(); }

void Finfo::bandeja_Activated(QSystemTrayIcon::ActivationReason) {}

void Finfo::pasoNotificacion() {}

void Finfo::Form_Resize() {}
