#include "presencia.h"

#include <QLabel>
#include <QTreeWidget>

#include "consulta.h"
#include "cuerpos.h"
#include "finfo.h"
#include "lista.h"
#include "power.h"
#include "reloj.h"

namespace {

// The splash status line, when the splash is up; presence runs without one too. No forced
// repaint: the wait for each reply paints the line anyway, and a forced one per text cost a
// full paint and flush twice per contact at start-up.
void estado(const QPointer<QWidget>& intro, const QString& texto) {
    QLabel* say = intro ? intro->findChild<QLabel*>(QStringLiteral("say1")) : nullptr;
    if (say) say->setText(texto);
}

// A failed exchange reads as an empty reply: the server did not know the nick or address.
QString respuesta(Consulta& perl, const char* ruta, const QString& cuerpo) {
    return perl.consultar(power::servidor, QString::fromLatin1(ruta), cuerpo).value_or(QString());
}

}  // namespace

int leerBusqueda(const QString& respuesta) { return power::Dividir(respuesta + ':', ':'); }

void Finfo::cmdlogin_Click() {
    estado(intro, QStringLiteral("Buscando Servidor"));
    {
        Reloj reloj;
        // Whatever the answer, "Error" included, the client goes on: there is nothing to retry.
        respuesta(*perl, scripts::addnick,
                  cuerpos::addnick(power::minick, power::ajustes.direccionAnunciada()));
    }
    estado(intro, QStringLiteral("Servidor Ok"));
}

void Finfo::ok_Click() {
    Reloj reloj;
    const int total = Lista->topLevelItemCount();
    for (int i = 1; i <= total; ++i) {
        QTreeWidgetItem* it = lista::item(*Lista, i);
        if (!it) break;  // the list shrank while we waited
        const QString nick = it->text(0);
        estado(intro, "Buscando usuario " + nick);
        const QString r = respuesta(*perl, scripts::busnick, cuerpos::conFecha(nick));
        if (leerBusqueda(r) > 1) {
            it->setText(3, power::campos[2]);
            lista::setAtenuado(*it, false);
            estado(intro, QStringLiteral("Usuario Ok"));
        } else {
            lista::setAtenuado(*it, true);
            estado(intro, QStringLiteral("Usuario No conectado"));
        }
    }
    estado(intro, QStringLiteral("Por favor espere..."));
}

int Finfo::buscanick(const QString& nick) {
    Reloj reloj;
    return leerBusqueda(respuesta(*perl, scripts::busnick, cuerpos::conFecha(nick)));
}

QString Finfo::llaman(const QString& ip) {
    const QString r = respuesta(*perl, scripts::busip, cuerpos::conFecha(ip));
    return leerBusqueda(r) >= 2 ? power::campos[2] : QString();
}

QString Finfo::quienes(const QString& nick) {
    Reloj reloj;
    return respuesta(*perl, scripts::devuelve, cuerpos::conFecha(nick));
}
