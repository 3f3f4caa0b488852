// A text from a peer that may be a postcard offer: whether it is one, the picture it names
// and the message shown with it.

#include "apoyo.h"
#include "direccion.h"
#include "postales.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
    const QString recibido = texto(datos, largo);
    const std::optional<QString> carga = ofertaPostal(recibido);

    CUMPLE(carga.has_value() == recibido.contains(QStringLiteral("<p>")));
    if (!carga) return 0;
    CUMPLE(carga->size() < recibido.size() && recibido.endsWith(*carga));

    const Postal postal = leerPostal(*carga);
    CUMPLE(!postal.nombre.contains(':'));
    if (postal.nombre.isEmpty())
        CUMPLE(postal.texto == *carga || ':' + postal.texto == *carga);
    else
        CUMPLE(postal.nombre + ':' + postal.texto == *carga);
    if (!postal.nombre.isEmpty()) comprobarDireccion(postal.nombre, false);
    return 0;
}
