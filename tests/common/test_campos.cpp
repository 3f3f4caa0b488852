/*
 * Fixes the behaviour of Separar and SepararPrimeraLinea. Both split text on one delimiter into a
 * list the caller sizes with tabla, and both return how many fields they wrote. Fields go into
 * slot 1 onward, and only fields closed by a delimiter count. Slots the split does not reach keep
 * their earlier contents, so a reused table can hold leftovers.
 */
#include <QtTest>

#include "campos.h"

class TestCampos : public QObject {
    Q_OBJECT
private slots:
    void separa_data();
    void separa();
    void noLimpiaLoQueSobra();
    void respetaElEspacio();
    void primeraLinea();
};

void TestCampos::separa_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QChar>("delim");
    QTest::addColumn<QStringList>("campos");
    QTest::newRow("tres") << "a:b:c:" << QChar(':') << QStringList{"a", "b", "c"};
    QTest::newRow("vacio en medio") << "a::c:" << QChar(':') << QStringList{"a", "", "c"};
    QTest::newRow("vacio al principio") << ":a:" << QChar(':') << QStringList{"", "a"};
    QTest::newRow("solo delimitador") << ":" << QChar(':') << QStringList{""};
    // Text after the last delimiter is never a field, so one field comes out.
    QTest::newRow("un caracter tras el ultimo") << "a:b" << QChar(':') << QStringList{"a"};
    // An empty field closed by the very last delimiter is dropped, although an empty first field
    // is kept.
    QTest::newRow("ultimo vacio no cuenta") << "a::" << QChar(':') << QStringList{"a"};
    // Only the delimiter itself is removed, so the CR before the final LF stays in the field.
    QTest::newRow("lineas") << "uno\ndos\r\n" << QChar('\n') << QStringList{"uno", "dos\r"};
    // Inputs the loop leaves undefined: stop at the last closing delimiter.
    QTest::newRow("sin delimitador") << "abc" << QChar(':') << QStringList{};
    QTest::newRow("texto vacio") << "" << QChar(':') << QStringList{};
    QTest::newRow("cola larga") << "a:bcd" << QChar(':') << QStringList{"a"};
    QTest::newRow("registros") << "x:y^z:w^" << QChar('^') << QStringList{"x:y", "z:w"};
}

void TestCampos::separa() {
    QFETCH(QString, texto);
    QFETCH(QChar, delim);
    QFETCH(QStringList, campos);
    // Slot 0 must stay empty, and a second split into a fresh table must match it exactly, so the
    // result depends only on the text.
    QStringList t = tabla(15);
    QCOMPARE(Separar(texto, delim, t), campos.size());
    QCOMPARE(t.mid(1, campos.size()), campos);
    QCOMPARE(t[0], QString());
    // The same text split again gives the same fields.
    QStringList otra = tabla(15);
    QCOMPARE(Separar(texto, delim, otra), campos.size());
    QCOMPARE(otra, t);
}

void TestCampos::noLimpiaLoQueSobra() {
    QStringList t = tabla(5);
    Separar("pepe:Pepe Perez:pepe@x.example:", ':', t);
    // A contact whose e-mail is empty ends in two colons: slot 3 keeps the earlier e-mail.
    QCOMPARE(Separar("ana:Ana::", ':', t), 2);
    QCOMPARE(t[3], QString("pepe@x.example"));
    // More fields than room: the target takes what fits and nothing past it.
    QCOMPARE(Separar("1:2:3:4:5:6:7:", ':', t), 5);
    // tabla(5) gives six slots, indices 0 to 5. Fields 1 to 5 fill it, the count is 5, and the
    // list is not grown.
    QCOMPARE(t.size(), 6);
    QCOMPARE(t[5], QString("5"));
}

void TestCampos::respetaElEspacio() {
    QStringList t = tabla(15);
    QCOMPARE(Separar(" Ana Maria : x :", ':', t), 2);
    QCOMPARE(t[1], QString(" Ana Maria "));
}

void TestCampos::primeraLinea() {
    QStringList t = tabla(15);
    // Only the text before the first newline is split, giving six fields; text with no newline is
    // split whole.
    QCOMPARE(SepararPrimeraLinea("a:b:c:d:e:f:\nmas:lineas:\n", ':', t), 6);
    QCOMPARE(t[6], QString("f"));
    QCOMPARE(SepararPrimeraLinea("sin:salto:", ':', t), 2);
}

QTEST_APPLESS_MAIN(TestCampos)
#include "test_campos.moc"
