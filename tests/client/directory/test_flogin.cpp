/*
 * Drives the login dialog through its Ok button against a ServidorPrueba that plays the directory.
 * Each test checks the request the dialog posts, the parlanza.ini it leaves in a fresh temporary
 * folder, the message boxes CajasPrueba catches, and whether the dialog is accepted, rejected or
 * left open. init rebuilds every piece before each test, so global power settings, the scripted
 * server and the folder never carry over between rows. A test scripts the server's answer, types
 * with teclear and then clicks. The checks right after the click rely on the exchange being over
 * by the time the click returns.
 */
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "archivoprueba.h"
#include "cajasprueba.h"
#include "consulta.h"
#include "flogin.h"
#include "power.h"
#include "servidorprueba.h"

// The login window against a scripted directory: what it sends, what it writes to the
// configuration file, and how it ends.
class TestFlogin : public QObject {
    Q_OBJECT
private slots:
    void init();
    void ventana();
    void camposVaciosNoEnvianNada_data();
    void camposVaciosNoEnvianNada();
    void directorioVacioEsLocal();
    void escribeSeisCampos_data();
    void escribeSeisCampos();
    void rechazado();
    void fallaElIntercambio_data();
    void fallaElIntercambio();

private:
    // Contents of the configuration file in the per-test folder. Tests compare it to "(no existe)"
    // where nothing may have been written.
    static QByteArray archivo() { return leerArchivo(power::archivo("parlanza.ini")); }
    // The nick is set directly, but the password is typed key by key, so the field's length limit
    // and echo mode act on it as they would on a user's typing.
    void teclear(const QString& nick, const QString& paswd) {
        login->txt[0]->setText(nick);
        QTest::keyClicks(login->txt[1], paswd);
    }

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ServidorPrueba> servidor;
    std::unique_ptr<CajasPrueba> cajas;
    std::unique_ptr<Flogin> login;
};

void TestFlogin::init() {
    // Clears the shared power state, so settings changed by one test do not leak into the next.
    power::reiniciar();
    dir = std::make_unique<QTemporaryDir>();
    // Points the program's folder at the fresh temporary directory, so each test starts without a
    // parlanza.ini.
    power::carpeta = dir->path();
    servidor = std::make_unique<ServidorPrueba>();
    power::ajustes.directorio = servidor->base();
    // Resetting first matters: assigning a new box directly would build it before the old one is
    // destroyed, so the old destructor would run after the new one is already in place.
    cajas.reset();  // its destructor puts the real boxes back
    cajas = std::make_unique<CajasPrueba>();
    login = std::make_unique<Flogin>();
    // A short wait, so the row where the server never answers ends quickly.
    login->perl->setEspera(500);
    login->show();
}

void TestFlogin::ventana() {
    QCOMPARE(login->windowTitle(), QString("Verificar identidad"));
    QCOMPARE(login->Ok->text(), QString("&Aceptar"));
    QCOMPARE(login->txt[1]->echoMode(), QLineEdit::Password);
    teclear("ana", "1234567");
    // Seven digits are typed and five are kept, because the field accepts at most five characters.
    QCOMPARE(login->txt[1]->text(), QString("12345"));
    QCOMPARE(login->txt[1]->displayText(), QString("*****"));
}

void TestFlogin::camposVaciosNoEnvianNada_data() {
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("paswd");
    QTest::newRow("sin password") << "ana"
                                  << "";
    QTest::newRow("sin nick") << ""
                              << "123";
    QTest::newRow("nada") << ""
                          << "";
}

void TestFlogin::camposVaciosNoEnvianNada() {
    QFETCH(QString, nick);
    QFETCH(QString, paswd);
    teclear(nick, paswd);
    QTest::mouseClick(login->Ok, Qt::LeftButton);
    QVERIFY(login->isVisible());
    // 0 means the dialog was neither accepted nor rejected: with an empty nick or password, the
    // click sends nothing and leaves everything as it was.
    QCOMPARE(login->result(), 0);
    QVERIFY(servidor->peticiones.isEmpty());
    QVERIFY(cajas->avisos.isEmpty());
    QCOMPARE(archivo(), QByteArray("(no existe)"));
}

void TestFlogin::directorioVacioEsLocal() {
    power::ajustes.directorio.clear();
    // Both fields are empty here, so only the choice of directory address is under test: an empty
    // setting gives the local address.
    login->Ok_Click();
    QCOMPARE(power::servidor, QString("http://127.0.0.1"));
}

void TestFlogin::escribeSeisCampos_data() {
    QTest::addColumn<QByteArray>("respuesta");
    QTest::addColumn<QByteArray>("escrito");
    // Eight fields come back, and only the first six are written, each closed by a colon, so "x"
    // and "y" are dropped.
    QTest::newRow("ocho campos") << QByteArray(
                                        "ana:Ana Pe\xf1"
                                        "a:a@x.example:555:Lima:Per\xfa:x:y:")
                                 << QByteArray(
                                        "ana:Ana Pe\xf1"
                                        "a:a@x.example:555:Lima:Per\xfa:");
    // Two fields are padded with four empty ones, for six colons in all: "x:y:" becomes
    // "x:y:::::".
    QTest::newRow("dos campos") << QByteArray("x:y:") << QByteArray("x:y:::::");
}

void TestFlogin::escribeSeisCampos() {
    QFETCH(QByteArray, respuesta);
    QFETCH(QByteArray, escrito);
    // A longer earlier record, ending in CR LF, must be replaced whole, so nothing of it may
    // remain after the shorter new one.
    QVERIFY(escribirArchivo(power::archivo("parlanza.ini"),
                            "viejo:registro:mucho:mas:largo:que:el:nuevo:\r\n"));
    servidor->responder("/cgi-bin/valida.pl", respuesta);
    teclear("Ana María", "a&b=c");
    QTest::mouseClick(login->Ok, Qt::LeftButton);

    QCOMPARE(login->result(), int(QDialog::Accepted));
    QCOMPARE(servidor->peticiones.size(), 1);
    QCOMPARE(servidor->peticiones[0].ruta, QByteArray("/cgi-bin/valida.pl"));
    // The accented name arrives as one byte per letter, and the body is compared byte for byte.
    QCOMPARE(servidor->peticiones[0].cuerpo, QByteArray("nick=Ana Mar\xed"
                                                        "a&paswd=a&b=c"));
    QCOMPARE(archivo(), escrito);
    QVERIFY(cajas->avisos.isEmpty());
    // The busy cursor set during the exchange must be gone once the exchange ends.
    QVERIFY(!QApplication::overrideCursor());
}

void TestFlogin::rechazado() {
    QVERIFY(escribirArchivo(power::archivo("parlanza.ini"), "antes:"));
    servidor->responder("/cgi-bin/valida.pl", "Error");
    teclear("ana", "123");
    QTest::mouseClick(login->Ok, Qt::LeftButton);

    QCOMPARE(cajas->avisos,
             QStringList("Lo siento ana la autentificación falló\r\n"
                         " Su nick o password no son correctos o talvez no este registrado\r\n"
                         " Si desea registrarse ejecuta el programa registrar"));
    QCOMPARE(login->result(), int(QDialog::Rejected));
    QVERIFY(!login->isVisible());
    // A refusal leaves the earlier record untouched.
    QCOMPARE(archivo(), QByteArray("antes:"));
    QVERIFY(!QApplication::overrideCursor());
}

void TestFlogin::fallaElIntercambio_data() {
    QTest::addColumn<int>("estado");  // 0: the server never answers
    QTest::newRow("error del servidor") << 500;
    QTest::newRow("servidor mudo") << 0;
}

// A failed exchange is neither a login nor a refusal: the user is told, nothing is written,
// and the window stays for another try, which can then succeed. Closing it meanwhile is
// refused: the answer would otherwise land in a window that is gone.
void TestFlogin::fallaElIntercambio() {
    QFETCH(int, estado);
    // A nonzero value makes the server answer with that HTTP status; zero makes it stay silent on
    // that path.
    if (estado)
        servidor->responder("/cgi-bin/valida.pl", "ana:Ana:", estado);
    else
        servidor->callar("/cgi-bin/valida.pl");
    teclear("ana", "123");
    // Escape or the close box while the directory is asked must not end the login.
    connect(servidor.get(), &ServidorPrueba::recibida, login.get(), &Flogin::reject);
    QTest::mouseClick(login->Ok, Qt::LeftButton);
    // Disconnected right after the click, so the retry below is not rejected as well.
    servidor->disconnect(login.get());

    QCOMPARE(cajas->avisos.size(), 1);
    QVERIFY(
        cajas->avisos[0].startsWith("No se pudo consultar el directorio en " + servidor->base()));
    QVERIFY(login->isVisible());
    QCOMPARE(login->result(), 0);
    // Ok must be enabled again, or the retry below could not be clicked.
    QVERIFY(login->Ok->isEnabled());
    QCOMPARE(archivo(), QByteArray("(no existe)"));
    QVERIFY(!QApplication::overrideCursor());

    // A new script for the path replaces the failing or silent one.
    servidor->responder("/cgi-bin/valida.pl", "ana:Ana:");
    QTest::mouseClick(login->Ok, Qt::LeftButton);
    QCOMPARE(login->result(), int(QDialog::Accepted));
    // The two-field answer is padded to six fields.
    QCOMPARE(archivo(), QByteArray("ana:Ana:::::"));
}

QTEST_MAIN(TestFlogin)
#include "test_flogin.moc"
