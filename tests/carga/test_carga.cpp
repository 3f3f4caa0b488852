// The directory under 500 connections for a minute: every request answered as it must be,
// every account registered meanwhile able to log in afterwards, and its memory flat.
#include <QtTest>
#include <limits>

#include "banco.h"
#include "carga.h"

using namespace std::chrono_literals;

#if defined(__SANITIZE_ADDRESS__)
#define CON_ASAN
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CON_ASAN
#endif
#endif

namespace {

constexpr int kConexiones = 500;
// Each registration costs the server two password hashes (regnick and valida), the only
// slow requests it has; this many keeps them well within what two busy cores can hash.
constexpr int kAltas = 60;

// Resident memory is read four times a second. A password hash holds 19 MiB while it runs
// and gives them back, so single readings jump by that much; the least reading of each ten
// seconds is the server's resting size. Memory is flat when the resting size of the last ten
// seconds is within 4 MiB (about a tenth of it) of that of the ten seconds after the warm-up.
// Over the 40 s between the two, a leak of 64 bytes a request passes that at the 2,000
// requests a second an optimised build answers on two shared cores, one of 128 bytes at the
// 1,000 of a debug build.
constexpr qint64 kCrecimientoKiB = 4 * 1024;

struct Muestra {
    qint64 segundo;
    qint64 kib;
};

// The least reading of each ten seconds, in order.
QList<qint64> enReposo(const QList<Muestra>& muestras) {
    QList<qint64> r;
    for (const Muestra& m : muestras) {
        const qsizetype i = m.segundo / 10;
        if (i >= r.size()) r.resize(i + 1, std::numeric_limits<qint64>::max());
        r[i] = std::min(r[i], m.kib);
    }
    return r;
}

}  // namespace

class PruebaCarga : public QObject {
    Q_OBJECT
private slots:
    void sostenida();
};

void PruebaCarga::sostenida() {
    Banco banco;
    QString error;
    QVERIFY2(banco.montar(&error), qPrintable(error));
    const qint64 pid = banco.servidor.pid();
    Carga carga(banco.servidor.puerto(), {kConexiones, 20, kAltas, 60s, {}}, banco.cuentas,
                banco.fijas, banco.dia);
    QList<Muestra> memoria;
    int archivos = 0;
    QTimer muestreo;
    connect(&muestreo, &QTimer::timeout, this, [&] {
        if (carga.terminada()) return;
        memoria.append({carga.segundos(), memoriaKiB(pid)});
        archivos = std::max(archivos, archivosAbiertos(pid));
    });
    QSignalSpy fin(&carga, &Carga::fin);
    muestreo.start(250);
    carga.empezar();
    QVERIFY(fin.wait(90000));
    muestreo.stop();

    const QList<qint64> reposo = enReposo(memoria);
    QStringList curva;
    for (qsizetype i = 0; i < reposo.size(); ++i)
        curva << QStringLiteral("%1-%2 s %3 MiB")
                     .arg(i * 10)
                     .arg(i * 10 + 10)
                     .arg(reposo[i] / 1024.0, 0, 'f', 1);
    qInfo().noquote() << QStringLiteral(
                             "%1 peticiones bien contestadas, %2 fallidas; latencia p50 %3 ms, "
                             "p99 %4 ms, máxima %5 ms; %6 conexiones abiertas a la vez como "
                             "mínimo, %7 archivos abiertos en el servidor como máximo")
                             .arg(carga.hechas())
                             .arg(carga.fallidas())
                             .arg(carga.latenciaMs(0.5))
                             .arg(carga.latenciaMs(0.99))
                             .arg(carga.latenciaMs(1))
                             .arg(carga.abiertasMinimo())
                             .arg(archivos);
    for (auto it = carga.porGuion().begin(); it != carga.porGuion().end(); ++it)
        qInfo().noquote() << "  " << it.key() << it.value();
    qInfo().noquote() << "memoria en reposo:" << curva.join(", ");
    for (auto it = carga.motivos().begin(); it != carga.motivos().end(); ++it)
        qInfo().noquote() << "  fallo" << it.key() << it.value();

    QVERIFY2(carga.fallidas() == 0, qPrintable(carga.muestras().join('\n')));
    QCOMPARE(carga.porGuion().size(), 10);
    QCOMPARE(carga.abiertasMinimo(), kConexiones);
    QCOMPARE(carga.atendidas(), kConexiones);
    QCOMPARE(carga.registradas().size(), kAltas);
    QVERIFY(reposo.size() >= 6);
#ifdef CON_ASAN
    // AddressSanitizer keeps freed memory aside, up to a quarter of a gigabyte.
    qInfo("memoria sin cota bajo AddressSanitizer");
#else
    QVERIFY2(reposo[5] - reposo[1] <= kCrecimientoKiB, qPrintable(curva.join(", ")));
#endif

    QList<Pregunta> ingresos;
    for (const Cuenta& c : carga.registradas()) ingresos.append(ingreso(c));
    Carga comprobacion(banco.servidor.puerto(), {4, 0, 0, 0ms, ingresos}, {}, {}, banco.dia);
    QSignalSpy hecha(&comprobacion, &Carga::fin);
    comprobacion.empezar();
    QVERIFY(hecha.wait(60000));
    QVERIFY2(comprobacion.fallidas() == 0, qPrintable(comprobacion.muestras().join('\n')));
    QCOMPARE(comprobacion.hechas(), kAltas);
    QCOMPARE(banco.servidor.detener(), 0);
}

QTEST_GUILESS_MAIN(PruebaCarga)
#include "test_carga.moc"
