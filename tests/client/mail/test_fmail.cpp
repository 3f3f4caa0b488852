/*
 * Drives the Fmail window end to end. Each test fills the subject and text, clicks Command1 to
 * send, and waits for the message CajasPrueba records, since the SMTP dialogue finishes after the
 * click returns. initTestCase starts the relay script once, passing the mailbox folder and the
 * addresses that make it refuse or cut, and reads its port; each test then points power::ajustes
 * at it or at a QTcpServer that never answers. The relay stores each accepted message as a
 * numbered JSON file, so comparing the file count before and after shows whether mail was
 * delivered, and mensaje reads one back. After any failure the window must stay open with its
 * text, and it closes as accepted only on success.
 */
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include "cajasprueba.h"
#include "finfo.h"
#include "fmail.h"
#include "lista.h"
#include "power.h"

// The mail window against a real SMTP relay: Debian's aiosmtpd, started for these tests on
// loopback and stopped after them, keeps every message it takes.
class TestFmail : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void entrega();
    void entregaDeUnParrafoLargo();
    void destinatarioRechazado();
    void relayQueNoResponde_data();
    void relayQueNoResponde();
    void relayQueCorta_data();
    void relayQueCorta();
    void unDialogoALaVezYCancelar();
    void nadaQueEnviar_data();
    void nadaQueEnviar();
    void abreseDesdeElMenu();

private:
    // Number of messages the relay has stored so far, compared before and after a send.
    int cuantos() const { return QDir(buzon.path()).entryList({"*.json"}).size(); }
    QJsonObject mensaje(int n) const;
    void escribir(Fmail& v, const QString& asunto, const QString& texto);

    QTemporaryDir buzon;
    QProcess relay;
    // Port the relay reported on its first output line; it stays 0 until initTestCase reads it.
    quint16 puertoRelay = 0;
    std::unique_ptr<CajasPrueba> cajas;
    std::unique_ptr<Finfo> finfo;
    // The selected contact, whose column 2 the tests change to pick a recipient the relay will
    // refuse or cut.
    QTreeWidgetItem* ana = nullptr;
};

void TestFmail::initTestCase() {
    QVERIFY(buzon.isValid());
    // The script path comes from PARLANZA_SOURCE, so the tests must run with that variable set.
    const QString guion =
        qEnvironmentVariable("PARLANZA_SOURCE") + "/tests/client/mail/smtpprueba.py";
    relay.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // After the mailbox folder come the addresses used by the refusal and cut tests: "=rcpt" and
    // "=datos" name the step after which the relay cuts the connection.
    relay.start("/usr/bin/python3", {guion, buzon.path(), "nadie@x.example", "corta@x.example=rcpt",
                                     "calla@x.example=datos"});
    QVERIFY2(relay.waitForStarted(10000), qPrintable(relay.errorString()));
    // The relay prints its port once it listens, and waiting for that line keeps the tests from
    // connecting too early.
    QTRY_VERIFY_WITH_TIMEOUT(relay.canReadLine(), 15000);
    puertoRelay = quint16(relay.readLine().trimmed().toUInt());
    QVERIFY(puertoRelay > 0);
}

void TestFmail::cleanupTestCase() {
    // Stops the relay after the last test, so no process outlives the run.
    relay.kill();
    relay.waitForFinished(5000);
}

void TestFmail::init() {
    power::reiniciar();
    power::miemail = "yo@x.example";
    power::ajustes.relayHost = "127.0.0.1";
    power::ajustes.relayPuerto = puertoRelay;
    power::ajustes.web = "http://www.parlanza.example";
    cajas = std::make_unique<CajasPrueba>();
    finfo = std::make_unique<Finfo>();
    lista::agregar(*finfo->Lista, "luis", "Luis", "luis@x.example", 1, false);
    ana = lista::agregar(*finfo->Lista, "ana", "Ana", "ana@x.example", 2, false);
    // Fmail takes its recipient from the selected contact, so ana is the default addressee.
    ana->setSelected(true);
}

void TestFmail::cleanup() {
    // The window tree goes first, while the test boxes are still installed, and then CajasPrueba
    // restores the real ones.
    finfo.reset();
    cajas.reset();
}

// Reads message n. Files are numbered from 1 in arrival order, so antes + 1 is the one just sent,
// and a missing or unreadable file gives an empty object.
QJsonObject TestFmail::mensaje(int n) const {
    QFile f(buzon.filePath(QStringLiteral("%1.json").arg(n)));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

void TestFmail::escribir(Fmail& v, const QString& asunto, const QString& texto) {
    v.txt[2]->setText(asunto);
    v.texto->setPlainText(texto);
}

void TestFmail::entrega() {
    Fmail v(*finfo);
    v.show();
    QCOMPARE(v.txt[0]->text(), QString("yo@x.example"));
    QCOMPARE(v.txt[1]->text(), QString("ana@x.example"));
    escribir(v, "Reunión", "Que tal\n.\nNos vemos mañana");
    const int antes = cuantos();
    // The verdict only shows once the success message arrives, hence the QTRY wait.
    v.Command1->click();
    QTRY_COMPARE_WITH_TIMEOUT(cajas->avisos, QStringList{"Su mensaje fue enviado"}, 10000);
    QCOMPARE(v.result(), int(QDialog::Accepted));
    QVERIFY(!v.isVisible());

    QCOMPARE(cuantos(), antes + 1);
    const QJsonObject m = mensaje(antes + 1);
    QCOMPARE(m["mail_from"].toString(), QString("yo@x.example"));
    // mail_from and rcpt_tos are the SMTP envelope, while de and para are the headers, checked
    // separately.
    QCOMPARE(m["rcpt_tos"].toVariant().toStringList(), QStringList{"ana@x.example"});
    QCOMPARE(m["de"].toString(), QString("yo@x.example"));
    QCOMPARE(m["para"].toString(), QString("ana@x.example"));
    // What a mail reader shows: the subject and the text as typed, the lone "." back to
    // one, then the footer.
    QCOMPARE(m["asunto"].toString(), QString("Reunión"));
    QCOMPARE(m["cuerpo"].toString(),
             QString("Que tal\r\n.\r\nNos vemos mañana\r\n"
                     "Mensaje enviado usando Parlanza http://www.parlanza.example\r\n"));
    const QString crudo = m["crudo"].toString();
    QVERIFY(crudo.contains("\r\nContent-Type: text/plain; charset=windows-1252\r\n"));
    QVERIFY(crudo.contains("\r\nNos vemos ma\u00f1ana\r\n"));  // one byte, Windows-1252
}

// A paragraph typed without line breaks is one line longer than a relay takes as it is.
void TestFmail::entregaDeUnParrafoLargo() {
    Fmail v(*finfo);
    v.show();
    // 37 characters repeated 40 times make 1480, so the text goes quoted-printable, yet the
    // relay's decoded body must still equal it, trailing space included.
    const QString parrafo = QString("Adiós, nos vemos mañana en la plaza. ").repeated(40);
    escribir(v, "Largo", parrafo);
    const int antes = cuantos();
    v.Command1->click();
    QTRY_COMPARE_WITH_TIMEOUT(cajas->avisos, QStringList{"Su mensaje fue enviado"}, 10000);
    QCOMPARE(cuantos(), antes + 1);
    QCOMPARE(mensaje(antes + 1)["cuerpo"].toString(),
             parrafo + "\r\nMensaje enviado usando Parlanza http://www.parlanza.example\r\n");
}

void TestFmail::destinatarioRechazado() {
    // Column 2 is the contact's mail address, and the relay refuses this one at the recipient
    // step.
    ana->setText(2, "nadie@x.example");
    Fmail v(*finfo);
    v.show();
    escribir(v, "Hola", "Que tal");
    const int antes = cuantos();
    v.Command1->click();
    QTRY_COMPARE_WITH_TIMEOUT(cajas->avisos.size(), 1, 10000);
    QCOMPARE(cajas->avisos[0], QString("El servidor de correo no aceptó el destinatario "
                                       "nadie@x.example. El mensaje no se envió."));
    // A refusal keeps the window open and the text intact for another try, and stores nothing.
    QVERIFY(v.isVisible());
    QCOMPARE(v.result(), 0);
    QCOMPARE(v.texto->toPlainText(), QString("Que tal"));
    QCOMPARE(cuantos(), antes);
}

void TestFmail::relayQueNoResponde_data() {
    QTest::addColumn<bool>("escucha");  // something listens there, never answering
    QTest::addColumn<QString>("aviso");
    QTest::newRow("inalcanzable") << false
                                  << "No se pudo conectar con el servidor de correo "
                                     "127.0.0.1:%1. El mensaje no se envió.";
    QTest::newRow("callado") << true
                             << "El servidor de correo no respondió a tiempo. El mensaje no se "
                                "envió.";
}

void TestFmail::relayQueNoResponde() {
    QFETCH(bool, escucha);
    QFETCH(QString, aviso);
    QTcpServer mudo;
    // Port 0 lets the system pick a free port.
    QVERIFY(mudo.listen(QHostAddress::LocalHost, 0));
    power::ajustes.relayPuerto = mudo.serverPort();
    // Closing the server leaves nothing listening at that port, so the connection is refused; left
    // open, the server accepts but never greets.
    if (!escucha) mudo.close();
    Fmail v(*finfo);
    // A short wait, so the silent row reaches its timeout within the 5-second QTRY.
    v.setEspera(500);
    v.show();
    escribir(v, "Hola", "Que tal");
    v.Command1->click();
    QTRY_COMPARE_WITH_TIMEOUT(cajas->avisos.size(), 1, 5000);
    QCOMPARE(cajas->avisos[0],
             aviso.contains("%1") ? aviso.arg(power::ajustes.relayPuerto) : aviso);
    QVERIFY(v.isVisible());
    QCOMPARE(v.txt[2]->text(), QString("Hola"));
    QCOMPARE(v.texto->toPlainText(), QString("Que tal"));
}

void TestFmail::relayQueCorta_data() {
    QTest::addColumn<QString>("para");
    QTest::newRow("tras aceptar el destinatario") << "corta@x.example";
    QTest::newRow("tras el bloque, sin responderlo") << "calla@x.example";
}

// The relay closes the connection in the middle of the dialogue. Whatever it had taken, it
// never said it had the mail: the user is told the connection was cut, and the window stays
// with the text, ready for another try that runs the dialogue again.
void TestFmail::relayQueCorta() {
    QFETCH(QString, para);
    ana->setText(2, para);
    Fmail v(*finfo);
    v.show();
    escribir(v, "Hola", "Que tal");
    const int antes = cuantos();
    const QString cortada = "El servidor de correo cortó la conexión. El mensaje no se envió.";
    // The second click must run the whole dialogue again and fail the same way, rather than wait
    // on the dead connection.
    for (int intento = 1; intento <= 2; ++intento) {
        v.Command1->click();
        QTRY_COMPARE_WITH_TIMEOUT(cajas->avisos.size(), intento, 10000);
        QCOMPARE(cajas->avisos.last(), cortada);
        // No dialogue may remain in progress after the cut, or the retry could not start.
        QVERIFY(!v.ws.enCurso());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(v.isVisible());
        QCOMPARE(v.result(), 0);
        QCOMPARE(v.txt[2]->text(), QString("Hola"));
        QCOMPARE(v.texto->toPlainText(), QString("Que tal"));
    }
    QCOMPARE(cuantos(), antes);
}

void TestFmail::unDialogoALaVezYCancelar() {
    QTcpServer mudo;
    QVERIFY(mudo.listen(QHostAddress::LocalHost, 0));
    int conexiones = 0;
    connect(&mudo, &QTcpServer::newConnection, this, [&] { ++conexiones; });
    power::ajustes.relayPuerto = mudo.serverPort();
    Fmail v(*finfo);
    v.show();
    escribir(v, "Hola", "Que tal");
    v.Command1->click();
    // The listener accepts but never greets, so the dialogue stays open.
    QTRY_COMPARE(conexiones, 1);
    // A second click while the first is pending must not start another dialogue, so the connection
    // count stays at 1.
    v.Command1->click();
    QVERIFY(v.ws.enCurso());
    // The server's end of the connection, used to see the window close it.
    QTcpSocket* lado = mudo.nextPendingConnection();
    QVERIFY(lado);

    // Ok cancels here: the window closes as rejected and drops the connection.
    v.Ok->click();
    QVERIFY(!v.isVisible());
    QCOMPARE(v.result(), int(QDialog::Rejected));
    QVERIFY(!v.ws.enCurso());  // nothing left to report later
    QTRY_COMPARE(lado->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(conexiones, 1);
    // The dropped dialogue must produce no late message.
    QVERIFY(cajas->avisos.isEmpty());
}

void TestFmail::nadaQueEnviar_data() {
    QTest::addColumn<QString>("asunto");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("relay");
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("para");
    QTest::addColumn<QString>("aviso");  // empty: the click does nothing at all
    // An empty subject or text makes the click a silent no-op. The three rows with a message stop
    // before any connection is made.
    QTest::newRow("sin asunto") << ""
                                << "Que tal"
                                << "127.0.0.1"
                                << "yo@x.example"
                                << "ana@x.example"
                                << "";
    QTest::newRow("sin texto") << "Hola"
                               << ""
                               << "127.0.0.1"
                               << "yo@x.example"
                               << "ana@x.example"
                               << "";
    QTest::newRow("sin relay") << "Hola"
                               << "Que tal"
                               << ""
                               << "yo@x.example"
                               << "ana@x.example"
                               << "No hay un servidor de correo configurado. El mensaje no se "
                                  "envió.";
    QTest::newRow("sin remitente") << "Hola"
                                   << "Que tal"
                                   << "127.0.0.1"
                                   << ""
                                   << "ana@x.example"
                                   << "Su registro no tiene una dirección de correo. El mensaje "
                                      "no se envió.";
    QTest::newRow("contacto sin correo")
        << "Hola"
        << "Que tal"
        << "127.0.0.1"
        << "yo@x.example"
        << ""
        << "El contacto no tiene una dirección de correo. El mensaje no se envió.";
}

void TestFmail::nadaQueEnviar() {
    QFETCH(QString, asunto);
    QFETCH(QString, texto);
    QFETCH(QString, relay);
    QFETCH(QString, de);
    QFETCH(QString, para);
    QFETCH(QString, aviso);
    power::ajustes.relayHost = relay;
    power::miemail = de;
    ana->setText(2, para);
    Fmail v(*finfo);
    v.show();
    escribir(v, asunto, texto);
    v.Command1->click();
    // No row starts an SMTP dialogue.
    QVERIFY(!v.ws.enCurso());
    QCOMPARE(cajas->avisos, aviso.isEmpty() ? QStringList{} : QStringList{aviso});
    QVERIFY(v.isVisible());
}

void TestFmail::abreseDesdeElMenu() {
    QString titulo, para;
    // Runs when the window is shown as a modal dialog, and reads its title and recipient before it
    // returns.
    cajas->alMostrar = [&](QDialog& d) {
        titulo = d.windowTitle();
        para = static_cast<Fmail&>(d).txt[1]->text();
    };
    // Opens the mail window for the selected contact as a modal dialog, and modales records the
    // class shown.
    finfo->ArcEmail_Click();
    QCOMPARE(cajas->modales, QStringList{"Fmail"});
    QCOMPARE(titulo, QString("Enviar correo"));
    QCOMPARE(para, QString("ana@x.example"));
}

QTEST_MAIN(TestFmail)
#include "test_fmail.moc"
