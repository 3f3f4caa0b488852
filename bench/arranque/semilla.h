#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Accounts for the start-up benchmark, made through the directory's own scripts as any
// client makes them: each registration and each login costs the server an Argon2id hash,
// which is why the filled base is kept between runs (see arranque.cpp).
namespace semilla {

// One form post and the start of the reply it must get.
struct Paso {
    const char* ruta;
    QString cuerpo;
    QByteArray espera;
};

// Posts each chain's steps in order, many chains at once, to the directory at `base`.
// False, with the first bad step in `error`, when any reply is not the one expected.
bool correr(const QString& base, const QList<QList<Paso>>& cadenas, QString* error);

}  // namespace semilla
