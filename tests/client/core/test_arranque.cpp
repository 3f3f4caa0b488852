/*
 * Drives the client's start-up in `Finfo` against `ServidorPrueba` on loopback, with `CajasPrueba`
 * recording modal windows and notices and running `alMostrar` when a dialog shows. `init` resets
 * the `power` globals, gives each test its own folder and points `ajustes` at the test server.
 * Each test then writes the files it needs and calls `cargarContactos` or `Form_Load`. It checks
 * the list items, the `power` fields, `arrancando`, the recorded notices and the requests the
 * server received.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include "archivoprueba.h"
#include "cajasprueba.h"
#include "consulta.h"
#include "finfo.h"
#include "lista.h"
#include "power.h"
#include "servidorprueba.h"

// The client's start-up: the login, the listening socket, the own record, the contact list
// and the sequence of the first activation, against a scripted directory on loopback.
class TestArranque : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test, so no globals, files or server scripts carry over between tests.
    void init();
    void cargaLosContactos();
    void sinArchivoDeContactos();
    void leeElRegistro_data();
    void leeElRegistro();
    void sinLoginTermina_data();
    void sinLoginTermina();
    void inicioCompleto();
    void puertoOcupado();

private:
    // The user types a nick and a password in the login window and presses "&Aceptar".
    void loginConClic() {
        // Runs when the login dialog shows; it finds its fields and button by the object names
        // "txt0", "txt1" and "Ok".
        cajas->alMostrar = [](QDialog& d) {
            d.findChild<QLineEdit*>("txt0")->setText("ana");
            d.findChild<QLineEdit*>("txt1")->setText("123");
            QTest::mouseClick(d.findChild<QPushButton*>("Ok"), Qt::LeftButton);
        };
    }

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ServidorPrueba> servidor;
    std::unique_ptr<CajasPrueba> cajas;
};

void TestArranque::init() {
    power::reiniciar();
    dir = std::make_unique<QTemporaryDir>();
    power::carpeta = dir->path();
    servidor = std::make_unique<ServidorPrueba>();
    power::ajustes.directorio = servidor->base();
    // Port 0 lets the listening socket take any free port, so a run does not clash with a port
    // already in use.
    power::ajustes.puerto = 0;
    power::ajustes.direccion = QHostAddress::LocalHost;
    cajas.reset();  // its destructor puts the real boxes back
    // Built only after the old one is destroyed: assigning straight over it would build the new
    // one first, and the old destructor would then put the real boxes back over it.
    cajas = std::make_unique<CajasPrueba>();
}

void TestArranque::cargaLosContactos() {
    QByteArray contenido =
        "c1:Uno Pe\xf1"
        "a:uno@x.example:\r\nc2:Dos::\r\n";
    // Adds c3 to c12, giving twelve contacts in all, so the image numbering is seen past its ninth
    // value.
    for (int i = 3; i <= 12; ++i) contenido += "c" + QByteArray::number(i) + ":N:e:\r\n";
    QVERIFY(escribirArchivo(power::archivo("usuarios.dat"), contenido));
    Finfo finfo;
    finfo.cargarContactos();

    const QTreeWidget& l = *finfo.Lista;
    QCOMPARE(l.topLevelItemCount(), 12);
    QList<int> imagenes;
    for (int i = 1; i <= 12; ++i) {
        const QTreeWidgetItem& it = *lista::item(l, i);
        QCOMPARE(it.text(0), "c" + QString::number(i));
        // Before any lookup every contact is dimmed, with no address and no tag.
        QVERIFY(lista::atenuado(it));
        QVERIFY(it.text(3).isEmpty());
        QVERIFY(lista::tag(it).isEmpty());
        imagenes << lista::imagen(it);
    }
    // The first nine contacts take images 1 to 9 in order, and every later one takes image 1.
    QCOMPARE(imagenes, QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 1, 1}));
    QCOMPARE(lista::item(l, 1)->text(1), QString("Uno Peña"));
    QCOMPARE(lista::item(l, 1)->text(2), QString("uno@x.example"));
    // An empty e-mail stays empty; it does not take the one of the line before.
    QCOMPARE(lista::item(l, 2)->text(1), QString("Dos"));
    QCOMPARE(lista::item(l, 2)->text(2), QString());
}

void TestArranque::sinArchivoDeContactos() {
    Finfo finfo;
    finfo.cargarContactos();
    // A missing usuarios.dat leaves the list empty rather than failing.
    QCOMPARE(finfo.Lista->topLevelItemCount(), 0);
}

void TestArranque::leeElRegistro_data() {
    QTest::addColumn<QByteArray>("archivo");    // empty: no file at all
    QTest::addColumn<QStringList>("esperado");  // minick, miemail, mizona
    const QStringList ana{"ana", "a@x.example", "Lima"};
    // The record without a line end and the one ending in CR LF give the same result: nick from
    // the first field, mail from the third, zone from the fifth.
    QTest::newRow("escrito por el login") << QByteArray(
                                                 "ana:Ana Pe\xf1"
                                                 "a:a@x.example:555:Lima:Per\xfa:")
                                          << ana;
    QTest::newRow("escrito por registrar") << QByteArray(
                                                  "ana:Ana Pe\xf1"
                                                  "a:a@x.example:555:Lima:Per\xfa:\r\n")
                                           << ana;
    // A record cut short still gives its nick; the fields it lacks come out empty.
    QTest::newRow("corto") << QByteArray("ana:Ana:") << QStringList{"ana", "", ""};
    QTest::newRow("sin archivo") << QByteArray() << QStringList{"", "", ""};
}

void TestArranque::leeElRegistro() {
    QFETCH(QByteArray, archivo);
    QFETCH(QStringList, esperado);
    if (!archivo.isEmpty()) QVERIFY(escribirArchivo(power::archivo("parlanza.ini"), archivo));
    power::campos[3] = "de antes";
    power::campos[5] = "de antes";
    cajas->alMostrar = [](QDialog& d) { d.accept(); };  // the file stands as it was written

    Finfo finfo;
    // With a record present or not, loading succeeds, sets `arrancando` to 1 and shows no notice.
    QVERIFY(finfo.Form_Load());
    QCOMPARE(QStringList({power::minick, power::miemail, power::mizona}), esperado);
    QCOMPARE(power::arrancando, 1);
    QVERIFY(cajas->avisos.isEmpty());
}

void TestArranque::sinLoginTermina_data() {
    QTest::addColumn<bool>("cerrada");
    QTest::newRow("login rechazado") << false;
    QTest::newRow("ventana cerrada") << true;
}

void TestArranque::sinLoginTermina() {
    QFETCH(bool, cerrada);
    // The directory answers "Error" to the login check, so the login is refused.
    servidor->responder("/cgi-bin/valida.pl", "Error");
    if (cerrada)
        cajas->alMostrar = [](QDialog& d) { d.reject(); };
    else
        loginConClic();

    Finfo finfo;
    // Loading fails, and only the login window was shown modally. A refused login gives one notice
    // and one request; a closed window gives neither. No record file is written and `arrancando`
    // stays 0.
    QVERIFY(!finfo.Form_Load());
    QCOMPARE(cajas->modales, QStringList("Flogin"));
    QCOMPARE(cajas->avisos.size(), cerrada ? 0 : 1);
    QCOMPARE(servidor->peticiones.size(), cerrada ? 0 : 1);
    QVERIFY(!QFile::exists(power::archivo("parlanza.ini")));
    QCOMPARE(power::arrancando, 0);
}

// From the login to the main window shown again: every request of the run goes to the
// address the login used, each contact is checked once, and a later activation adds nothing.
void TestArranque::inicioCompleto() {
    QVERIFY(escribirArchivo(power::archivo("usuarios.dat"),
                            "ana:Ana:a@x.example:\r\nbeto:Beto:b@x.example:\r\n"));
    // This reply becomes the user's own record, so `minick` is expected to be "yo".
    servidor->responder("/cgi-bin/valida.pl", "yo:Yo Mismo:yo@x.example:1:Quito:Ecuador:");
    servidor->responder("/cgi-bin/addnick.pl", "ok");
    servidor->responderEnOrden("/cgi-bin/busnick.pl", {"ana:127.0.0.7", "Error"});
    servidor->responder("/cgi-bin/publicidad.pl", "");
    servidor->responder("/cgi-bin/quorvex.pl", "");
    loginConClic();

    Finfo finfo;
    QVERIFY(finfo.Form_Load());
    QCOMPARE(power::servidor, servidor->base());
    power::ajustes.directorio = "http://127.0.0.1:1";  // the run keeps the login's address
    QCOMPARE(power::minick, QString("yo"));
    // An activation that arrives while the sequence waits for the directory starts nothing.
    connect(servidor.get(), &ServidorPrueba::recibida, &finfo, &Finfo::Form_Activate);
    finfo.show();
    // `arrancando` drops back to 0 once the first-activation sequence has finished and the window
    // is shown again.
    QTRY_VERIFY_WITH_TIMEOUT(power::arrancando == 0 && finfo.isVisible(), 10000);
    QTRY_VERIFY(finfo.intro.isNull());  // the splash closed itself

    QList<QByteArray> rutas;
    for (const auto& p : servidor->peticiones) rutas << p.ruta;
    // Login check, own registration, then one lookup per contact, in that order.
    QCOMPARE(rutas.mid(0, 4), QList<QByteArray>({"/cgi-bin/valida.pl", "/cgi-bin/addnick.pl",
                                                 "/cgi-bin/busnick.pl", "/cgi-bin/busnick.pl"}));
    QCOMPARE(rutas.count("/cgi-bin/addnick.pl"), 1);
    // The registration posts the own nick and the loopback address the client listens on, followed
    // by a date field.
    QVERIFY(servidor->peticiones[1].cuerpo.startsWith("nick=yo&ip=127.0.0.1&fec="));
    QVERIFY(!lista::atenuado(*lista::item(*finfo.Lista, 1)));
    QCOMPARE(lista::item(*finfo.Lista, 1)->text(3), QString("127.0.0.7"));
    QVERIFY(lista::atenuado(*lista::item(*finfo.Lista, 2)));

    // The count of requests so far; hiding, showing and activating again must not raise it.
    const qsizetype antes = servidor->peticiones.size();
    finfo.hide();
    finfo.show();
    finfo.activateWindow();
    finfo.Form_Activate();
    QCoreApplication::processEvents();
    QCOMPARE(servidor->peticiones.size(), antes);
    QVERIFY(finfo.isVisible());
    QVERIFY(cajas->avisos.isEmpty());
}

void TestArranque::puertoOcupado() {
    QTcpServer ocupante;
    QVERIFY(ocupante.listen(QHostAddress::LocalHost, 0));
    // The configured port is already held by `ocupante`, so the client cannot listen on it.
    power::ajustes.puerto = ocupante.serverPort();
    cajas->alMostrar = [](QDialog& d) { d.accept(); };

    Finfo finfo;
    QVERIFY(finfo.Form_Load());
    // Start-up still succeeds, with one notice that names the port and explains both the setcap
    // capability and the "puerto" setting in parlanza.conf.
    QCOMPARE(cajas->avisos.size(), 1);
    const QString aviso = cajas->avisos[0];
    QVERIFY2(aviso.contains("puerto " + QString::number(ocupante.serverPort())), qPrintable(aviso));
    QVERIFY(aviso.contains("setcap cap_net_bind_service=+ep"));
    QVERIFY(aviso.contains("\"puerto\" en parlanza.conf"));
    QCOMPARE(power::arrancando, 1);  // the client goes on, without incoming calls
}

QTEST_MAIN(TestArranque)
#include "test_arranque.moc"
