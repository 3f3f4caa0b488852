/*
 * Tests the splash window Fintro and the about box Fabout deterministically by stopping their
 * timers and calling their tick slots by hand. power::reiniciar runs before each test to reset the
 * shared power state. The intro test sets power::arrancando to keep the splash open and clears it
 * to let it close. The last test checks that a double-click on the main window's image opens
 * Fabout modally, as recorded by CajasPrueba.
 */
#include <QLabel>
#include <QtTest>

#include "cajasprueba.h"
#include "fabout.h"
#include "finfo.h"
#include "fintro.h"
#include "power.h"

// The splash window and the about box, driven tick by tick.
class TestSplash : public QObject {
    Q_OBJECT
private slots:
    void init() { power::reiniciar(); }
    void introAnimaYSeCierraAlTerminar();
    void aboutTituloYDibujo();
    void aboutDesdeLaVentanaPrincipal();
};

void TestSplash::introAnimaYSeCierraAlTerminar() {
    power::arrancando = 1;
    // QPointer follows the heap-allocated window, so the test can see it being destroyed on its
    // own once startup ends.
    QPointer<Fintro> intro = new Fintro;
    intro->tiempo.stop();  // the test drives the ticks
    intro->show();
    QCOMPARE(intro->windowTitle(), QString("Conectando a Parlanza"));
    QCOMPARE(intro->say[1]->text(), QString("Por Favor Espere"));

    QList<int> pasos;
    // The recorded sequence shows paso cycling through 1 to 6 and wrapping to 1. While arrancando
    // is nonzero the window stays visible after every tick.
    for (int i = 0; i < 8; ++i) {
        intro->tiempo_Timer();
        pasos << intro->paso;
    }
    QCOMPARE(pasos, QList<int>({2, 3, 4, 5, 6, 1, 2, 3}));
    QVERIFY(intro->isVisible());

    // With arrancando cleared and the real timer restarted, the window must close and be deleted
    // without further calls from the test.
    power::arrancando = 0;
    intro->tiempo.start();
    QTRY_VERIFY(intro.isNull());
}

void TestSplash::aboutTituloYDibujo() {
    Fabout about;
    about.Timer1.stop();
    QCOMPARE(about.windowTitle(), QString("Acerca de..."));
    QCOMPARE(about.fig->y(), 119);

    int masLargo = 0;
    QList<int> reinicios;  // ticks after which the caption starts over
    int arribaMinima = 119;
    bool volvio = false;
    // Over 400 ticks the figure rises one pixel per tick until it sits fully above the top edge at
    // y = 1 - height, then jumps back to 119. The title grows to at most 71 characters and
    // restarts at ticks 60, 123 and 186, that is every 63 ticks.
    for (int tick = 1; tick <= 400; ++tick) {
        const int antes = about.fig->y();
        about.Timer1_Timer();
        masLargo = qMax(masLargo, int(about.windowTitle().size()));
        if (about.windowTitle() == "Acerca de") reinicios << tick;
        arribaMinima = qMin(arribaMinima, about.fig->y());
        if (about.fig->y() == 119)
            volvio = true;
        else
            QCOMPARE(about.fig->y(), antes - 1);
    }
    QCOMPARE(masLargo, 71);
    QCOMPARE(reinicios.mid(0, 3), QList<int>({60, 123, 186}));
    QCOMPARE(arribaMinima, 1 - about.fig->height());
    QVERIFY(volvio);
}

void TestSplash::aboutDesdeLaVentanaPrincipal() {
    CajasPrueba cajas;
    Finfo finfo;
    finfo.Image1_DblClick();
    QCOMPARE(cajas.modales, QStringList("Fabout"));
}

QTEST_MAIN(TestSplash)
#include "test_splash.moc"
