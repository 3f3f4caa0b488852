#pragma once

#include <QHostAddress>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "cajasprueba.h"

class Fchat;
class Finfo;
class Sock;

// One whole client in this process, started the way `sock` starts: from a folder of its own
// holding parlanza.conf and usuarios.dat, its login window filled in and accepted as a user
// would, then the whole start-up against the directory. The client's state is program-wide,
// so a process holds one. Boxes are answered by CajasPrueba; every wait has a deadline.
class Cliente {
public:
    Cliente(const QString& directorio, const QHostAddress& direccion, quint16 puerto,
            const QStringList& contactos);
    ~Cliente();

    // False, with the reason on the error output, when the login or the start-up fails.
    bool entrar(const QString& nick, const QString& clave);
    // "&Conectar" on `nick`, then waits until the connection is made.
    bool conectar(const QString& nick);
    // Waits until `nick` has called and the call was taken.
    bool esperarLlamada(const QString& nick);
    // "&Chat" on `nick`: the chat window it opens.
    Fchat* charla(const QString& nick);
    // The socket tied to `nick`, if any.
    Sock* socket(const QString& nick) const;

    Finfo& finfo() { return *finfo_; }

private:
    void seleccionar(const QString& nick);

    QTemporaryDir carpeta_;
    CajasPrueba cajas_;
    std::unique_ptr<Finfo> finfo_;
};
