// The postcard list of minipostal.pl: groups and postcards offered in the postcard window,
// and the address of each preview.

#include "postales.h"

#include "apoyo.h"
#include "direccion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
    const QString respuesta = texto(datos, largo);
    const QList<GrupoPostal> grupos = leerPostales(respuesta);

    CUMPLE(grupos.size() <= respuesta.count('-'));
    qsizetype total = 0;
    QString escrito;
    for (const GrupoPostal& g : grupos) {
        QStringList nombres{g.nombre};
        nombres += g.postales;
        for (const QString& n : nombres) {
            CUMPLE(!n.isEmpty() && n == n.trimmed());
            CUMPLE(!n.contains(':') && !n.contains('-'));
            total += n.size();
        }
        for (const QString& p : g.postales) comprobarDireccion(p, true);
        escrito += nombres.join(':') + ":-";
    }
    CUMPLE(total <= respuesta.size());
    // The list written again the way the directory writes it reads back the same.
    CUMPLE(leerPostales(escrito) == grupos);
    return 0;
}
