#include <QtTest>

#include "cuerpos.h"
#include "pruebadirectorio.h"

void PruebaDirectorio::initTestCase() {
    QVERIFY(carpeta_.isValid());
    if (qEnvironmentVariable("DIRECTORIO_PRUEBA_BASE") == "postgres") {
        QString error;
        // A PostgreSQL that cannot start is a failure of this run, not a reason to skip it.
        if (!postgres_.arrancar(&error)) QFAIL(qPrintable("PostgreSQL no arranca: " + error));
        base_ = postgres_.url();
    } else {
        base_ = carpeta_.filePath("directorio.db");
    }
    QString error;
    // Short windows keep the slow-down and time-out tests quick.
    QVERIFY2(servidor_.arrancar(base_, {"--ventana", "5", "--espera", "2", "--hilos", "2"}, &error),
             qPrintable(error));
    puerto_ = servidor_.puerto();
}

void PruebaDirectorio::registrar(const QString& nick, const QString& paswd, const QString& nombres,
                                 const QString& email) {
    const auto r = post(puerto_, scripts::regnick,
                        cuerpos::regnick(nick, nombres, email, "555", "Lima", "Perú", paswd));
    QCOMPARE(r.estado, 200);
    QCOMPARE(r.cuerpo, QByteArray("Ok"));
}

QTEST_GUILESS_MAIN(PruebaDirectorio)
