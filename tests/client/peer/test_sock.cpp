#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include "entorno.h"
#include "sock.h"

// The socket layer on loopback (a client on 127.0.0.3 calling 127.0.0.2) and the pool of
// peer sockets with its two lookups.
class TestSock : public QObject {
    Q_OBJECT
private slots:
    void llamadaSaliente_data() { textos(); }
    void llamadaSaliente();
    void llamadaEntrante_data() { textos(); }
    void llamadaEntrante();
    void rechazada();
    void conexionPerdida();
    void datosDuranteUnaEspera();
    void nuevoSock_data();
    void nuevoSock();
    void buscatagYEncuentra_data();
    void buscatagYEncuentra();

private:
    void textos();
    // Two loopback addresses so source and destination differ; aqui is always the listening side.
    const QHostAddress aqui{QStringLiteral("127.0.0.2")};
    const QHostAddress alla{QStringLiteral("127.0.0.3")};
};

// What a text becomes on the wire: one byte per character, Windows-1252, nothing added.
void TestSock::textos() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("leido");  // what those bytes read back as
    QTest::newRow("ascii") << "hola, <b>que</b> tal" << QByteArray("hola, <b>que</b> tal")
                           << "hola, <b>que</b> tal";
    QTest::newRow("eñe") << "ñandú"
                         << QByteArray(
                                "\xf1"
                                "and\xfa")
                         << "ñandú";
    QTest::newRow("euro") << "€ 5" << QByteArray("\x80 5") << "€ 5";
    QByteArray altos;
    // Bytes 0x80 to 0x9F except the five Windows-1252 leaves undefined: 32 less 5 gives the 27
    // characters of imprimibles.
    for (int b = 0x80; b <= 0x9f; ++b)
        if (b != 0x81 && b != 0x8d && b != 0x8f && b != 0x90 && b != 0x9d) altos += char(b);
    const QString imprimibles = "€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ";
    QTest::newRow("0x80-0x9F") << imprimibles << altos << imprimibles;
    // A character outside the code page goes out as '?' and reads back as '?'.
    QTest::newRow("fuera del código") << "a✓b" << QByteArray("a?b") << "a?b";
}

void TestSock::llamadaSaliente() {
    QFETCH(QString, texto);
    QFETCH(QByteArray, bytes);
    QTcpServer otro;
    QVERIFY(otro.listen(aqui, 0));
    Sock s(1);
    QSignalSpy llegada(&s, &Sock::DataArrival);
    // The third argument binds the local end to alla, checked on the accepted socket below.
    s.Connect(aqui.toString(), otro.serverPort(), alla);
    QVERIFY(otro.waitForNewConnection(5000));
    std::unique_ptr<QTcpSocket> raw(otro.nextPendingConnection());
    QCOMPARE(raw->peerAddress().toString(), alla.toString());
    QTRY_COMPARE(s.State(), Sock::kConectado);

    QVERIFY(s.SendData(texto));
    QByteArray recibido;
    QTRY_COMPARE(recibido += raw->readAll(), bytes);

    raw->write(bytes);
    QVERIFY(llegada.wait());
    // DataArrival's first argument is the index given to the Sock constructor, 1 here and 4 in the
    // incoming test.
    QCOMPARE(llegada.first().first().toInt(), 1);
    QTEST(s.GetData(), "leido");
}

void TestSock::llamadaEntrante() {
    QFETCH(QString, texto);
    QFETCH(QByteArray, bytes);
    Escucha e;
    QVERIFY(e.Listen(0, aqui));
    QSignalSpy pedidos(&e, &Escucha::ConnectionRequest);
    QTcpSocket raw;
    QVERIFY(raw.bind(alla, 0));
    raw.connectToHost(aqui, e.puerto());
    QVERIFY(pedidos.wait());
    const int id = pedidos.first().first().toInt();
    QCOMPARE(e.RemoteHostIP(id), alla.toString());

    // Bytes sent before the call is taken are not lost.
    raw.write(bytes);
    // Waiting here ensures the bytes were sent before Accept; they must still produce a
    // DataArrival once the Sock holds the connection.
    QVERIFY(raw.waitForBytesWritten());
    Sock s(4);
    QSignalSpy llegada(&s, &Sock::DataArrival);
    QVERIFY(e.Accept(id, s));
    QCOMPARE(s.State(), Sock::kConectado);
    QCOMPARE(s.RemoteHostIP(), alla.toString());
    QVERIFY(llegada.wait());
    QCOMPARE(llegada.first().first().toInt(), 4);
    QTEST(s.GetData(), "leido");

    QVERIFY(s.SendData(texto));
    QByteArray recibido;
    QTRY_COMPARE(recibido += raw.readAll(), bytes);
    QVERIFY(!e.Accept(id, s));  // a request is taken once
}

void TestSock::rechazada() {
    Escucha e;
    QVERIFY(e.Listen(0, aqui));
    QSignalSpy pedidos(&e, &Escucha::ConnectionRequest);
    QTcpSocket raw;
    raw.connectToHost(aqui, e.puerto());
    QVERIFY(pedidos.wait());
    // Rechazar takes the request id from the signal and closes the caller's line.
    e.Rechazar(pedidos.first().first().toInt());
    QTRY_COMPARE(raw.state(), QAbstractSocket::UnconnectedState);
}

void TestSock::conexionPerdida() {
    QTcpServer otro;
    QVERIFY(otro.listen(aqui, 0));
    Sock s(1);
    s.Connect(aqui.toString(), otro.serverPort(), alla);
    QVERIFY(otro.waitForNewConnection(5000));
    std::unique_ptr<QTcpSocket> raw(otro.nextPendingConnection());
    QTRY_COMPARE(s.State(), Sock::kConectado);
    raw->close();
    QTRY_VERIFY(s.State() != Sock::kConectado);

    // Nobody listens: the connection never comes to be.
    Sock nadie(2);
    nadie.Connect(alla.toString(), otro.serverPort());
    QTRY_COMPARE(nadie.State(), 0);
}

// A handler that waits (a message box) while more bytes come in on its own socket is told
// about them once it returns.
void TestSock::datosDuranteUnaEspera() {
    QTcpServer otro;
    QVERIFY(otro.listen(aqui, 0));
    Sock s(1);
    s.Connect(aqui.toString(), otro.serverPort());
    QVERIFY(otro.waitForNewConnection(5000));
    std::unique_ptr<QTcpSocket> raw(otro.nextPendingConnection());
    QTRY_COMPARE(s.State(), Sock::kConectado);

    QString leido;
    // processEvents inside the handler lets 'dos' arrive while it is still running; the test
    // passes only if that arrival is reported afterwards, giving unodos.
    connect(&s, &Sock::DataArrival, this, [&] {
        leido += s.GetData();
        if (leido != "uno") return;
        raw->write("dos");
        raw->flush();
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    });
    raw->write("uno");
    QTRY_COMPARE(leido, QStringLiteral("unodos"));
}

// Each step loads (+n) or loses (-n) a peer socket; then the next index is asked for.
void TestSock::nuevoSock_data() {
    QTest::addColumn<QString>("pasos");
    QTest::addColumn<int>("siguiente");
    // Index 0 is the listener, so with nothing loaded the first free index is 1; the lowest gap
    // wins, so '+2 +3' gives 1 and '+1 +3' gives 2.
    QTest::newRow("solo el que escucha") << "" << 1;
    QTest::newRow("0 1 2") << "+1 +2" << 3;
    QTest::newRow("0 2 3") << "+2 +3" << 1;
    QTest::newRow("0 1 3") << "+1 +3" << 2;
    QTest::newRow("perdido el 2") << "+1 +2 +3 -2" << 2;
    // Reloading 2 fills the gap, so the next free index is 4.
    QTest::newRow("reusado el 2") << "+1 +2 +3 -2 +2" << 4;
}

void TestSock::nuevoSock() {
    QFETCH(QString, pasos);
    QFETCH(int, siguiente);
    Entorno e;
    for (const QString& p : pasos.split(' ', Qt::SkipEmptyParts)) {
        const int n = p.mid(1).toInt();
        if (p[0] == '+') {
            // cargarSock(n) places a socket at index n and returns it.
            QCOMPARE(e.finfo->cargarSock(n).Index(), n);
        } else {
            e.finfo->perdida(n);
            QVERIFY(!e.finfo->socket(n));
        }
    }
    QCOMPARE(e.finfo->NuevoSock(), siguiente);
}

void TestSock::buscatagYEncuentra_data() {
    QTest::addColumn<QStringList>("contactos");  // nick=tag
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("nick");
    QTest::addColumn<int>("porTag");
    QTest::addColumn<int>("porNick");
    // Buscatag gives the 1-based position of the first item with that tag and Encuentra the first
    // with exactly that nick, both 0 when none match: 'dos con el tag' finds luis at 2 by tag, and
    // 'ana' is not found among Ana and ANA.
    QTest::newRow("lista vacía") << QStringList{} << 1 << "ana" << 0 << 0;
    QTest::newRow("sin ese tag") << QStringList{"ana=", "luis=15", "eva=50"} << 5 << "eva" << 0
                                 << 3;
    QTest::newRow("dos con el tag")
        << QStringList{"ana=", "luis=5", "eva=5"} << 5 << "luis" << 2 << 2;
    QTest::newRow("otra caja de letra") << QStringList{"Ana=1", "ANA="} << 1 << "ana" << 1 << 0;
    QTest::newRow("tag vacío no es 0") << QStringList{"ana="} << 0 << "" << 0 << 0;
}

void TestSock::buscatagYEncuentra() {
    QFETCH(QStringList, contactos);
    QFETCH(int, tag);
    QFETCH(QString, nick);
    Entorno e;
    // Each entry is split at '=' into nick and tag, so 'ana=' gives an empty tag.
    for (const QString& c : contactos) e.contacto(c.section('=', 0, 0), c.section('=', 1));
    QTEST(e.finfo->Buscatag(tag), "porTag");
    QTEST(e.finfo->Encuentra(nick), "porNick");
}

QTEST_MAIN(TestSock)
#include "test_sock.moc"
