#include <QTreeWidget>

#include "finfo.h"
#include "lista.h"
#include "sock.h"

// Socket pool. Element 0 of `ws` is the listener (`escucha`); peer sockets take the indices
// from 1 on, the lowest free one first. A contact is tied to its socket by keeping the
// index, as decimal text, in its list item's tag; that tag is how senders find the socket
// of a contact and how the receiver finds the contact of a socket.

int Finfo::NuevoSock() const {
    int n = 1;
    while (ws_.contains(n)) ++n;
    return n;
}

int Finfo::Buscatag(int ntag) const {
    const QString clave = QString::number(ntag);
    const int total = Lista->topLevelItemCount();
    for (int i = 1; i <= total; ++i)
        if (lista::tag(*lista::item(*Lista, i)) == clave) return i;
    return 0;
}

int Finfo::Encuentra(const QString& cnick) const {
    const int total = Lista->topLevelItemCount();
    for (int i = 1; i <= total; ++i)
        if (lista::item(*Lista, i)->text(0) == cnick) return i;
    return 0;
}

Sock* Finfo::socket(int n) const { return ws_.value(n); }

Sock& Finfo::cargarSock(int n) {
    descargarSock(n);
    auto* s = new Sock(n, this);
    connect(s, &Sock::DataArrival, this, &Finfo::ws_DataArrival);
    ws_.insert(n, s);
    return *s;
}

void Finfo::descargarSock(int n) {
    Sock* s = ws_.take(n);
    if (!s) return;
    s->disconnect(this);
    s->Close();
    // A handler further up the stack may still be inside this socket's signal.
    s->deleteLater();
}

void Finfo::perdida(int n) {
    descargarSock(n);
    // The contact may have been removed or tied to a newer socket meanwhile: then only the
    // socket goes.
    if (QTreeWidgetItem* it = lista::item(*Lista, Buscatag(n))) {
        lista::setAtenuado(*it, true);
        lista::setTag(*it, QString());
    }
}

void Finfo::ws_ConnectionRequest(int) {}

void Finfo::ws_DataArrival(int) {}

void Finfo::ChatConect_Click() {}

void Finfo::ChatMes_Click() {}

void Finfo::ChatChat_Click() {}
