/*
 * Reads the two promotion replies and gives the tickers their timing and their steps; every
 * function here depends only on its arguments except `azar`.
 */
#include "promociones.h"

#include <QRandomGenerator>

#include "campos.h"

namespace promociones {

int leerPublicidad(const QString& respuesta, QStringList& avisos) {
    QStringList lineas = tabla(kAvisos);
    const int n = Separar(respuesta + QStringLiteral("\r\n"), '\n', lineas);
    // Only the n slots the split filled are copied, which is why later slots keep their old lines.
    for (int i = 1; i <= n; ++i) avisos[i] = lineas[i];
    return n;
}

QString leerBoletin(const QString& respuesta, const QString& zona) {
    QStringList c = tabla(5);
    // Only the text before the first CR is split, so anything after the first line is ignored.
    const int n = SepararPrimeraLinea(respuesta.section('\r', 0, 0), ':', c);
    const QString& destino = c[1];
    if (n < 1 || destino.isEmpty() || (destino != zona && destino != QStringLiteral("todos")))
        return QStringLiteral("Gracias por usar Parlanza");
    return c[2];
}

bool vencido(const QDateTime& desde, const QDateTime& ahora, qint64 segundos) {
    return desde.isValid() && desde.secsTo(ahora) >= segundos;
}

// The upper bound is exclusive, hence n + 1.
int azar(int n) { return QRandomGenerator::global()->bounded(1, n + 1); }

Paso pasoIzquierda(int izquierda, int ancho) {
    --izquierda;
    // Width 100: a left edge of -99 steps to -100, which is past, so the label restarts at 100.
    if (izquierda <= -ancho) return {ancho, true};
    return {izquierda, false};
}

Paso pasoArriba(int arriba) {
    // From 840 the label reaches 830, 820 and so on; at -860 or above it wraps to 840 - 10 = 830.
    const bool vuelta = arriba <= kArriba;
    return {(vuelta ? kAbajo : arriba) - kSubida, vuelta};
}

}  // namespace promociones
