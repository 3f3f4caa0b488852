#include <QMenu>
#include <QSoundEffect>
#include <QtTest>

#include "bandeja.h"
#include "cajasprueba.h"
#include "finfo.h"
#include "power.h"
#include "sonido.h"

namespace {

// A tray that records what the window asks of it; each operation can be made to fail.
class BandejaPrueba : public Bandeja {
public:
    explicit BandejaPrueba(const Finfo& finfo) : finfo_(finfo) {}
    bool agregar(const QIcon& icono, const QString& tip) override {
        agregados << cuadroDe(icono);
        tips << tip;
        if (fallaAgregar) return false;
        setPresente(true);
        return true;
    }
    bool cambiar(const QIcon& icono, const QString& tip) override {
        cuadros << cuadroDe(icono);
        tips << tip;
        return !fallaCambiar;
    }
    bool quitar() override {
        ++quitados;
        if (fallaQuitar) return false;
        setPresente(false);
        return true;
    }
    QList<int> agregados, cuadros;
    QStringList tips;
    int quitados = 0;
    bool fallaAgregar = false, fallaCambiar = false, fallaQuitar = false;

private:
    int cuadroDe(const QIcon& icono) const {
        for (int i = 0; i < 6; ++i)
            if (finfo_.fig[i].cacheKey() == icono.cacheKey()) return i;
        return -1;
    }
    const Finfo& finfo_;
};

class SonidoPrueba : public Sonido {
public:
    void tocar(const QString& ruta) override { tocados << ruta; }
    QStringList tocados;
};

const QString kLlaman = "Alquién lo está llamando ";
const QString kMensaje = "Mensaje nuevo";

}  // namespace

class TestBandeja : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void notificacion_data();
    void notificacion();
    void mostradaNoAvisa();
    void restaurarReinicia();
    void menuDeLaBandeja();
    void salirQuitaElIcono();
    void sinBandeja();
    void fallosDeLaBandeja();
    void tipCortado();
    void sonidoReal();

private:
    void minimizar() {
        finfo->show();
        finfo->setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY(!finfo->isVisible());
    }

    std::unique_ptr<CajasPrueba> cajas;
    std::unique_ptr<Finfo> finfo;
    BandejaPrueba* bandeja = nullptr;
    SonidoPrueba* sonido = nullptr;
};

void TestBandeja::init() {
    power::reiniciar();
    cajas = std::make_unique<CajasPrueba>();
    finfo = std::make_unique<Finfo>();
    finfo->tiempo.stop();  // the tests tick by hand
    delete finfo->bandeja;
    finfo->bandeja = bandeja = new BandejaPrueba(*finfo);
    bandeja->setParent(finfo.get());
    connect(bandeja, &Bandeja::activado, finfo.get(), &Finfo::bandeja_Activated);
    delete finfo->sonidos;
    finfo->sonidos = sonido = new SonidoPrueba;
    sonido->setParent(finfo.get());
}

void TestBandeja::cleanup() {
    finfo.reset();
    cajas.reset();
}

// alertas: what `alerta` holds at each tick; sonidos: the wave file set with it, if any.
void TestBandeja::notificacion_data() {
    QTest::addColumn<QList<int>>("alertas");
    QTest::addColumn<QStringList>("sonidos");
    QTest::addColumn<QList<int>>("cuadros");
    QTest::addColumn<QStringList>("tips");

    QTest::newRow("llamada") << QList<int>{0, 0, 0, 0, 0}
                             << QStringList{"llaman.wav", "", "", "", ""}
                             << QList<int>{0, 1, 2, 0, 1} << QStringList(5, kLlaman);
    QTest::newRow("mensaje") << QList<int>{1, 1, 1, 1} << QStringList{"mensaje.wav", "", "", ""}
                             << QList<int>{3, 4, 5, 3} << QStringList(4, kMensaje);
    QTest::newRow("llamada y luego mensaje")
        << QList<int>{0, 0, 1, 1, 1, 1} << QStringList{"llaman.wav", "", "mensaje.wav", "", "", ""}
        << QList<int>{0, 1, 3, 4, 5, 3}
        << QStringList{kLlaman, kLlaman, kMensaje, kMensaje, kMensaje, kMensaje};
    QTest::newRow("mensaje y luego llamada")
        << QList<int>{1, 1, 0, 0} << QStringList{"mensaje.wav", "", "llaman.wav", ""}
        << QList<int>{3, 4, 0, 1} << QStringList{kMensaje, kMensaje, kLlaman, kLlaman};
    QTest::newRow("nada") << QList<int>{3, 3} << QStringList{"", ""} << QList<int>{}
                          << QStringList{};
}

void TestBandeja::notificacion() {
    QFETCH(QList<int>, alertas);
    QFETCH(QStringList, sonidos);
    QFETCH(QList<int>, cuadros);
    QFETCH(QStringList, tips);
    minimizar();
    QCOMPARE(bandeja->agregados, QList<int>{0});
    bandeja->tips.clear();

    QStringList esperados;
    for (int i = 0; i < alertas.size(); ++i) {
        power::alerta = alertas[i];
        if (!sonidos[i].isEmpty()) {
            power::sonido = power::archivo(sonidos[i]);
            esperados << power::sonido;
        }
        finfo->tiempo_Timer();
        QVERIFY(power::sonido.isEmpty());
    }
    QCOMPARE(bandeja->cuadros, cuadros);
    QCOMPARE(bandeja->tips, tips);
    // Each wave file is handed over once, on the first tick of its alert.
    QCOMPARE(sonido->tocados, esperados);
    QVERIFY(cajas->avisos.isEmpty());
}

void TestBandeja::mostradaNoAvisa() {
    finfo->show();
    power::alerta = 1;
    power::sonido = power::archivo("mensaje.wav");
    finfo->tiempo_Timer();
    QCOMPARE(power::alerta, 3);
    QVERIFY(sonido->tocados.isEmpty());
    QVERIFY(bandeja->agregados.isEmpty());
    QVERIFY(bandeja->cuadros.isEmpty());
}

void TestBandeja::restaurarReinicia() {
    for (int vez = 0; vez < 2; ++vez) {
        minimizar();
        // Every minimizing shows the resting icon and tooltip.
        QCOMPARE(bandeja->agregados.last(), 0);
        QCOMPARE(bandeja->tips.last(), QString("Esperando conexión"));
        QVERIFY(bandeja->presente());
        power::alerta = 0;
        finfo->tiempo_Timer();
        finfo->tiempo_Timer();
        QCOMPARE(bandeja->cuadros.size(), 2 * (vez + 1));

        emit bandeja->activado(QSystemTrayIcon::DoubleClick);
        QVERIFY(finfo->isVisible());
        QVERIFY(!(finfo->windowState() & Qt::WindowMinimized));
        QVERIFY(!bandeja->presente());
        QCOMPARE(bandeja->quitados, vez + 1);
        // The alert ends with the restoring: the next tick clears it, nothing more animates.
        finfo->tiempo_Timer();
        QCOMPARE(power::alerta, 3);
        QCOMPARE(bandeja->cuadros.size(), 2 * (vez + 1));
    }
    QCOMPARE(bandeja->agregados.size(), 2);
    QVERIFY(cajas->avisos.isEmpty());
}

void TestBandeja::menuDeLaBandeja() {
    minimizar();
    QStringList entradas;
    for (const QAction* a : finfo->Arch->actions()) entradas << a->text();
    QCOMPARE(entradas, (QStringList{"&Restaurar", "&Salir"}));

    // A single left click does nothing; the right button opens the menu.
    bandeja->activado(QSystemTrayIcon::Trigger);
    QVERIFY(!finfo->Arch->isVisible());
    QVERIFY(!finfo->isVisible());
    emit bandeja->activado(QSystemTrayIcon::Context);
    QTRY_VERIFY(finfo->Arch->isVisible());

    finfo->Arch->actions().first()->trigger();
    finfo->Arch->hide();
    QVERIFY(finfo->isVisible());
    QVERIFY(!(finfo->windowState() & Qt::WindowMinimized));
    QCOMPARE(bandeja->quitados, 1);
}

void TestBandeja::salirQuitaElIcono() {
    minimizar();
    finfo->ArcSal_Click();
    QCOMPARE(bandeja->quitados, 1);
    QVERIFY(!bandeja->presente());
    // Closing the window with no icon out ends the same way, without a failure box.
    finfo->ArcSal_Click();
    QCOMPARE(bandeja->quitados, 1);
    QVERIFY(cajas->avisos.isEmpty());
}

// The real tray under the offscreen platform: there is no notification area.
void TestBandeja::sinBandeja() {
    delete finfo->bandeja;
    finfo->bandeja = new Bandeja(finfo.get());
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());

    finfo->show();
    finfo->setWindowState(Qt::WindowMinimized);
    QTRY_COMPARE(cajas->avisos, QStringList{"Unable to add icon to system tray!"});
    // The window stays minimized the ordinary way, so the user can bring it back.
    QVERIFY(finfo->isVisible());
    QVERIFY(finfo->windowState() & Qt::WindowMinimized);

    // A call still rings, once, and no box asks about an icon that is not there.
    power::alerta = 0;
    power::sonido = power::archivo("llaman.wav");
    finfo->tiempo_Timer();
    finfo->tiempo_Timer();
    QCOMPARE(sonido->tocados, QStringList{power::archivo("llaman.wav")});

    finfo->setWindowState(Qt::WindowNoState);
    finfo->setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();  // the queued minimizing
    QCOMPARE(cajas->avisos.size(), 1);
    QVERIFY(finfo->isVisible());
}

void TestBandeja::fallosDeLaBandeja() {
    minimizar();
    power::alerta = 1;
    bandeja->fallaCambiar = true;
    for (int i = 0; i < 5; ++i) finfo->tiempo_Timer();
    // Tried on every tick, told once while the failure lasts.
    QCOMPARE(bandeja->cuadros.size(), 5);
    QCOMPARE(cajas->avisos, QStringList{"Unable to change icon in system tray!"});
    bandeja->fallaCambiar = false;
    finfo->tiempo_Timer();
    bandeja->fallaCambiar = true;
    finfo->tiempo_Timer();
    QCOMPARE(cajas->avisos.size(), 2);

    cajas->avisos.clear();
    bandeja->fallaQuitar = true;
    finfo->ArcRes_Click();
    QCOMPARE(cajas->avisos, QStringList{"Unable to delete icon from system tray!"});
    QVERIFY(finfo->isVisible());
}

void TestBandeja::tipCortado() {
    const QString largo = QString(70, 'x');
    QCOMPARE(Bandeja::cortar(largo), QString(63, 'x'));
    QCOMPARE(Bandeja::cortar(kLlaman), kLlaman);
}

void TestBandeja::sonidoReal() {
    Sonido s;
    s.tocar(power::archivo("no-existe.wav"));
    QCOMPARE(s.sonando(), 0);
    // With or without a sound output, a real file is played and let go without waiting.
    QElapsedTimer reloj;
    reloj.start();
    s.tocar(qEnvironmentVariable("PARLANZA_BIN") + "/mensaje.wav");
    QVERIFY(reloj.elapsed() < 1000);
    QTRY_COMPARE_WITH_TIMEOUT(s.sonando(), 0, 10000);

    // The wave files beside the program are in a form the player reads.
    for (const char* onda : {"llaman.wav", "mensaje.wav"}) {
        QSoundEffect efecto;
        efecto.setSource(QUrl::fromLocalFile(qEnvironmentVariable("PARLANZA_BIN") + '/' + onda));
        QTRY_VERIFY_WITH_TIMEOUT(
            efecto.status() == QSoundEffect::Ready || efecto.status() == QSoundEffect::Error,
            10000);
        QVERIFY2(efecto.status() == QSoundEffect::Ready, onda);
    }
}

QTEST_MAIN(TestBandeja)
#include "test_bandeja.moc"
