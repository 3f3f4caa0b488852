// Separa2 over any reply of devuelve.pl: the caller's record that decides whether a call is
// taken and what the caller details window shows.

#include "apoyo.h"
#include "power.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
    const QString respuesta = texto(datos, largo);
    // Whatever an earlier caller left must be gone.
    power::datos = QStringList(16, QStringLiteral("anterior"));
    const int n = power::Separa2(respuesta, ':');

    CUMPLE(power::datos.size() == 16);
    CUMPLE(n >= 0 && n <= 15);
    for (int i = 0; i < power::datos.size(); ++i) {
        const QString& campo = power::datos[i];
        CUMPLE(!campo.contains(':') && !campo.contains('\n'));
        if (i == 0 || i > n) CUMPLE(campo.isEmpty());
    }
    // The fields are the start of the first line, in order.
    CUMPLE(respuesta.section('\n', 0, 0).startsWith(cerrados(power::datos, n, ':')));
    return 0;
}
