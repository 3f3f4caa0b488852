/*
 * Tests the window's connect and message actions against a scripted directory and a plain
 * QTcpServer that stands for the contact at 127.0.0.3. init builds a fresh Entorno for each test,
 * binds the contact server again, points the configured port at it, then adds and selects "ana";
 * cleanup drops the Entorno.
 */
#include <QTcpServer>
#include <QtTest>

#include "entorno.h"

// "&Conectar" and "&Mensaje" on the selected contact: the contact listens on 127.0.0.3 at
// the configured port, the window calls from 127.0.0.2.
class TestConectar : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { e.reset(); }
    void conectaYMandaMensajes_data();
    void conectaYMandaMensajes();
    void noEstaEnLinea();
    void nadieEscucha();
    void socketQueYaNoExiste();

private:
    std::unique_ptr<Entorno> e;
    QTcpServer contacto;
};

void TestConectar::init() {
    e = std::make_unique<Entorno>();
    // contacto lives across tests, and listen fails on a server that is still listening, so it is
    // closed first.
    contacto.close();
    QVERIFY(contacto.listen(QHostAddress("127.0.0.3"), 0));
    // This replaces the port Entorno set from the window's own listener, so the window dials the
    // contact.
    power::ajustes.puerto = contacto.serverPort();
    e->contacto("ana");
    e->seleccionar("ana");
}

void TestConectar::conectaYMandaMensajes_data() {
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QByteArray>("enviado");
    QTest::addColumn<QStringList>("avisos");
    // Surrounding spaces are trimmed, and the text arrives as Latin-1 bytes.
    QTest::newRow("con espacios") << "  hola, ¿qué tal?  " << QByteArray("hola, \xbfqu\xe9 tal?")
                                  << QStringList{};
    QTest::newRow("< y > sin <p>") << "a <b> c > d" << QByteArray("a <b> c > d") << QStringList{};
    // Text holding <p> is refused with a notice, so only "fin" reaches the peer.
    QTest::newRow("con <p>") << "mira <p>esto" << QByteArray()
                             << QStringList{"Su mensaje no es válido trate de nuevo"};
    QTest::newRow("solo espacios") << "   " << QByteArray() << QStringList{};
    // An empty answer and an answer of only spaces both send nothing and show no notice.
    QTest::newRow("cancelado") << "" << QByteArray() << QStringList{};
}

void TestConectar::conectaYMandaMensajes() {
    QFETCH(QString, mensaje);
    QFETCH(QByteArray, enviado);
    e->directorio.responder("/cgi-bin/busnick.pl", "ana:127.0.0.3");
    e->finfo->ChatConect_Click();
    QTreeWidgetItem* ana = e->item("ana");
    // Tied at once, before the connection is made.
    QCOMPARE(lista::tag(*ana), "1");
    QCOMPARE(ana->text(3), "127.0.0.3");
    QVERIFY(!lista::atenuado(*ana));
    QVERIFY(e->directorio.peticiones[0].cuerpo.startsWith("nick=ana&fec="));
    QVERIFY(contacto.waitForNewConnection(5000));
    std::unique_ptr<QTcpSocket> otro(contacto.nextPendingConnection());
    QCOMPARE(otro->peerAddress().toString(), "127.0.0.2");
    QTRY_COMPARE(e->finfo->socket(1)->State(), Sock::kConectado);

    // The two answers are taken in order by the two clicks, so the peer reads the row's bytes
    // followed directly by "fin".
    e->cajas.entradas << mensaje << "fin";
    e->finfo->ChatMes_Click();
    e->finfo->ChatMes_Click();
    QCOMPARE(e->cajas.indicaciones, (QStringList{"Mensaje", "Mensaje"}));
    QByteArray recibido;
    // The data may arrive in pieces, so it is gathered across retries.
    QTRY_COMPARE(recibido += otro->readAll(), enviado + "fin");
    QTEST(e->cajas.avisos, "avisos");
    QCOMPARE(lista::tag(*ana), "1");
}

void TestConectar::noEstaEnLinea() {
    // Clearing the grey first lets the test see the directory's "Error" grey the contact again.
    lista::setAtenuado(*e->item("ana"), false);
    e->directorio.responder("/cgi-bin/busnick.pl", "Error");
    e->finfo->ChatConect_Click();
    QCOMPARE(e->cajas.avisos, QStringList{"Parece que ana No está en línea"});
    QVERIFY(lista::atenuado(*e->item("ana")));
    QVERIFY(lista::tag(*e->item("ana")).isEmpty());
    QVERIFY(!e->finfo->socket(1));
}

// The tie is made at once; the failed connection shows at the first message, which unties
// the contact and frees the socket.
void TestConectar::nadieEscucha() {
    // With no listener, the connection fails and socket 1 drops to state 0, while the tag stays
    // "1".
    contacto.close();
    e->directorio.responder("/cgi-bin/busnick.pl", "ana:127.0.0.3");
    e->finfo->ChatConect_Click();
    QCOMPARE(lista::tag(*e->item("ana")), "1");
    QTRY_COMPARE(e->finfo->socket(1)->State(), 0);

    e->cajas.entradas << "hola";
    e->finfo->ChatMes_Click();
    QCOMPARE(e->cajas.avisos, QStringList{"Se perdió la conexión"});
    QVERIFY(lista::tag(*e->item("ana")).isEmpty());
    QVERIFY(lista::atenuado(*e->item("ana")));
    QVERIFY(!e->finfo->socket(1));
    QCOMPARE(e->finfo->entradasMenu(),
             (QStringList{"&Email", "&Conectar", "&Adicionar Contacto", "&Eliminar Contacto"}));
}

void TestConectar::socketQueYaNoExiste() {
    // Tag "7" names a socket that was never created, so the send shows both notices in this order
    // and unties the contact.
    lista::setTag(*e->item("ana"), "7");
    lista::setAtenuado(*e->item("ana"), false);
    e->cajas.entradas << "hola";
    e->finfo->ChatMes_Click();
    QCOMPARE(e->cajas.avisos, (QStringList{"Hubo un problema con la conexión reintente más tarde",
                                           "Se perdió la conexión"}));
    QVERIFY(lista::tag(*e->item("ana")).isEmpty());
    QVERIFY(lista::atenuado(*e->item("ana")));
}

QTEST_MAIN(TestConectar)
#include "test_conectar.moc"
