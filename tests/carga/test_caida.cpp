// The directory killed outright in the middle of a load, then started again on its file:
// the database opens whole and keeps every account whose registration was answered.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>
#include <csignal>

#include "banco.h"
#include "carga.h"

using namespace std::chrono_literals;

class PruebaCaida : public QObject {
    Q_OBJECT
private slots:
    void sigkill();
};

void PruebaCaida::sigkill() {
    Banco banco;
    QString error;
    // Every check below needs the server running with its demo accounts logged in.
    QVERIFY2(banco.montar(&error), qPrintable(error));
    // Registrations all along, so that some are being written when the blow comes.
    Carga carga(banco.servidor.puerto(), {500, 20, 60, 60s, {}}, banco.cuentas, banco.fijas,
                banco.dia);
    carga.empezar();
    // Waits up to 60 s for at least 20 answered registrations, so more are still being written
    // when the server dies.
    QTRY_VERIFY_WITH_TIMEOUT(carga.registradas().size() >= 20, 60000);
    const qint64 segundo = carga.segundos();
    // Called before the kill, so the requests cut off by it don't count. Zero failures then means
    // nothing failed before the kill.
    carga.caer();
    QCOMPARE(::kill(pid_t(banco.servidor.pid()), SIGKILL), 0);
    banco.servidor.detener();  // only reaps it
    // The load ends once every connection is idle. Requests cut off fail uncounted, either on
    // their closed connection or after the 15 s wait.
    QTRY_VERIFY_WITH_TIMEOUT(carga.terminada(), 20000);
    qInfo().noquote() << QStringLiteral(
                             "muerto a los %1 s con %2 peticiones bien contestadas, %3 fallidas; "
                             "%4 altas pedidas, %5 respondidas")
                             .arg(segundo)
                             .arg(carga.hechas())
                             .arg(carga.fallidas())
                             .arg(carga.altasPedidas())
                             .arg(carga.registradas().size());
    QVERIFY2(carga.fallidas() == 0, qPrintable(carga.muestras().join('\n')));

    ProcesoDirectorio otra;
    // A second server starting on the same file is the first sign the database survived.
    QVERIFY2(otra.arrancar(banco.archivo(), {}, &error), qPrintable(error));
    {
        // A separately named connection is opened inside a block, so db and q are gone before
        // removeDatabase drops the name.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "revision");
        db.setDatabaseName(banco.archivo());
        QVERIFY(db.open());
        QSqlQuery q(db);
        // SQLite's integrity check returns a single row reading "ok" when the file is sound.
        QVERIFY(q.exec("PRAGMA integrity_check") && q.next());
        QCOMPARE(q.value(0).toString(), QString("ok"));
    }
    QSqlDatabase::removeDatabase("revision");

    QList<Pregunta> ingresos;
    // Every demo account, and every account whose regnick was answered "Ok" before the kill, must
    // log in and get back its full record.
    for (const Cuenta& c : banco.cuentas + carga.registradas()) ingresos.append(ingreso(c));
    // Four connections and no duration: the logins go out as a queue, and the run ends when it is
    // drained.
    Carga comprobacion(otra.puerto(), {4, 0, 0, 0ms, ingresos}, {}, {}, banco.dia);
    QSignalSpy hecha(&comprobacion, &Carga::fin);
    comprobacion.empezar();
    QVERIFY(hecha.wait(60000));
    QVERIFY2(comprobacion.fallidas() == 0, qPrintable(comprobacion.muestras().join('\n')));
    // Each queued login got its answer, none lost.
    QCOMPARE(comprobacion.hechas(), ingresos.size());
    QCOMPARE(otra.detener(), 0);
}

QTEST_GUILESS_MAIN(PruebaCaida)
#include "test_caida.moc"
