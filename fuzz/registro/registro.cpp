// The login reply of valida.pl, the user's record: its six fields become the configuration
// line that start-up reads back with Dividir.

#include "apoyo.h"
#include "consulta.h"
#include "flogin.h"
#include "power.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
    const QString respuesta = texto(datos, largo);
    const QStringList registro = leerRegistro(respuesta);

    CUMPLE(registro.size() == 6);
    qsizetype total = 0;
    for (const QString& campo : registro) {
        CUMPLE(!campo.contains(':'));
        total += campo.size() + 1;
    }
    CUMPLE(total <= respuesta.size() + 6);
    // The fields that are there come first in the reply, in order.
    int n = 6;
    while (n > 0 && registro[n - 1].isEmpty()) --n;
    CUMPLE(respuesta.startsWith(registro.mid(0, n).join(':')));
    if (esError(respuesta)) CUMPLE(registro == QStringList(6));

    // The configuration line as written, read back the way start-up reads it: each field
    // in its place, a missing one empty.
    const QString linea = registro.join(':') + ':';
    const int leidos = power::Dividir(linea, ':');
    for (int i = 1; i <= 6; ++i)
        CUMPLE((i <= leidos ? power::campos[i] : QString()) == registro[i - 1]);
    return 0;
}
