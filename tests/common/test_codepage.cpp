#include <QtTest>

#include "codepage.h"

class TestCodepage : public QObject {
    Q_OBJECT
private slots:
    void idaYVuelta_data();
    void idaYVuelta();
    void caracterQueFalta();
};

void TestCodepage::idaYVuelta_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << "hola: que tal" << QByteArray("hola: que tal");
    QTest::newRow("eñe y acentos") << "Año señor Peña, está" << QByteArray("A\xf1o se\xf1or Pe\xf1" "a, est\xe1");
    QTest::newRow("euro") << "10 €" << QByteArray("10 \x80");
    // 0x80-0x9F are printable in Windows-1252, unlike in Latin-1.
    QTest::newRow("comillas y guiones") << "“sí” – …" << QByteArray("\x93s\xed\x94 \x96 \x85");
    QTest::newRow("ŠŽœŸ") << "ŠŽœŸ" << QByteArray("\x8a\x8e\x9c\x9f");
}

void TestCodepage::idaYVuelta() {
    QFETCH(QString, texto);
    QFETCH(QByteArray, bytes);
    QCOMPARE(codepage::codificar(texto), bytes);
    QCOMPARE(codepage::decodificar(bytes), texto);
}

void TestCodepage::caracterQueFalta() {
    // A character the code page lacks takes one byte, so lengths on the wire stay honest.
    const QByteArray b = codepage::codificar(QStringLiteral("a✓b😀c"));
    QCOMPARE(b, QByteArray("a?b?c"));
    // A control character that is really there stays itself.
    QCOMPARE(codepage::codificar(QString(QChar(0x1a))), QByteArray("\x1a"));
}

QTEST_APPLESS_MAIN(TestCodepage)
#include "test_codepage.moc"
