// The search reply of encuentra.pl: the users listed in the search window.

#include "apoyo.h"
#include "fuser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
    const QString respuesta = texto(datos, largo);
    const QList<Usuario> usuarios = leerUsuarios(respuesta);

    CUMPLE(usuarios.size() <= respuesta.count('^'));
    qsizetype total = 0;
    QString escrito;
    for (const Usuario& u : usuarios) {
        for (const QString* campo : {&u.nick, &u.nombres, &u.email}) {
            CUMPLE(!campo->contains(':') && !campo->contains('^'));
            total += campo->size();
        }
        escrito += u.nick + ':' + u.nombres + ':' + u.email + ":^";
    }
    CUMPLE(total <= respuesta.size());
    // The list written again the way the directory writes it reads back the same.
    CUMPLE(leerUsuarios(escrito) == usuarios);
    return 0;
}
