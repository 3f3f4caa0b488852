/*
 * Checks the contacts-file helpers in `contactos` against a fresh temporary folder per test.
 * `agregar` appends colon-separated records that end in CR LF, and `leerLineas` and `contiene`
 * read them back. `quitar` rewrites the file without a nick's lines by way of the `kTemporal`
 * file. `valoresValidos` rejects fields that would break the record format.
 */
#include <QTemporaryDir>
#include <QtTest>

#include "archivoprueba.h"

#include "archivocontactos.h"

class TestArchivoContactos : public QObject {
    Q_OBJECT
private slots:
    void agregarCreaYLee();
    void quitar_data();
    void quitar();
    void quitarSinArchivo();
    void quitarFallidoNoPierdeNada();
    void valoresValidos();

};

// An empty folder reads as no lines. Each record is nick, name, mail and an empty last field. The
// ñ is stored as one byte in the file, yet `leerLineas` gives it back as "Peña". `contiene`
// matches the nick exactly, so "Beto" is not found.
void TestArchivoContactos::agregarCreaYLee() {
    QTemporaryDir dir;
    QVERIFY(contactos::leerLineas(dir.path()).isEmpty());
    QVERIFY(!contactos::contiene(dir.path(), "ana"));
    QVERIFY(contactos::agregar(dir.path(), "ana", "Ana Peña", "ana@x.example"));
    QVERIFY(contactos::agregar(dir.path(), "beto", "Beto", ""));
    QCOMPARE(leerArchivo(dir.filePath(contactos::kArchivo)),
             QByteArray("ana:Ana Pe\xf1" "a:ana@x.example:\r\nbeto:Beto::\r\n"));
    QCOMPARE(contactos::leerLineas(dir.path()),
             QStringList({"ana:Ana Peña:ana@x.example:", "beto:Beto::"}));
    QVERIFY(contactos::contiene(dir.path(), "beto"));
    QVERIFY(!contactos::contiene(dir.path(), "Beto"));
}

void TestArchivoContactos::quitar_data() {
    QTest::addColumn<QByteArray>("antes");
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QByteArray>("despues");
    // Every line whose nick is "ana" goes, even when it is not the first, and the other lines keep
    // their order.
    QTest::newRow("dos lineas del mismo nick")
        << QByteArray("ana:A:a@x:\r\nbeto:B:b@x:\r\nana:A2:a2@x:\r\n") << "ana"
        << QByteArray("beto:B:b@x:\r\n");
    QTest::newRow("otra mayuscula se queda")
        << QByteArray("ana:A:a@x:\r\nAna:A:a@x:\r\n") << "ana" << QByteArray("Ana:A:a@x:\r\n");
    // A line ended by LF alone and a last line with no end are both read. Every kept line is
    // written back with CR LF, and its non-ASCII byte is unchanged.
    QTest::newRow("lineas sin fin y en otra pagina")
        << QByteArray("pe\xf1" "a:P:p@x:\nana:A:a@x:") << "ana" << QByteArray("pe\xf1" "a:P:p@x:\r\n");
    // An absent nick still counts as success and leaves the file byte for byte as it was.
    QTest::newRow("nick que no esta") << QByteArray("ana:A:a@x:\r\n") << "zoe"
                                      << QByteArray("ana:A:a@x:\r\n");
}

void TestArchivoContactos::quitar() {
    QFETCH(QByteArray, antes);
    QFETCH(QString, nick);
    QFETCH(QByteArray, despues);
    QTemporaryDir dir;
    QVERIFY(escribirArchivo(dir.filePath(contactos::kArchivo), antes));
    QVERIFY(contactos::quitar(dir.path(), nick));
    QCOMPARE(leerArchivo(dir.filePath(contactos::kArchivo)), despues);
    // After a successful removal the temporary file must not be left in the folder.
    QVERIFY(!QFile::exists(dir.filePath(contactos::kTemporal)));
}

void TestArchivoContactos::quitarSinArchivo() {
    QTemporaryDir dir;
    // With no contacts file, removing succeeds and creates no file.
    QVERIFY(contactos::quitar(dir.path(), "ana"));
    QVERIFY(!QFile::exists(dir.filePath(contactos::kArchivo)));
}

void TestArchivoContactos::quitarFallidoNoPierdeNada() {
    QTemporaryDir dir;
    const QByteArray antes("ana:A:a@x:\r\nbeto:B:b@x:\r\n");
    QVERIFY(escribirArchivo(dir.filePath(contactos::kArchivo), antes));
    // A folder in the way of the temporary file makes the copy fail.
    QVERIFY(QDir(dir.path()).mkdir(contactos::kTemporal));
    // The failed copy makes `quitar` report false, and the original file keeps both lines.
    QVERIFY(!contactos::quitar(dir.path(), "ana"));
    QCOMPARE(leerArchivo(dir.filePath(contactos::kArchivo)), antes);
}

void TestArchivoContactos::valoresValidos() {
    // An empty mail and a '^' in the name pass; a colon in the nick, a line feed in the name and a
    // carriage return in the mail are each refused.
    QVERIFY(contactos::valoresValidos("ana", "Ana ^ Peña", ""));
    QVERIFY(!contactos::valoresValidos("a:na", "Ana", "a@x"));
    QVERIFY(!contactos::valoresValidos("ana", "Ana\nPeña", "a@x"));
    QVERIFY(!contactos::valoresValidos("ana", "Ana", "a@x\r"));
}

QTEST_GUILESS_MAIN(TestArchivoContactos)
#include "test_archivocontactos.moc"
