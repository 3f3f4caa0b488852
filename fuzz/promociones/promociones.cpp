// The promotions: the advertising lines of publicidad.pl and the bulletin of quorvex.pl
// for the user's city.
//
// Input: a byte giving the length of the city (0..15), the city, then the reply.

#include "promociones.h"

#include "apoyo.h"
#include "consulta.h"

using promociones::kAvisos;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
    if (largo < 1) return 0;
    const size_t lz = qMin<size_t>(datos[0] % 16, largo - 1);
    const QString zona = texto(datos + 1, lz);
    const QString respuesta = texto(datos + 1 + lz, largo - 1 - lz);

    QStringList avisos(kAvisos + 1);
    for (int i = 0; i <= kAvisos; ++i) avisos[i] = QStringLiteral("\n%1").arg(i);
    const QStringList antes = avisos;
    const int n = promociones::leerPublicidad(respuesta, avisos);
    CUMPLE(n >= 1 && n <= kAvisos);
    CUMPLE(avisos.size() == kAvisos + 1 && avisos[0] == antes[0]);
    for (int i = n + 1; i <= kAvisos; ++i) CUMPLE(avisos[i] == antes[i]);
    for (int i = 1; i <= n; ++i) CUMPLE(!avisos[i].contains('\n'));
    // The lines are the reply's, in order, from its start.
    CUMPLE((respuesta + "\r\n").startsWith(cerrados(avisos, n, '\n')));
    if (n < kAvisos) CUMPLE(n == (respuesta + "\r\n").count('\n'));

    const QString gracias = QStringLiteral("Gracias por usar Parlanza");
    const QString boletin = promociones::leerBoletin(respuesta, zona);
    if (esError(respuesta) || respuesta.isEmpty()) CUMPLE(boletin == gracias);
    if (boletin != gracias) {
        // The text of a bulletin is a field of the first line, addressed to this user.
        CUMPLE(!boletin.contains(':') && !boletin.contains('\n') && !boletin.contains('\r'));
        const QString primera = respuesta.section('\n', 0, 0).section('\r', 0, 0);
        const QString destino = primera.section(':', 0, 0);
        CUMPLE(!destino.isEmpty() && (destino == zona || destino == "todos"));
        CUMPLE(primera.startsWith(destino + ':' + boletin));
    }
    return 0;
}
