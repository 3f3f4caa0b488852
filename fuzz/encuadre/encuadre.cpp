// The directory's framing of the bytes of one connection. However the bytes are cut into
// reads, the outcome is the same, the requests handed over included: TCP may hand the bytes
// over in any pieces.
//
// Input: a byte giving the size of the reads (1..64), then the bytes of the connection.

#include "encuadre.h"

#include "apoyo.h"

namespace {

struct Fin {
    std::optional<Encuadre::Rechazo> rechazo;
    int completas;
    bool enCurso;
    QByteArray metodo;
    QByteArray ruta;
    QList<Encuadre::Peticion> peticiones;
};

Fin leer(QByteArrayView flujo, qsizetype trozo) {
    Encuadre e;
    std::optional<Encuadre::Rechazo> r;
    QList<Encuadre::Peticion> peticiones;
    while (!flujo.isEmpty() && !r) {
        const qsizetype n = qMin(trozo, flujo.size());
        r = e.alimentar(flujo.first(n));
        flujo = flujo.sliced(n);
        peticiones += e.tomar();
    }
    return {r, e.completas(), e.enCurso(), e.metodo(), e.ruta(), peticiones};
}

bool limpio(const QByteArray& b) {
    for (char c : b)
        if (uchar(c) <= 0x20 || uchar(c) >= 0x7f) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
    if (largo < 1) return 0;
    const qsizetype trozo = datos[0] % 64 + 1;
    const QByteArray flujo = bytes(datos + 1, largo - 1);

    const Fin entero = leer(flujo, qMax<qsizetype>(flujo.size(), 1));
    const Fin partido = leer(flujo, trozo);
    CUMPLE(entero.rechazo.has_value() == partido.rechazo.has_value());
    if (entero.rechazo) {
        CUMPLE(entero.rechazo->estado == partido.rechazo->estado);
        const int e = entero.rechazo->estado;
        CUMPLE(e == 400 || e == 405 || e == 411 || e == 413 || e == 431);
    } else {
        CUMPLE(entero.completas == partido.completas);
        CUMPLE(entero.enCurso == partido.enCurso);
    }
    CUMPLE(entero.metodo == partido.metodo && entero.ruta == partido.ruta);
    // Every request read whole is handed over once, with its body as sent.
    CUMPLE(entero.peticiones.size() == entero.completas);
    CUMPLE(partido.peticiones.size() == partido.completas);
    const qsizetype comunes = qMin(entero.peticiones.size(), partido.peticiones.size());
    for (qsizetype i = 0; i < comunes; ++i) {
        const Encuadre::Peticion& a = entero.peticiones[i];
        const Encuadre::Peticion& b = partido.peticiones[i];
        CUMPLE(a.metodo == b.metodo && a.ruta == b.ruta && a.cuerpo == b.cuerpo);
        CUMPLE(a.cuerpo.size() <= Encuadre::kCuerpo && flujo.contains(a.cuerpo));
    }
    // A request let through has a path the router can take as it stands.
    if (!entero.rechazo && !entero.ruta.isEmpty()) CUMPLE(limpio(entero.ruta));
    CUMPLE(entero.completas <= flujo.count('\n'));
    return 0;
}
