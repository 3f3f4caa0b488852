#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <csignal>

#include "archivoprueba.h"
#include "cajasprueba.h"
#include "consulta.h"
#include "cuerpos.h"
#include "finfo.h"
#include "flogin.h"
#include "lista.h"
#include "power.h"
#include "proceso.h"

// sock against a real directory process that stops answering (SIGSTOP) or dies (SIGKILL)
// while an exchange waits for it. Every exchange ends; the login tells the user, writes
// nothing and stays for another try; the other lookups read the failure as an empty reply.
class TestDirectorioCaido : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void login_data();
    void login();
    void presenciaCuandoMuereAMitad();

private:
    void senal(int s) { QCOMPARE(::kill(pid_t(servidor->pid()), s), 0); }
    // Kills the server and reaps it before going on.
    void matar() {
        senal(SIGKILL);
        servidor->detener();
    }

    QTemporaryDir base;
    std::unique_ptr<QTemporaryDir> carpeta;
    std::unique_ptr<ProcesoDirectorio> servidor;
    std::unique_ptr<CajasPrueba> cajas;
};

namespace {

QString archivoBase(const QTemporaryDir& d) { return d.filePath("directorio.db"); }

}  // namespace

void TestDirectorioCaido::initTestCase() {
    ProcesoDirectorio alta;
    QString error;
    QVERIFY2(alta.arrancar(archivoBase(base), {}, &error), qPrintable(error));
    for (const char* nick : {"ana", "beto"}) {
        const QString n = QString::fromLatin1(nick);
        QCOMPARE(
            post(alta.puerto(), scripts::regnick,
                 cuerpos::regnick(n, n + " Peña", n + "@x.example", "", "Lima", "Perú", n + "1"))
                .cuerpo,
            QByteArray("Ok"));
    }
}

void TestDirectorioCaido::init() {
    power::reiniciar();
    carpeta = std::make_unique<QTemporaryDir>();
    power::carpeta = carpeta->path();
    servidor = std::make_unique<ProcesoDirectorio>();
    QString error;
    QVERIFY2(servidor->arrancar(archivoBase(base), {}, &error), qPrintable(error));
    power::ajustes.directorio = power::servidor = servidor->base();
    cajas = std::make_unique<CajasPrueba>();
}

void TestDirectorioCaido::cleanup() {
    cajas.reset();
    servidor.reset();
}

void TestDirectorioCaido::login_data() {
    QTest::addColumn<bool>("muere");
    QTest::newRow("deja de responder") << false;
    QTest::newRow("muere mientras se espera") << true;
}

// A server that answers nothing ends the wait at its bound; one that dies ends it at once,
// long before that bound. Either way the next try, once a server answers again, logs in.
void TestDirectorioCaido::login() {
    QFETCH(bool, muere);
    Flogin login;
    login.show();
    login.txt[0]->setText("ana");
    login.txt[1]->setText("ana1");
    senal(SIGSTOP);
    if (muere)
        QTimer::singleShot(300, this, [&] { matar(); });
    else
        login.perl->setEspera(1500);

    QElapsedTimer reloj;
    reloj.start();
    QTest::mouseClick(login.Ok, Qt::LeftButton);
    if (muere) QVERIFY2(reloj.elapsed() < 10000, qPrintable(QString::number(reloj.elapsed())));
    QCOMPARE(cajas->avisos.size(), 1);
    QVERIFY(cajas->avisos[0].startsWith("No se pudo consultar el directorio en " +
                                        servidor->base() + ".\r\n"));
    QVERIFY(login.isVisible());
    QCOMPARE(login.result(), 0);
    QVERIFY(login.Ok->isEnabled());
    QCOMPARE(leerArchivo(power::archivo("parlanza.ini")), QByteArray("(no existe)"));

    if (muere) {
        // Started again on its file, at another port.
        servidor = std::make_unique<ProcesoDirectorio>();
        QString error;
        QVERIFY2(servidor->arrancar(archivoBase(base), {}, &error), qPrintable(error));
        power::ajustes.directorio = servidor->base();
    } else {
        senal(SIGCONT);
    }
    QTest::mouseClick(login.Ok, Qt::LeftButton);
    QCOMPARE(cajas->avisos.size(), 1);
    QCOMPARE(login.result(), int(QDialog::Accepted));
    QCOMPARE(leerArchivo(power::archivo("parlanza.ini")),
             QByteArray("ana:ana Pe\xf1"
                        "a:ana@x.example::Lima:Per\xfa:"));
}

// The contact check at start-up asks for each contact in turn; the server dies right after
// its first answer. The first contact is shown on line, the others dimmed (beto although he
// announced himself), and the check ends at once instead of waiting on a dead server.
void TestDirectorioCaido::presenciaCuandoMuereAMitad() {
    for (const auto& [nick, ip] : {std::pair{"ana", "127.0.0.5"}, std::pair{"beto", "127.0.0.6"}}) {
        const QHostAddress desde{QString::fromLatin1(ip)};
        QVERIFY(post(servidor->puerto(), scripts::valida,
                     cuerpos::valida(nick, QString::fromLatin1(nick) + "1"), desde)
                    .cuerpo.startsWith(QByteArray(nick) + ':'));
        QCOMPARE(
            post(servidor->puerto(), scripts::addnick, cuerpos::addnick(nick, ip), desde).cuerpo,
            QByteArray("Ok"));
    }
    Finfo finfo;
    finfo.tiempo.stop();
    // Each starts the other way round from how the check must leave it.
    for (const char* nick : {"ana", "beto", "carla"})
        lista::agregar(*finfo.Lista, nick, nick, "", lista::imagenNueva(*finfo.Lista),
                       QByteArray(nick) == "ana");
    connect(
        finfo.perl, &Consulta::libre, this, [&] { matar(); }, Qt::SingleShotConnection);

    QElapsedTimer reloj;
    reloj.start();
    finfo.ok_Click();
    QVERIFY2(reloj.elapsed() < 10000, qPrintable(QString::number(reloj.elapsed())));
    const QTreeWidgetItem* ana = lista::item(*finfo.Lista, 1);
    QVERIFY(!lista::atenuado(*ana));
    QCOMPARE(ana->text(3), "127.0.0.5");
    QVERIFY(lista::atenuado(*lista::item(*finfo.Lista, 2)));
    QVERIFY(lista::atenuado(*lista::item(*finfo.Lista, 3)));
    QVERIFY(cajas->avisos.isEmpty());
}

QTEST_MAIN(TestDirectorioCaido)
#include "test_directorio_caido.moc"
