// The directory's HTTP replies as the client reads them off the connection, whole or in
// part, with the connection open or closed after them.

#include "respuestahttp.h"

#include "apoyo.h"

namespace {

constexpr qsizetype kMaximo = 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
    const QByteArray todo = bytes(datos, largo);
    for (bool cerrada : {false, true}) {
        const http::Lectura r = http::leerRespuesta(todo, cerrada, kMaximo);
        CUMPLE(r.cuerpo.size() <= kMaximo);
        if (r.estado == http::Lectura::Mala) CUMPLE(r.codigo == 0 && r.cuerpo.isEmpty());
        if (r.estado != http::Lectura::Lista) CUMPLE(!r.seguir);
        // A closed connection carries nothing more, and a reply is never left waiting on it.
        if (cerrada) CUMPLE(!r.seguir && r.estado != http::Lectura::Falta);
        if (r.estado == http::Lectura::Lista) CUMPLE(r.codigo >= 200);
    }
    // A reply complete in the first half reads the same once the rest has arrived.
    const http::Lectura mitad = http::leerRespuesta(todo.left(todo.size() / 2), false, kMaximo);
    if (mitad.estado == http::Lectura::Lista) {
        const http::Lectura entera = http::leerRespuesta(todo, false, kMaximo);
        CUMPLE(entera.estado == http::Lectura::Lista);
        CUMPLE(entera.codigo == mitad.codigo && entera.cuerpo == mitad.cuerpo);
    }
    return 0;
}
