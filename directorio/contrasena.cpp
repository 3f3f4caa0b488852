#include "contrasena.h"

#include <sodium.h>

#include <mutex>

namespace contrasena {

namespace {
// The widely advised floor for Argon2id (19 MiB, two passes): about a tenth of a second
// here, which a server thread can spend on a login without stalling the others for long.
constexpr unsigned long long kPasadas = 2;
constexpr size_t kMemoria = 19u * 1024 * 1024;
}  // namespace

bool iniciar() { return sodium_init() >= 0; }

QByteArray hash(const QByteArray& clave) {
    char salida[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(salida, clave.constData(),
                              static_cast<unsigned long long>(clave.size()), kPasadas, kMemoria,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    return QByteArray(salida);
}

bool verificar(const QByteArray& hash, const QByteArray& clave) {
    return crypto_pwhash_str_verify(hash.constData(), clave.constData(),
                                    static_cast<unsigned long long>(clave.size())) == 0;
}

void gastar(const QByteArray& clave) {
    static QByteArray falso;
    static std::once_flag hecho;
    std::call_once(hecho, [] {
        char azar[16];
        randombytes_buf(azar, sizeof azar);
        falso = hash(QByteArray(azar, sizeof azar).toHex());
    });
    verificar(falso, clave);
}

}  // namespace contrasena
