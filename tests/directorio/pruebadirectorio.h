#pragma once

#include <QObject>
#include <QTemporaryDir>
#include <memory>

#include "postgres.h"
#include "proceso.h"

// The directory server tested as its clients and its operator meet it: a real `directorio`
// process on 127.0.0.1 over SQLite, or over a PostgreSQL cluster of the test's own when
// DIRECTORIO_PRUEBA_BASE=postgres.
class PruebaDirectorio : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    // The scripts (test_guiones.cpp).
    void registroYLogin_data();
    void registroYLogin();
    void registroRechazado_data();
    void registroRechazado();
    void claveEquivocadaYFreno();
    void presencia();
    void busqueda_data();
    void busqueda();
    void busquedaLlena();

    // The operator's commands (test_administracion.cpp).
    void promociones();
    void postales();
    void ordenesRechazadas_data();
    void ordenesRechazadas();
    void bajaDeUsuario();
    void demo();

    // HTTP, processes and the log (test_http.cpp).
    void http_data();
    void http();
    void peticionesSeguidas();
    void peticionLenta();
    void dosProcesosUnaBase();
    void tls();
    void baseCaida();
    void bitacoraSinSecretos();
    void terminaLimpio();

private:
    // Registers an account and checks the server took it.
    void registrar(const QString& nick, const QString& paswd, const QString& nombres = "Nombre",
                   const QString& email = "correo@parlanza.example");

    QTemporaryDir carpeta_;
    ClusterPostgres postgres_;
    QString base_;  // the --base of every process
    ProcesoDirectorio servidor_;
    quint16 puerto_ = 0;
};
