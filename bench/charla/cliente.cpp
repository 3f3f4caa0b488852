/*
 * Runs one client inside the bench process. The constructor writes parlanza.conf and the contact
 * list into a temporary folder and points the program-wide `power` state at it. `entrar` answers
 * the login window through the CajasPrueba hook, then runs Form_Load and waits for start-up; it
 * must come first, as every other method uses the Finfo it creates. `conectar` and `charla` select
 * a contact in the list and press the window's buttons; `esperarLlamada` polls the socket tied to
 * that contact's list item. Each wait gives up after `kEspera`, and failures are printed by
 * `fallo`.
 */
#include "cliente.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <cstdio>

#include "archivocontactos.h"
#include "fchat.h"
#include "finfo.h"
#include "lista.h"
#include "power.h"
#include "sock.h"

namespace {

constexpr int kEspera = 30000;  // ms: a step that takes longer has failed

bool fallo(const QString& texto) {
    std::fprintf(stderr, "%s\n", qPrintable(texto));
    return false;
}

}  // namespace

Cliente::Cliente(const QString& directorio, const QHostAddress& direccion, quint16 puerto,
                 const QStringList& contactos) {
    // Set first: `power::archivo` builds the settings path from it, and `leerAjustes` reads the
    // folder back.
    power::carpeta = carpeta_.path();
    QFile conf(power::archivo(kArchivoAjustes));
    if (conf.open(QIODevice::WriteOnly))
        conf.write(QStringLiteral("directorio=%1\npuerto=%2\ndireccion=%3\n")
                       .arg(directorio)
                       .arg(puerto)
                       .arg(direccion.toString())
                       .toUtf8());
    conf.close();
    power::ajustes = leerAjustes(power::carpeta);
    // Each contact's name is its nick, and its email is the nick with the example domain.
    for (const QString& c : contactos)
        contactos::agregar(power::carpeta, c, c, c + QStringLiteral("@parlanza.example"));
}

Cliente::~Cliente() = default;

bool Cliente::entrar(const QString& nick, const QString& clave) {
    cajas_.alMostrar = [&](QDialog& d) {
        d.findChild<QLineEdit*>("txt0")->setText(nick);
        d.findChild<QLineEdit*>("txt1")->setText(clave);
        QTest::mouseClick(d.findChild<QPushButton*>("Ok"), Qt::LeftButton);
    };
    finfo_ = std::make_unique<Finfo>();
    if (!finfo_->Form_Load()) return fallo(nick + ": no entró (" + cajas_.avisos.join(" / ") + ")");
    finfo_->show();
    // Start-up is over only when no start-up work is pending and the main window is shown again.
    const bool listo =
        QTest::qWaitFor([&] { return power::arrancando == 0 && finfo_->isVisible(); }, kEspera);
    if (!listo) return fallo(nick + ": el arranque no terminó");
    // A box shown during start-up counts as a failure even when start-up finished.
    if (!cajas_.avisos.isEmpty()) return fallo(nick + ": " + cajas_.avisos.join(" / "));
    return true;
}

void Cliente::seleccionar(const QString& nick) {
    finfo_->Lista->setCurrentItem(lista::item(*finfo_->Lista, finfo_->Encuentra(nick)));
}

Sock* Cliente::socket(const QString& nick) const {
    const QTreeWidgetItem* it = lista::item(*finfo_->Lista, finfo_->Encuentra(nick));
    // A missing item or an empty tag means no socket is tied to the contact; otherwise the tag
    // holds the socket's number.
    return it && !lista::tag(*it).isEmpty() ? finfo_->socket(lista::tag(*it).toInt()) : nullptr;
}

bool Cliente::esperarLlamada(const QString& nick) {
    const bool hecho = QTest::qWaitFor(
        [&] {
            const Sock* s = socket(nick);
            return s && s->State() == Sock::kConectado;
        },
        kEspera);
    // On timeout the message also lists the boxes shown so far.
    return hecho || fallo("sin conexión con " + nick + " " + cajas_.avisos.join(" / "));
}

bool Cliente::conectar(const QString& nick) {
    seleccionar(nick);
    finfo_->ChatConect_Click();
    return esperarLlamada(nick);
}

Fchat* Cliente::charla(const QString& nick) {
    seleccionar(nick);
    finfo_->ChatChat_Click();
    // The new chat window is found among Finfo's direct children by its title, which is the nick.
    for (Fchat* f : finfo_->findChildren<Fchat*>(Qt::FindDirectChildrenOnly))
        if (f->windowTitle() == nick) return f;
    fallo("no se abrió la charla con " + nick);
    return nullptr;
}
