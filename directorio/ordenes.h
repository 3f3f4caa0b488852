#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The command line: `directorio ORDEN [argumentos] [--opcion valor]...`; `directorio ayuda`
// tells the whole of it.
namespace ordenes {

struct Linea {
    QString orden;
    QStringList argumentos;
    QHash<QString, QString> opciones;  // without the leading "--"
    QString error;                     // for the operator, in Spanish; empty when fine
};

// Every option takes a value, given as "--nombre valor" or "--nombre=valor".
Linea leer(const QStringList& argumentos);

// Runs a command line (without the program name) and returns the exit code: 0 done,
// 1 failed, 2 misused.
int ejecutar(const QStringList& argumentos);

QString ayuda();

}  // namespace ordenes
