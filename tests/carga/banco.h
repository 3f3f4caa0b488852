#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include "carga.h"
#include "proceso.h"

// What a load runs against: a `directorio` process on a fresh SQLite file holding the sample
// data of `directorio demo`, its sample accounts logged in and announced from 127.0.0.1, and
// the answers that stay the same whatever the load does.
struct Banco {
    // This process, and so the server it starts, gets the usual limit of 1024 open files,
    // whatever the machine allows: 500 connections must fit in it.
    bool montar(QString* error);
    QString archivo() const { return carpeta.filePath("carga.db"); }

    QTemporaryDir carpeta;
    ProcesoDirectorio servidor;
    QDate dia = QDate::currentDate();
    QList<Cuenta> cuentas;
    QList<Pregunta> fijas;
};

// Of process `pid`, from /proc: resident memory in KiB, and open files. 0 when unreadable.
qint64 memoriaKiB(qint64 pid);
int archivosAbiertos(qint64 pid);
