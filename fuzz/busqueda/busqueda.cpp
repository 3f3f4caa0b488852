// The replies of the lookups busnick.pl and busip.pl: whether a user is on line, and at
// which address (or under which nick).

#include "apoyo.h"
#include "consulta.h"
#include "power.h"
#include "presencia.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
    const QString respuesta = texto(datos, largo);
    const int n = leerBusqueda(respuesta);

    CUMPLE(n >= 1 && n <= 15);
    // The negative answer and an empty one never read as on line.
    if (esError(respuesta) || respuesta.isEmpty()) CUMPLE(n == 1);
    if (n > 1) {
        // Field 2, the address or the nick, is a whole field of the reply.
        const QString& segundo = power::campos[2];
        CUMPLE(!segundo.contains(':'));
        CUMPLE((respuesta + ':').startsWith(power::campos[1] + ':' + segundo + ':'));
    } else {
        CUMPLE(!respuesta.contains(':') || respuesta.indexOf(':') >= respuesta.size() - 1);
    }
    return 0;
}
