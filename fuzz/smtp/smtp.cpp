// The mail relay's replies, as the client takes them off what has arrived. However the
// bytes are cut into reads, the same replies come out, and every reply taken consumes what
// it was made of.
//
// Input: a byte giving the size of the reads (1..64), then what the relay sends.

#include <QList>

#include "apoyo.h"
#include "correo.h"

namespace {

QList<int> respuestas(QByteArrayView flujo, qsizetype trozo) {
    QList<int> codigos;
    QByteArray pendiente;
    while (!flujo.isEmpty()) {
        const qsizetype n = qMin(trozo, flujo.size());
        pendiente += flujo.first(n);
        flujo = flujo.sliced(n);
        while (true) {
            const QByteArray antes = pendiente;
            const std::optional<int> codigo = correo::tomarRespuesta(pendiente);
            if (!codigo) {
                CUMPLE(pendiente == antes);
                break;
            }
            CUMPLE(*codigo >= 0 && *codigo <= 999);
            CUMPLE(pendiente.size() < antes.size() && antes.endsWith(pendiente));
            codigos << *codigo;
        }
    }
    return codigos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
    if (largo < 1) return 0;
    const qsizetype trozo = datos[0] % 64 + 1;
    const QByteArray flujo = bytes(datos + 1, largo - 1);
    const QList<int> enteras = respuestas(flujo, qMax<qsizetype>(flujo.size(), 1));
    CUMPLE(enteras.size() <= flujo.count('\n'));
    CUMPLE(respuestas(flujo, trozo) == enteras);
    return 0;
}
