#include <QLabel>
#include <QtTest>

#include "cajasprueba.h"
#include "consulta.h"
#include "fchat.h"
#include "finfo.h"
#include "power.h"
#include "servidorprueba.h"

// The main window's promotions against a scripted directory on loopback: the two fetches,
// the two tickers and the refresh every ten minutes.
class TestPubli : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void publicidad();
    void boletin();
    void sinRespuestaNadaCambia();
    void tickers();
    void refresco_data();
    void refresco();
    void refrescoConPerlOcupado();
    void minimizada();
    void tickerDelChat();

private:
    int pedidos(const QByteArray& ruta) const {
        int n = 0;
        for (const auto& p : servidor->peticiones) n += p.ruta == ruta;
        return n;
    }

    std::unique_ptr<ServidorPrueba> servidor;
    std::unique_ptr<CajasPrueba> cajas;
    std::unique_ptr<Finfo> finfo;
};

void TestPubli::init() {
    power::reiniciar();
    servidor = std::make_unique<ServidorPrueba>();
    power::servidor = servidor->base();
    power::mizona = "Lima";
    servidor->responder("/cgi-bin/publicidad.pl", "Autos usados\nCursos de cocina\nViajes\n");
    servidor->responder("/cgi-bin/quorvex.pl", "Lima:Feria del libro en Lima:\r\n");
    cajas = std::make_unique<CajasPrueba>();
    finfo = std::make_unique<Finfo>();
    finfo->tiempo.stop();  // the tests tick by hand
}

void TestPubli::cleanup() {
    finfo.reset();
    cajas.reset();
    servidor.reset();
}

void TestPubli::publicidad() {
    for (int i = 1; i <= 10; ++i) power::avisos[i] = "antes";
    finfo->cmdpubli_Click();
    QCOMPARE(servidor->peticiones.size(), 1);
    const auto& p = servidor->peticiones.first();
    QCOMPARE(p.metodo, QByteArray("POST"));
    QCOMPARE(p.ruta, QByteArray("/cgi-bin/publicidad.pl"));
    QCOMPARE(p.tipo, QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(p.cuerpo, QByteArray("nick=tolk"));
    QCOMPARE(power::avisos.mid(1, 5),
             (QStringList{"Autos usados", "Cursos de cocina", "Viajes", "\r", "antes"}));
    QVERIFY(!QApplication::overrideCursor());
}

void TestPubli::boletin() {
    finfo->cmdquorvex_Click();
    QCOMPARE(servidor->peticiones.last().ruta, QByteArray("/cgi-bin/quorvex.pl"));
    QCOMPARE(servidor->peticiones.last().cuerpo, QByteArray("nick=tolk"));
    QCOMPARE(finfo->quorvex->text(), QString("Feria del libro en Lima"));
    // The label is as wide as its text, which the ticker's wrap depends on.
    QCOMPARE(finfo->quorvex->width(), finfo->quorvex->sizeHint().width());

    servidor->responder("/cgi-bin/quorvex.pl", "Quito:Feria en Quito:");
    finfo->cmdquorvex_Click();
    QCOMPARE(finfo->quorvex->text(), QString("Gracias por usar Parlanza"));
    QVERIFY(!QApplication::overrideCursor());
}

void TestPubli::sinRespuestaNadaCambia() {
    finfo->cmdpubli_Click();
    finfo->cmdquorvex_Click();
    servidor->responder("/cgi-bin/publicidad.pl", "", 500);
    servidor->responder("/cgi-bin/quorvex.pl", "", 500);
    finfo->cmdpubli_Click();
    finfo->cmdquorvex_Click();
    QCOMPARE(power::avisos[1], QString("Autos usados"));
    QCOMPARE(finfo->quorvex->text(), QString("Feria del libro en Lima"));
    QVERIFY(cajas->avisos.isEmpty());
    QVERIFY(!QApplication::overrideCursor());
}

void TestPubli::tickers() {
    for (int i = 1; i <= 10; ++i) power::avisos[i] = QString("aviso %1").arg(i);
    QLabel& publicidad = *finfo->publicidad;
    const QString diseno = publicidad.text();
    QCOMPARE(diseno, QString("Soluciones creativas en el web"));
    // The advertising label rises 10 twips a tick from the bottom of its frame and keeps its
    // first caption for the whole first pass, 170 ticks.
    finfo->tiempo_Timer();
    QCOMPARE(publicidad.y(), 830 / 15);
    for (int i = 1; i < 170; ++i) finfo->tiempo_Timer();
    QCOMPARE(publicidad.y(), -860 / 15);
    QCOMPARE(publicidad.text(), diseno);
    finfo->tiempo_Timer();
    QCOMPARE(publicidad.y(), 830 / 15);
    QVERIFY2(power::avisos.contains(publicidad.text()), qPrintable(publicidad.text()));

    // The bulletin slides left a pixel a tick and comes back as far right as it is wide.
    QLabel& quorvex = *finfo->quorvex;
    quorvex.setText("Boletín de prueba");
    quorvex.adjustSize();
    quorvex.move(0, quorvex.y());
    const int ancho = quorvex.width();
    for (int i = 1; i < ancho; ++i) finfo->tiempo_Timer();
    QCOMPARE(quorvex.x(), 1 - ancho);
    finfo->tiempo_Timer();
    QCOMPARE(quorvex.x(), ancho);
    QVERIFY(servidor->peticiones.isEmpty());
}

void TestPubli::refresco_data() {
    QTest::addColumn<qint64>("hace");  // seconds since the last fetch; negative: never fetched
    QTest::addColumn<bool>("pide");
    QTest::newRow("antes del arranque") << qint64(-1) << false;
    QTest::newRow("9:59") << qint64(599) << false;
    QTest::newRow("10:00") << qint64(600) << true;
    QTest::newRow("una hora") << qint64(3600) << true;
}

void TestPubli::refresco() {
    QFETCH(qint64, hace);
    QFETCH(bool, pide);
    const QDateTime antes = QDateTime::currentDateTime();
    if (hace >= 0) finfo->ultimapubli = antes.addSecs(-hace);
    finfo->tiempo_Timer();
    finfo->tiempo_Timer();
    QCOMPARE(pedidos("/cgi-bin/publicidad.pl"), pide ? 1 : 0);
    QCOMPARE(pedidos("/cgi-bin/quorvex.pl"), pide ? 1 : 0);
    if (pide) {
        QCOMPARE(power::avisos[2], QString("Cursos de cocina"));
        QCOMPARE(finfo->quorvex->text(), QString("Feria del libro en Lima"));
        // The next one is ten minutes from now.
        QVERIFY(finfo->ultimapubli >= antes);
    } else if (hace < 0) {
        QVERIFY(!finfo->ultimapubli.isValid());
    }
}

// A refresh that falls due while the window's exchange waits for another reply does not
// queue behind it: the tickers keep moving and the fetch comes on a later tick.
void TestPubli::refrescoConPerlOcupado() {
    servidor->callar("/cgi-bin/busnick.pl");
    finfo->perl->setEspera(1500);
    const QDateTime vieja = QDateTime::currentDateTime().addSecs(-700);
    finfo->ultimapubli = vieja;
    bool terminado = false;
    QList<int> lugares;
    QTimer tic;
    connect(&tic, &QTimer::timeout, finfo.get(), [&] {
        finfo->tiempo_Timer();
        if (!terminado) {
            lugares << finfo->quorvex->x();
            QCOMPARE(finfo->ultimapubli, vieja);  // not started, so still due
            QCOMPARE(pedidos("/cgi-bin/publicidad.pl"), 0);
        }
    });
    // The exchange ends when the window's exchange is free again, which comes a little before
    // consultar returns: a tick in between may rightly start the refresh.
    connect(finfo->perl, &Consulta::libre, finfo.get(), [&] { terminado = true; });
    QTimer::singleShot(0, finfo.get(), [&] {
        tic.start(20);
        finfo->perl->consultar(power::servidor, "/cgi-bin/busnick.pl", "nick=x");
    });
    QTRY_VERIFY_WITH_TIMEOUT(terminado, 10000);
    QVERIFY(lugares.size() >= 5);
    QVERIFY(lugares.first() > lugares.last());
    QTRY_COMPARE(pedidos("/cgi-bin/quorvex.pl"), 1);
    QCOMPARE(pedidos("/cgi-bin/publicidad.pl"), 1);
}

// Minimized, the window's tickers stand still; the refresh still comes when due.
void TestPubli::minimizada() {
    finfo->setWindowState(Qt::WindowMinimized);
    finfo->ultimapubli = QDateTime::currentDateTimeUtc().addSecs(-600);
    const QPoint publicidad = finfo->publicidad->pos(), quorvex = finfo->quorvex->pos();
    for (int i = 0; i < 3; ++i) finfo->tiempo_Timer();
    QCOMPARE(finfo->publicidad->pos(), publicidad);
    QCOMPARE(finfo->quorvex->pos(), quorvex);
    QCOMPARE(pedidos("/cgi-bin/publicidad.pl"), 1);

    finfo->setWindowState(Qt::WindowNoState);
    finfo->tiempo_Timer();
    QCOMPARE(finfo->quorvex->x(), quorvex.x() - 1);
    QCOMPARE(finfo->publicidad->y(), 830 / 15);
}

// A chat window sets its ticker up on its first tick, whatever else the tick does, and
// moves it only on the ticks that do not end early for another window's line.
void TestPubli::tickerDelChat() {
    for (int i = 1; i <= 10; ++i) power::avisos[i] = "aviso";
    finfo->quorvex->setText("aviso");
    Fchat chat(*finfo, 1, "ana");
    chat.Timer1.stop();
    power::entrante = "pepe:hola";
    chat.Timer1_Timer();
    QCOMPARE(chat.quorvex->text(), QString("aviso"));
    const int x = chat.quorvex->x();
    chat.Timer1_Timer();
    QCOMPARE(chat.quorvex->x(), x);
    QCOMPARE(power::entrante, QString("pepe:hola"));

    power::entrante = "ana:hola";
    chat.Timer1_Timer();
    QCOMPARE(chat.quorvex->x(), x - 1);
    chat.Timer1_Timer();
    QCOMPARE(chat.quorvex->x(), x - 2);
}

QTEST_MAIN(TestPubli)
#include "test_publi.moc"
