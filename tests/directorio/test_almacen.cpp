// What the directory keeps over time, in process on a SQLite file.
#include <QtTest>

#include "almacen.h"

class TestAlmacen : public QObject {
    Q_OBJECT
private slots:
    void init();
    void purgaLoViejo();
    void nickUnicoEnCualquierCaja();

private:
    // Declared before a_, so it is destroyed after it: the store closes before the temporary
    // directory holding its file is removed.
    std::unique_ptr<QTemporaryDir> carpeta_;
    std::unique_ptr<Almacen> a_;
};

// Qt Test runs init before every test slot, so each test starts on a new, empty database file.
void TestAlmacen::init() {
    carpeta_ = std::make_unique<QTemporaryDir>();
    QString error;
    a_ = Almacen::abrir(carpeta_->filePath("d.db"), &error);
    QVERIFY2(a_, qPrintable(error));
}

void TestAlmacen::purgaLoViejo() {
    Almacen* a = a_.get();
    QVERIFY(a->alta({"ana", "Ana", "a@x", "", "Lima", "Perú"}, "hash", 0));
    const QDate hoy(2026, 3, 5);
    a->anotarIngreso("ana", "127.0.0.1", 100);
    a->anotarIngreso("ana", "127.0.0.2", 200);
    for (int dias : {-3, -1, 0})
        QVERIFY(a->anotarPresencia("ana", hoy.addDays(dias), "10.0.0.1", 100, "127.0.0.1", 0));
    // Only from where the nick logged in, and not long ago.
    QVERIFY(!a->anotarPresencia("ana", hoy, "10.0.0.3", 300, "127.0.0.3", 0));
    QVERIFY(!a->anotarPresencia("ana", hoy, "10.0.0.3", 300, "127.0.0.1", 101));
    QCOMPARE(a->presencia("ana", hoy)->second, QString("10.0.0.1"));
    a->anotarFallo("n:ana", 100);
    a->anotarFallo("n:ana", 200);

    a->purgar(hoy.addDays(-1), 150, 150);
    QVERIFY(!a->presencia("ana", hoy.addDays(-3)));
    QVERIFY(a->presencia("ana", hoy.addDays(-1)));
    QVERIFY(a->presencia("ana", hoy));
    QVERIFY(!a->anotarPresencia("ana", hoy, "10.0.0.9", 300, "127.0.0.1", 0));
    QVERIFY(a->anotarPresencia("ana", hoy, "10.0.0.9", 300, "127.0.0.2", 0));
    QCOMPARE(a->presencia("ana", hoy)->second, QString("10.0.0.9"));
    QCOMPARE(a->fallosDesde("n:ana", 0), 1);
}

void TestAlmacen::nickUnicoEnCualquierCaja() {
    Almacen* a = a_.get();
    // Nicks are unique regardless of letter case, non-ASCII letters included.
    QVERIFY(a->alta({"Ñandú", "N", "n@x", "", "Lima", "Perú"}, "hash", 0));
    QVERIFY(!a->alta({"ñANDÚ", "Otro", "o@x", "", "Quito", "Ecuador"}, "hash", 0));
    const auto u = a->usuario(claveDe("ÑANDÚ"));
    QVERIFY(u);
    QCOMPARE(u->nick, QString("Ñandú"));
    QCOMPARE(u->nombres, QString("N"));
    // A second connection, as another thread or process has, sees the same data.
    QString error;
    // Opening the same file again gives an independent connection.
    auto b = Almacen::abrir(carpeta_->filePath("d.db"), &error);
    QVERIFY(b->usuario(claveDe("ñandú")));
}

QTEST_GUILESS_MAIN(TestAlmacen)
#include "test_almacen.moc"
