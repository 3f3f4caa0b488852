/*
 * Checks the on-disk formats: the colon-separated record written by escribirConfiguracion and read
 * by leerConfiguracion, the validator for its fields, and the settings file that leerAjustes turns
 * into Ajustes. Each test works in its own QTemporaryDir. Raw bytes are written with
 * escribirArchivo and read back with leerArchivo, so encoding and line endings are compared
 * exactly. The record is also passed to Separar to show the fields come back in order.
 */
#include <QTemporaryDir>
#include <QtTest>

#include "archivoprueba.h"

#include "ajustes.h"
#include "campos.h"
#include "configuracion.h"

class TestArchivos : public QObject {
    Q_OBJECT
private slots:
    void losDosEscritoresLeenIgual();
    void configuracionReemplazadaYAusente();
    void valoresDeRegistro();
    void ajustesPorDefecto();
    void ajustesLeidos_data();
    void ajustesLeidos();

};

void TestArchivos::losDosEscritoresLeenIgual() {
    const QStringList registro{"pepe", "José Peña", "pepe@x.example", "", "Lima", "Perú"};
    QTemporaryDir login, registrar;
    // The last flag picks the writer. With false the record ends at its final colon; with true a
    // CR LF follows. Both store each accented letter as a single byte.
    QVERIFY(escribirConfiguracion(login.path(), registro, false));
    QVERIFY(escribirConfiguracion(registrar.path(), registro, true));
    QCOMPARE(leerArchivo(login.filePath(kArchivoConfiguracion)),
             QByteArray("pepe:Jos\xe9 Pe\xf1" "a:pepe@x.example::Lima:Per\xfa:"));
    QCOMPARE(leerArchivo(registrar.filePath(kArchivoConfiguracion)),
             QByteArray("pepe:Jos\xe9 Pe\xf1" "a:pepe@x.example::Lima:Per\xfa:\r\n"));
    // leerConfiguracion gives equal text for both files, so the trailing line break is not part of
    // the record.
    const auto a = leerConfiguracion(login.path());
    const auto b = leerConfiguracion(registrar.path());
    QVERIFY(a && b);
    QCOMPARE(*a, *b);
    // tabla(15) leaves slot 0 unused, so the six fields land in slots 1 to 6.
    QStringList campos = tabla(15);
    QCOMPARE(Separar(*a, ':', campos), 6);
    QCOMPARE(campos.mid(1, 6), registro);
}

void TestArchivos::configuracionReemplazadaYAusente() {
    QTemporaryDir dir;
    // A missing file yields nullopt, not an empty record.
    QCOMPARE(leerConfiguracion(dir.path()), std::nullopt);
    // A longer record with a second line is written first, to show that the new write replaces the
    // whole file and not just its start.
    QVERIFY(escribirArchivo(dir.filePath(kArchivoConfiguracion), "viejo:registro:largo:de:antes:x:\r\notra\r\n"));
    // Fewer fields than six still give a record of six, the missing ones empty.
    QVERIFY(escribirConfiguracion(dir.path(), {"x", "y"}, false));
    QCOMPARE(leerArchivo(dir.filePath(kArchivoConfiguracion)), QByteArray("x:y:::::"));
    // A line break inside a field must not cut the record for the readers.
    QVERIFY(escribirConfiguracion(dir.path(), {"ana", "Ana\r\nPeña", "a@b.pe", "", "Lima", "Perú"},
                                  false));
    // CR and LF each become one space, so the two-character break turns into two spaces and the
    // reader still sees six fields on one line.
    QCOMPARE(leerConfiguracion(dir.path()), QString("ana:Ana  Peña:a@b.pe::Lima:Perú:"));
}

void TestArchivos::valoresDeRegistro() {
    QVERIFY(valorDeRegistroValido("Ana María Peña"));
    QVERIFY(valorDeRegistroValido(""));
    // Colon, caret, CR and LF are rejected. Colon and caret serve as field and record delimiters
    // for Separar.
    for (const char* malo : {"a:b", "a^b", "a\rb", "a\nb"}) QVERIFY2(!valorDeRegistroValido(malo), malo);
}

void TestArchivos::ajustesPorDefecto() {
    QTemporaryDir dir;
    // With no settings file every field keeps its default, and the directory defaults to the same
    // web default. Even with no configured address, direccionAnunciada still gives a parseable IP.
    const Ajustes a = leerAjustes(dir.path());
    QCOMPARE(a.directorio, QString(Ajustes::kWebPorDefecto));
    QCOMPARE(a.web, QString(Ajustes::kWebPorDefecto));
    QCOMPARE(a.puerto, quint16(75));
    QCOMPARE(a.relayPuerto, quint16(25));
    QVERIFY(a.relayHost.isEmpty());
    QVERIFY(a.direccion.isNull());
    QVERIFY(!QHostAddress(a.direccionAnunciada()).isNull());
}

void TestArchivos::ajustesLeidos_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("directorio");
    QTest::addColumn<QString>("relay");
    QTest::addColumn<int>("relayPuerto");
    QTest::addColumn<int>("puerto");
    QTest::addColumn<QString>("anunciada");
    // directorio loses its trailing slash, relay splits into host and port, and direccion sets the
    // announced address.
    QTest::newRow("todo") << QByteArray("directorio=http://127.0.0.1:8080/\nrelay=127.0.0.1:2525\n"
                                        "puerto=7575\ndireccion=127.0.0.2\n")
                          << "http://127.0.0.1:8080" << "127.0.0.1" << 2525 << 7575 << "127.0.0.2";
    // Without a directorio key the web value becomes the directory, and a relay with no port keeps
    // port 25.
    QTest::newRow("la web es el directorio")
        << QByteArray("web=https://parlanza.example\nrelay=correo.example\n")
        << "https://parlanza.example" << "correo.example" << 25 << 75 << "";
    // Each bad value is ignored on its own: a port above 65535, a relay port that is not a number
    // (its host part is still kept), and an address that is not an IP.
    QTest::newRow("valores malos dejan el defecto")
        << QByteArray("puerto=99999\nrelay=correo:abc\ndireccion=no-es-ip\n")
        << QString(Ajustes::kWebPorDefecto) << "correo" << 25 << 75 << "";
}

void TestArchivos::ajustesLeidos() {
    QFETCH(QByteArray, ini);
    QFETCH(QString, directorio);
    QFETCH(QString, relay);
    QFETCH(int, relayPuerto);
    QFETCH(int, puerto);
    QFETCH(QString, anunciada);
    QTemporaryDir dir;
    QVERIFY(escribirArchivo(dir.filePath(kArchivoAjustes), ini));
    const Ajustes a = leerAjustes(dir.path());
    QCOMPARE(a.directorio, directorio);
    QCOMPARE(a.relayHost, relay);
    QCOMPARE(int(a.relayPuerto), relayPuerto);
    QCOMPARE(int(a.puerto), puerto);
    if (!anunciada.isEmpty()) QCOMPARE(a.direccionAnunciada(), anunciada);
    else QVERIFY(a.direccion.isNull());
}

QTEST_GUILESS_MAIN(TestArchivos)
#include "test_archivos.moc"
