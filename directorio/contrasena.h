#pragma once

#include <QByteArray>

// Passwords are kept only as Argon2id hashes (libsodium's string form, which carries its
// own salt and cost). Neither the password nor its hash is ever logged.
namespace contrasena {

// Must run once before any other call; false when libsodium cannot start.
bool iniciar();

// The hash to store; empty when the hashing could not get its memory.
QByteArray hash(const QByteArray& clave);

bool verificar(const QByteArray& hash, const QByteArray& clave);

// Spends the time of a verification for a nick that does not exist, so that a reply's delay
// does not tell which nicks are registered.
void gastar(const QByteArray& clave);

}  // namespace contrasena
