#include <QLabel>

#include "consulta.h"
#include "cuerpos.h"
#include "finfo.h"
#include "power.h"
#include "promociones.h"
#include "reloj.h"

void Finfo::cmdpubli_Click() {
    Reloj reloj;
    const auto r = perl->consultar(power::servidor, scripts::publicidad, cuerpos::promocion());
    // Nothing heard: the lines of the last fetch stay.
    if (r) promociones::leerPublicidad(*r, power::avisos);
}

void Finfo::cmdquorvex_Click() {
    Reloj reloj;
    const auto r = perl->consultar(power::servidor, scripts::quorvex, cuerpos::promocion());
    if (!r) return;
    quorvex->setText(promociones::leerBoletin(*r, power::mizona));
    quorvex->adjustSize();
}

void Finfo::pasoTickers() {
    // Minimized, the window is out of sight (in the tray, or nowhere to be seen): its tickers
    // wait where they are until it comes back.
    if (!(windowState() & Qt::WindowMinimized)) {
        const auto subida = promociones::pasoArriba(arribaPubli);
        if (subida.vuelta)
            publicidad->setText(power::avisos[promociones::azar(promociones::kAvisos)]);
        arribaPubli = subida.lugar;
        publicidad->move(publicidad->x(), arribaPubli / 15);  // twips to pixels at 96 dpi

        const auto paso = promociones::pasoIzquierda(quorvex->x(), quorvex->width());
        quorvex->move(paso.lugar, quorvex->y());
    }

    // The refresh goes on meanwhile: the chat windows show what it fetches. Nothing before
    // start-up has fetched once; and a refresh never queues behind another exchange of this
    // window: it comes on a later tick.
    const QDateTime ahora = promociones::ahora();
    if (promociones::vencido(ultimapubli, ahora, promociones::kRefresco) && !perl->ocupada()) {
        ultimapubli = ahora;  // under way: a tick nested in the waits must not start another
        cmdpubli_Click();
        cmdquorvex_Click();
        ultimapubli = promociones::ahora();
    }
}

void Finfo::tiempo_Timer() {
    pasoNotificacion();
    pasoTickers();
}
