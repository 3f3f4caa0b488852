#pragma once

#include <QHostAddress>
#include <QString>

#include "guiones.h"
#include "puerta.h"

struct OpcionesServicio {
    QHostAddress direccion{QHostAddress::LocalHost};
    quint16 puerto = 8080;
    QString base;
    int hilos = 2;
    Puerta::Opciones puerta;
    guiones::Reglas reglas;
};

// Serves the directory until SIGTERM or SIGINT, then stops cleanly: it stops listening,
// lets each thread finish the request in hand and closes the database. Once every thread
// listens it prints one line on standard output, "Directorio escuchando en <address>".
// Returns the process exit code.
int servir(const OpcionesServicio& o);
