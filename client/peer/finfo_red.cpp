#include <QLabel>
#include <QTreeWidget>

#include "archivocontactos.h"
#include "cajas.h"
#include "fchat.h"
#include "fguest.h"
#include "finfo.h"
#include "lista.h"
#include "postales.h"
#include "power.h"
#include "sock.h"

// The peer wire. Each client listens on the configured port (75 unless set otherwise) and
// calls others from any local port. Both sides send bare texts in Windows-1252, one byte per
// character, with no greeting, framing, terminator or acknowledgement, and neither side
// ever says who it is: whatever arrives on socket n is from the contact whose tag is n.
//
//   text message    the text itself (a chat line or a one-off message)
//   postcard offer  "<p>" postcard-name ":" message
//
// Senders keep the two apart: a chat line never holds "<" or ">", a one-off message is
// refused when it holds "<p>". Two texts sent close together may come in as one read, and
// one text in several reads; each read is handled as one text.
//
// Socket pool. Element 0 of `ws` is the listener (`escucha`); peer sockets take the indices
// from 1 on, the lowest free one first. A contact is tied to its socket by keeping the
// index, as decimal text, in its list item's tag; that tag is how senders find the socket
// of a contact and how the receiver finds the contact of a socket.

namespace {

// A flood of text must not stall the status line; the label is one short line anyway.
constexpr int kLargoEstado = 200;
// What waits in `entrante` for a window to open keeps only this many of the last
// characters, so a peer that floods a contact without an open chat cannot eat the memory.
constexpr qsizetype kLargoEntrante = 1 << 20;

const QString kProblema = QStringLiteral("Hubo un problema con la conexión reintente más tarde");

}  // namespace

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

void Finfo::ws_ConnectionRequest(int requestID) {
    // Calls during start-up are not taken; closing them tells the caller at once instead of
    // leaving it talking to nobody.
    if (power::arrancando == 1) {
        escucha->Rechazar(requestID);
        return;
    }
    power::alerta = 0;
    power::sonido = power::archivo(QStringLiteral("llaman.wav"));
    const QString nick = llaman(escucha->RemoteHostIP(requestID));
    say->setText(nick + QStringLiteral("Esta tratando de ubicarlo"));
    say->repaint();

    if (QTreeWidgetItem* it = lista::item(*Lista, Encuentra(nick))) {
        const int n = NuevoSock();
        escucha->Accept(requestID, cargarSock(n));
        lista::setAtenuado(*it, false);
        lista::setTag(*it, QString::number(n));
        say->clear();
        say->repaint();
        return;
    }

    if (!cajas().pregunta(nick +
                          QStringLiteral(" Está tratando de contactarle pero no es uno de sus "
                                         "contactos\r\nDesea más información"))) {
        escucha->Rechazar(requestID);
        return;
    }
    power::Separa2(quienes(nick), ':');
    const QString d1 = power::datos[1], d2 = power::datos[2], d3 = power::datos[3];
    if (d1.isEmpty() || !contactos::valoresValidos(d1, d2, d3)) {
        escucha->Rechazar(requestID);
        cajas().aviso(
            QStringLiteral("No se encontraron los datos de quien llama; "
                           "no se aceptó la llamada."));
        return;
    }
    {
        Fguest ventana(this);
        cajas().modal(ventana);
    }
    if (!cajas().pregunta(QStringLiteral("Desea agregarlo a su lista de contactos"))) {
        escucha->Rechazar(requestID);
        return;
    }
    // A nested call may have filled `datos` anew while the boxes were open; the user agreed
    // to the caller shown, so that is who is added.
    if (!contactos::agregar(power::carpeta, d1, d2, d3)) {
        escucha->Rechazar(requestID);
        cajas().aviso("No se pudo guardar a " + d1 +
                      QStringLiteral(" en el archivo de contactos; no se aceptó la llamada."));
        return;
    }
    const int n = NuevoSock();
    escucha->Accept(requestID, cargarSock(n));
    QTreeWidgetItem* it = lista::agregar(*Lista, d1, d2, d3, lista::imagenNueva(*Lista), false);
    lista::setTag(*it, QString::number(n));
}

void Finfo::ws_DataArrival(int index) {
    Sock* s = socket(index);
    if (index == 0 || !s) return;
    power::alerta = 1;
    power::sonido = power::archivo(QStringLiteral("mensaje.wav"));
    const QString texto = s->GetData();
    // A socket tied to no contact (removed, or replaced by a newer call) has its text
    // dropped.
    const QTreeWidgetItem* it = lista::item(*Lista, Buscatag(index));
    if (!it) return;
    const QString nick = it->text(0);

    if (const std::optional<QString> carga = ofertaPostal(texto)) {
        if (!cajas().pregunta(nick +
                              QStringLiteral(" Le está enviando una postal\r\nDesea Recibirla")))
            return;
        power::postal = *carga;
        mostrarPostal();
        return;
    }

    // A line not yet taken by its window is kept, not overwritten by the next one.
    const QString prefijo = nick + ':';
    if (power::entrante.startsWith(prefijo))
        power::entrante += texto;
    else
        power::entrante = prefijo + texto;
    if (power::entrante.size() > kLargoEntrante)
        power::entrante = prefijo + power::entrante.right(kLargoEntrante);
    say->setText((nick + QStringLiteral(" escribe: ") + texto).left(kLargoEstado));
    // The open window takes the line now; waiting for its timer would let the next read
    // overwrite this one.
    for (Fchat* f : findChildren<Fchat*>(Qt::FindDirectChildrenOnly))
        if (f->windowTitle() == nick) f->tomarEntrante();
}

void Finfo::ChatConect_Click() {
    const QTreeWidgetItem* sel = lista::seleccionado(*Lista);
    if (!sel) return;
    const QString nick = sel->text(0);
    const int r = buscanick(nick);
    // The list may have changed during the wait: act on this contact, wherever it stands now.
    QTreeWidgetItem* it = lista::item(*Lista, Encuentra(nick));
    if (!it) return;
    if (r <= 1) {
        lista::setAtenuado(*it, true);
        cajas().aviso("Parece que " + nick + QStringLiteral(" No está en línea"));
        return;
    }
    const QString ip = power::campos[2];
    it->setText(3, ip);
    lista::setAtenuado(*it, false);
    const int n = NuevoSock();
    cargarSock(n).Connect(ip, power::ajustes.puerto, power::ajustes.direccion);
    // Tied at once; whether the connection is made shows at the first send.
    lista::setTag(*it, QString::number(n));
}

void Finfo::ChatMes_Click() {
    const QString m = cajas().entrada(QStringLiteral("Mensaje")).trimmed();
    if (m.contains(QStringLiteral("<p>"))) {
        cajas().aviso(QStringLiteral("Su mensaje no es válido trate de nuevo"));
        return;
    }
    if (m.isEmpty()) return;
    QTreeWidgetItem* it = lista::seleccionado(*Lista);
    if (!it || lista::tag(*it).isEmpty()) return;
    const int n = lista::tag(*it).toInt();
    Sock* s = socket(n);
    if (!s) {
        // The tag names a socket that is gone: say so, then tidy up as for a lost line.
        cajas().aviso(kProblema);
    } else if (s->State() == Sock::kConectado) {
        if (!s->SendData(m)) cajas().aviso(kProblema);
        return;
    }
    perdida(n);
    cajas().aviso(QStringLiteral("Se perdió la conexión"));
}

void Finfo::ChatChat_Click() {
    const QTreeWidgetItem* it = lista::seleccionado(*Lista);
    if (!it || lista::tag(*it).isEmpty()) return;
    const QString nick = it->text(0);
    // One window per contact; an open one is left where it is.
    for (const Fchat* f : findChildren<Fchat*>(Qt::FindDirectChildrenOnly))
        if (f->windowTitle() == nick) return;
    power::chattag = lista::tag(*it).toInt();
    auto* ventana = new Fchat(*this, power::chattag, nick);
    ventana->show();
}
