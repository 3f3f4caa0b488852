#include "finfo.h"
#include "sock.h"

int Finfo::NuevoSock() const { return 1; }

int Finfo::Buscatag(int) const { return 0; }

int Finfo::Encuentra(const QString&) const { return 0; }

Sock* Finfo::socket(int n) const { return ws_.value(n); }

Sock& Finfo::cargarSock(int n) {
    auto* s = new Sock(n, this);
    ws_.insert(n, s);
    return *s;
}

void Finfo::descargarSock(int n) { delete ws_.take(n); }

void Finfo::perdida(int) {}

void Finfo::ws_ConnectionRequest(int) {}

void Finfo::ws_DataArrival(int) {}

void Finfo::ChatConect_Click() {}

void Finfo::ChatMes_Click() {}

void Finfo::ChatChat_Click() {}
