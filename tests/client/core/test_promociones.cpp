/*
 * Tests the promotions helpers: reading the advertising and bulletin replies, the expiry check,
 * the per-tick position steps, the random slot picker and the chat window's ticker. Each `_data`
 * table feeds one test that fetches its columns and calls a single helper. The ticker tests fill
 * `power::avisos`, build a `TickerChat` over two labels, call `preparar` once and then drive
 * `mover` with explicit timestamps. Timing therefore depends only on the dates passed in. `init`
 * resets the shared `power` state before every row.
 */
#include <QLabel>
#include <QtTest>

#include "power.h"
#include "promociones.h"
#include "tickerchat.h"

using promociones::Paso;

class TestPromociones : public QObject {
    Q_OBJECT
private slots:
    // `power::reiniciar` runs before every row, so every test starts from the same shared `power`
    // state.
    void init() { power::reiniciar(); }
    void publicidad_data();
    void publicidad();
    void boletin_data();
    void boletin();
    void vencido_data();
    void vencido();
    void pasos_data();
    void pasos();
    void azarCubreTodo();
    void tickerChat();
    void tickerChatRenueva();
};

void TestPromociones::publicidad_data() {
    QTest::addColumn<QString>("respuesta");
    QTest::addColumn<int>("n");
    QTest::addColumn<QStringList>("avisos");  // slots 1..10 afterwards

    const QStringList viejos{"v1", "v2", "v3", "v4", "v5", "v6", "v7", "v8", "v9", "v10"};
    // `con` lays the expected new lines over the old ones. For example, `con({"a", "b"})` gives a,
    // b, v3 … v10, which shows that slots beyond the count read keep their old values.
    auto con = [&](const QStringList& nuevos) { return nuevos + viejos.mid(nuevos.size()); };
    // These rows show the rule: the reply is split on LF, only the last piece gets a CR appended,
    // and a CR before an LF stays. So "a\nb\nc\n" gives four pieces, and the empty fourth becomes
    // "\r".
    QTest::newRow("tres lineas con LF") << "a\nb\nc\n" << 4 << con({"a", "b", "c", "\r"});
    QTest::newRow("ultima sin LF") << "a\nb" << 2 << con({"a", "b\r"});
    QTest::newRow("CR LF") << "a\r\nb\r\n" << 3 << con({"a\r", "b\r", "\r"});
    QTest::newRow("vacia") << "" << 1 << con({"\r"});
    QTest::newRow("Error es una linea") << "Error" << 1 << con({"Error\r"});
    QStringList doce;
    for (int i = 1; i <= 12; ++i) doce << QString("linea %1").arg(i);
    // Twelve lines fill only the ten slots and report 10; the size check in the test confirms that
    // nothing is written past slot 10.
    QTest::newRow("mas de diez") << doce.join('\n') << 10 << doce.mid(0, 10);
}

void TestPromociones::publicidad() {
    QFETCH(QString, respuesta);
    QFETCH(int, n);
    QFETCH(QStringList, avisos);
    // Slots 1..10 hold v1..v10 and slot 0 stays empty; the comparison below skips slot 0.
    QStringList huecos(11);
    for (int i = 1; i <= 10; ++i) huecos[i] = QString("v%1").arg(i);
    QCOMPARE(promociones::leerPublicidad(respuesta, huecos), n);
    QCOMPARE(huecos.mid(1), avisos);
    QCOMPARE(huecos.size(), 11);
}

void TestPromociones::boletin_data() {
    QTest::addColumn<QString>("respuesta");
    QTest::addColumn<QString>("zona");
    QTest::addColumn<QString>("rotulo");
    const QString gracias = "Gracias por usar Parlanza";
    QTest::newRow("todos") << "todos:Ofertas de verano:"
                           << "Lima"
                           << "Ofertas de verano";
    QTest::newRow("todos sin ciudad propia") << "todos:Hola:"
                                             << ""
                                             << "Hola";
    QTest::newRow("la ciudad propia") << "Lima:Feria en Lima:"
                                      << "Lima"
                                      << "Feria en Lima";
    QTest::newRow("otra ciudad") << "Quito:Feria en Quito:"
                                 << "Lima" << gracias;
    QTest::newRow("otra mayuscula") << "lima:Feria:"
                                    << "Lima" << gracias;
    QTest::newRow("TODOS no es todos") << "TODOS:Hola:"
                                       << "Lima" << gracias;
    QTest::newRow("varias lineas CR LF") << "todos:Primera:\r\nLima:Segunda:\r\n"
                                         << "Lima"
                                         << "Primera";
    QTest::newRow("varias lineas LF") << "todos:Primera:\nLima:Segunda:\n"
                                      << "Lima"
                                      << "Primera";
    QTest::newRow("campos de mas") << "todos:Hola:a:b:c:d:e:f:"
                                   << "Lima"
                                   << "Hola";
    QTest::newRow("sin destino") << "Hola a todos"
                                 << "Lima" << gracias;
    QTest::newRow("Error") << "Error"
                           << "Lima" << gracias;
    QTest::newRow("vacia") << ""
                           << "" << gracias;
    // An empty destination does not match even an empty zone, so it falls back to the thanks text.
    QTest::newRow("destino vacio") << ":Hola:"
                                   << "" << gracias;
}

void TestPromociones::boletin() {
    QFETCH(QString, respuesta);
    QFETCH(QString, zona);
    QFETCH(QString, rotulo);
    QCOMPARE(promociones::leerBoletin(respuesta, zona), rotulo);
}

void TestPromociones::vencido_data() {
    QTest::addColumn<QDateTime>("desde");
    QTest::addColumn<qint64>("segundos");
    QTest::addColumn<bool>("vencido");
    const QDateTime t0(QDate(2024, 3, 1), QTime(23, 55, 0));
    // The rows assume `kRefresco` is 600 s and `kRenovacion` 300 s. Each pair of rows sits one
    // second either side of the bound, so the check is elapsed >= segundos.
    const qint64 diez = promociones::kRefresco, cinco = promociones::kRenovacion;
    // An invalid start time never counts as expired.
    QTest::newRow("sin fecha") << QDateTime() << diez << false;
    QTest::newRow("9:59") << t0.addSecs(-599) << diez << false;
    QTest::newRow("10:00 pasando la medianoche") << t0.addSecs(-600) << diez << true;
    QTest::newRow("una hora") << t0.addSecs(-3600) << diez << true;
    QTest::newRow("4:59 de cinco") << t0.addSecs(-299) << cinco << false;
    QTest::newRow("5:00 de cinco") << t0.addSecs(-300) << cinco << true;
}

void TestPromociones::vencido() {
    QFETCH(QDateTime, desde);
    QFETCH(qint64, segundos);
    QFETCH(bool, vencido);
    const QDateTime ahora(QDate(2024, 3, 1), QTime(23, 55, 0));
    QCOMPARE(promociones::vencido(desde, ahora, segundos), vencido);
}

void TestPromociones::pasos_data() {
    QTest::addColumn<bool>("subida");  // the advertising label, else a left-sliding one
    QTest::addColumn<int>("lugar");
    QTest::addColumn<int>("ancho");
    QTest::addColumn<int>("nuevo");
    QTest::addColumn<bool>("vuelta");
    // `pasoIzquierda` steps one pixel left and wraps to x = ancho once the new place reaches
    // -ancho. With width 50, -48 goes to -49, while -49 would reach -50 and so returns 50 with
    // `vuelta` set.
    QTest::newRow("izquierda") << false << 0 << 50 << -1 << false;
    QTest::newRow("izquierda casi fuera") << false << -48 << 50 << -49 << false;
    QTest::newRow("izquierda da la vuelta") << false << -49 << 50 << 50 << true;
    QTest::newRow("rotulo que se acorto") << false << -80 << 50 << 50 << true;
    // With width 0, the first step to -1 is already past the edge, so an empty caption wraps to 0
    // on every tick.
    QTest::newRow("rotulo vacio") << false << 0 << 0 << 0 << true;
    // `pasoArriba` takes no width and moves up 10 per tick. From -850 it reaches -860 and stays,
    // but from -860 the step to -870 passes the top and it restarts at 830.
    QTest::newRow("subida al entrar") << true << 840 << 0 << 830 << false;
    QTest::newRow("subida casi fuera") << true << -850 << 0 << -860 << false;
    QTest::newRow("subida da la vuelta") << true << -860 << 0 << 830 << true;
}

void TestPromociones::pasos() {
    QFETCH(bool, subida);
    QFETCH(int, lugar);
    QFETCH(int, ancho);
    QFETCH(int, nuevo);
    QFETCH(bool, vuelta);
    const Paso p =
        subida ? promociones::pasoArriba(lugar) : promociones::pasoIzquierda(lugar, ancho);
    QCOMPARE(p.lugar, nuevo);
    QCOMPARE(p.vuelta, vuelta);
}

void TestPromociones::azarCubreTodo() {
    QSet<int> vistos;
    for (int i = 0; i < 2000; ++i) {
        // `azar(11)` must stay within 1..11. 2000 draws make missing a value very unlikely, so the
        // size check catches a range that skips an end.
        const int k = promociones::azar(11);
        QVERIFY2(k >= 1 && k <= 11, qPrintable(QString::number(k)));
        vistos << k;
    }
    QCOMPARE(vistos.size(), 11);
}

void TestPromociones::tickerChat() {
    QWidget ventana;
    QLabel rotulo(&ventana), boletin("Boletín");
    for (int i = 1; i <= 10; ++i) power::avisos[i] = QString("aviso %1").arg(i);
    TickerChat ticker(rotulo, boletin);
    const QDateTime t0(QDate(2024, 3, 1), QTime(10, 0, 0));

    ticker.preparar(t0);
    // The copy holds slots 1..10 of `avisos` followed by the bulletin text, eleven lines in all;
    // slot 0 of `rotulos()` is left out of the comparison.
    const QStringList copia = power::avisos.mid(1) << "Boletín";
    QCOMPARE(ticker.rotulos().mid(1), copia);
    QVERIFY(copia.contains(rotulo.text()));
    // The label is resized to its text because the wrap point of `mover` is taken from the label's
    // width.
    QCOMPARE(rotulo.width(), rotulo.sizeHint().width());

    // Later ticks do not set it up again.
    const QString primero = rotulo.text();
    power::avisos[1] = "cambiado";
    ticker.preparar(t0.addSecs(1));
    QCOMPARE(ticker.rotulos()[1], QString("aviso 1"));
    QCOMPARE(rotulo.text(), primero);

    // One pixel a tick; once gone on the left it comes back as far right as it is wide, with
    // a line from its copy.
    rotulo.move(0, 0);
    const int ancho = rotulo.width();
    // From x = 0, ancho - 1 moves leave x at 1 - ancho, one pixel short of the wrap; the next move
    // reaches -ancho and jumps to ancho. With width 60, for example, 59 moves give -59 and the
    // 60th gives 60.
    for (int i = 1; i < ancho; ++i) ticker.mover(t0.addSecs(1));
    QCOMPARE(rotulo.x(), 1 - ancho);
    ticker.mover(t0.addSecs(1));
    QCOMPARE(rotulo.x(), ancho);
    QVERIFY(copia.contains(rotulo.text()));
}

void TestPromociones::tickerChatRenueva() {
    QWidget ventana;
    QLabel rotulo(&ventana), boletin("viejo");
    for (int i = 1; i <= 10; ++i) power::avisos[i] = "viejo";
    TickerChat ticker(rotulo, boletin);
    const QDateTime t0(QDate(2024, 3, 1), QTime(10, 0, 0));
    ticker.preparar(t0);

    for (int i = 1; i <= 10; ++i) power::avisos[i] = "nuevo";
    boletin.setText("nuevo");
    // 299 s after `preparar` is one second short of `kRenovacion`, so slot 1 still holds the old
    // line.
    ticker.mover(t0.addSecs(299));
    QCOMPARE(ticker.rotulos()[1], QString("viejo"));
    // Five minutes after the first tick the copy is renewed, the line on show is not.
    ticker.mover(t0.addSecs(300));
    QCOMPARE(ticker.rotulos().mid(1), QStringList(11, "nuevo"));
    QCOMPARE(rotulo.text(), QString("viejo"));

    // The next renewal counts from this one.
    power::avisos[1] = "otro";
    // The interval now counts from the renewal at 300 s. So 599 s leaves slot 1 at "nuevo", and
    // 600 s brings in "otro".
    ticker.mover(t0.addSecs(599));
    QCOMPARE(ticker.rotulos()[1], QString("nuevo"));
    ticker.mover(t0.addSecs(600));
    QCOMPARE(ticker.rotulos()[1], QString("otro"));

    // The next pass shows a line of the renewed copy.
    rotulo.move(-rotulo.width() + 1, 0);
    // The label stands one pixel from its wrap, so this tick wraps it and picks a line from the
    // renewed copy: slot 1 is "otro" and the rest are "nuevo".
    ticker.mover(t0.addSecs(601));
    QVERIFY(rotulo.text() == "nuevo" || rotulo.text() == "otro");

    // Minimized, the line stands still; the copy is renewed all the same.
    ventana.setWindowState(Qt::WindowMinimized);
    const int x = rotulo.x();
    power::avisos[1] = "minimizado";
    // The last renewal was at 600 s, so 899 s is one second early and only the tick at 900 s
    // renews.
    ticker.mover(t0.addSecs(899));
    ticker.mover(t0.addSecs(900));
    QCOMPARE(rotulo.x(), x);
    QCOMPARE(ticker.rotulos()[1], QString("minimizado"));
    ventana.setWindowState(Qt::WindowNoState);
    // Once restored, a single tick moves the label one pixel left from where it stood while
    // minimized.
    ticker.mover(t0.addSecs(901));
    QCOMPARE(rotulo.x(), x - 1);
}

QTEST_MAIN(TestPromociones)
#include "test_promociones.moc"
