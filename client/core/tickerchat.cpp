/*
 * `rotulos_` holds the ten advertising lines in slots 1..10 and the bulletin in slot 11. `copiar`
 * refreshes it, `mostrar` puts one slot on the label at random, and `inicio_` marks the last copy.
 */
#include "tickerchat.h"

#include <QLabel>

#include "power.h"
#include "promociones.h"

void TickerChat::preparar(const QDateTime& ahora) {
    // Once `inicio_` is set, later calls do nothing.
    if (inicio_.isValid()) return;
    inicio_ = ahora;
    copiar();
    mostrar();
}

void TickerChat::mover(const QDateTime& ahora) {
    if (!(rotulo_.window()->windowState() & Qt::WindowMinimized)) {
        const auto paso = promociones::pasoIzquierda(rotulo_.x(), rotulo_.width());
        rotulo_.move(paso.lugar, rotulo_.y());
        if (paso.vuelta) mostrar();
    }
    // While `inicio_` is unset `vencido` is false, so nothing is copied before preparar.
    if (promociones::vencido(inicio_, ahora, promociones::kRenovacion)) {
        copiar();
        inicio_ = ahora;
    }
}

void TickerChat::copiar() {
    for (int i = 1; i <= promociones::kAvisos; ++i) rotulos_[i] = power::avisos[i];
    rotulos_[kRotulos] = boletin_.text();
}

void TickerChat::mostrar() {
    // `azar(11)` gives 1..11, so the bulletin turns up as often as any single line.
    rotulo_.setText(rotulos_[promociones::azar(kRotulos)]);
    rotulo_.adjustSize();
}
