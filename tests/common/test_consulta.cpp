/*
 * Exercises Consulta and the cuerpos builders that make its form bodies, against a local
 * ServidorPrueba that records every request. consultar returns its reply synchronously while still
 * running the event loop, since a timer fires during the call. The reply is decoded one character
 * per byte and capped in length. Any transport or status failure within the setEspera limit gives
 * nullopt. Calls are taken in turn: consecutive calls may share one kept-alive connection, and a
 * post goes again on a new connection if the server dropped the old one.
 */
#include <QTcpServer>
#include <QtTest>

#include "consulta.h"
#include "cuerpos.h"
#include "servidorprueba.h"

class TestConsulta : public QObject {
    Q_OBJECT
private slots:
    void cuerpos_data();
    void cuerpos();
    void fecha();
    void respuestaDecodificadaYCortada();
    void soloErrorEsNegativo();
    void fallos_data();
    void fallos();
    void segundaConsultaEsperaSuTurno();
    void conexionQueQuedaAbierta_data();
    void conexionQueQuedaAbierta();
};

// Each row pairs a script path with the body its builder makes and the exact bytes expected on the
// wire. Pairs are joined with & and = without percent-encoding, and non-ASCII letters go out as
// single bytes.
void TestConsulta::cuerpos_data() {
    // A fixed day makes the fec field predictable: it is written as day, month and four-digit
    // year, followed by .txt.
    const QDate dia(2026, 3, 5);
    QTest::addColumn<QString>("ruta");
    QTest::addColumn<QString>("cuerpo");
    QTest::addColumn<QByteArray>("esperado");
    QTest::newRow("addnick") << scripts::addnick << cuerpos::addnick("ana", "127.0.0.2", dia)
                             << QByteArray("nick=ana&ip=127.0.0.2&fec=05032026.txt");
    QTest::newRow("busnick con espacio y mayusculas")
        << scripts::busnick << cuerpos::conFecha("Ana Maria", dia)
        << QByteArray("nick=Ana Maria&fec=05032026.txt");
    QTest::newRow("busip") << scripts::busip << cuerpos::conFecha("10.0.0.7", dia)
                           << QByteArray("nick=10.0.0.7&fec=05032026.txt");
    QTest::newRow("devuelve") << scripts::devuelve << cuerpos::conFecha("pepe", dia)
                              << QByteArray("nick=pepe&fec=05032026.txt");
    // Both promotion scripts take the same fixed body.
    QTest::newRow("publicidad") << scripts::publicidad << cuerpos::promocion()
                                << QByteArray("nick=tolk");
    QTest::newRow("quorvex") << scripts::quorvex << cuerpos::promocion() << QByteArray("nick=tolk");
    // The value is sent exactly as given, with +, % and & left untouched.
    QTest::newRow("encuentra sin codificar")
        << scripts::encuentra << cuerpos::encuentra("email", "a+b%20c&d=e")
        << QByteArray("campo=email&valor=a+b%20c&d=e");
    QTest::newRow("minipostal") << scripts::minipostal << cuerpos::minipostal()
                                << QByteArray("campo=hola");
    QTest::newRow("valida en windows-1252") << scripts::valida << cuerpos::valida("peña", "clave")
                                            << QByteArray(
                                                   "nick=pe\xf1"
                                                   "a&paswd=clave");
    // An empty phone still sends its key with no value, which keeps every field in place.
    QTest::newRow("regnick telefono vacio")
        << scripts::regnick
        << cuerpos::regnick("juanp", "Juan Pérez", "j@x.example", "", "Lima", "Perú", "abc12")
        << QByteArray(
               "nick=juanp&nombres=Juan "
               "P\xe9rez&email=j@x.example&tel=&ciudad=Lima&pais=Per\xfa&paswd=abc12");
}

// Every body goes as a POST with the form content type to the script path, and the server's plain
// reply comes back as the result.
void TestConsulta::cuerpos() {
    QFETCH(QString, ruta);
    QFETCH(QString, cuerpo);
    QFETCH(QByteArray, esperado);
    ServidorPrueba servidor;
    servidor.responder(ruta.toLatin1(), "ok");
    Consulta c;
    QCOMPARE(c.consultar(servidor.base(), ruta, cuerpo), std::optional<QString>("ok"));
    QCOMPARE(servidor.peticiones.size(), 1);
    const auto& p = servidor.peticiones.first();
    QCOMPARE(p.metodo, QByteArray("POST"));
    QCOMPARE(p.ruta, ruta.toLatin1());
    QCOMPARE(p.tipo, QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(p.cuerpo, esperado);
}

void TestConsulta::fecha() {
    QCOMPARE(cuerpos::fecha(QDate(2027, 1, 1)), QString("01012027.txt"));
    QCOMPARE(cuerpos::fecha(QDate(2026, 12, 31)), QString("31122026.txt"));
    // Without a day, conFecha uses the current local date, so the expected text is built at run
    // time.
    QCOMPARE(cuerpos::conFecha("ana"),
             "nick=ana&fec=" + QDate::currentDate().toString("ddMMyyyy") + ".txt");
}

void TestConsulta::respuestaDecodificadaYCortada() {
    ServidorPrueba servidor;
    // The reply opens with a non-ASCII byte followed by 1500 filler bytes. It comes back decoded
    // one character per byte and cut to 1024 characters.
    const QByteArray largo = "se\xf1or:" + QByteArray(1500, 'x');
    servidor.responder("/cgi-bin/encuentra.pl", largo);
    Consulta c;
    const auto r = c.consultar(servidor.base(), scripts::encuentra, "campo=nick&valor=pepe");
    QVERIFY(r);
    QCOMPARE(r->size(), 1024);
    QVERIFY(r->startsWith(QStringLiteral("señor:")));
}

void TestConsulta::soloErrorEsNegativo() {
    // Only the exact word counts as an error reply. A change of case, surrounding whitespace or a
    // trailing line end makes it ordinary text.
    QVERIFY(esError("Error"));
    for (const char* otro : {"error", "Error\n", "Error\r\n", " Error", "ERROR", ""})
        QVERIFY2(!esError(otro), otro);
}

void TestConsulta::fallos_data() {
    QTest::addColumn<QString>("caso");
    QTest::newRow("estado 500") << "500";
    QTest::newRow("estado 404") << "404";
    // A redirect is not followed, so it fails like any other non-200 status.
    QTest::newRow("redirección") << "302";
    QTest::newRow("dirección que no es http") << "ftp";
    QTest::newRow("servidor callado") << "callado";
    QTest::newRow("puerto cerrado") << "cerrado";
    // The server dies after the first bytes of its reply: that beginning is no reply.
    QTest::newRow("cortado a media respuesta") << "cortado";
}

void TestConsulta::fallos() {
    QFETCH(QString, caso);
    ServidorPrueba servidor;
    QString base = servidor.base();
    if (caso == "500") servidor.responder(scripts::valida, "Error interno", 500);
    // Only another path is served, so the script path gets a 404.
    if (caso == "404") servidor.responder("/otro", "x");
    if (caso == "302") servidor.responder(scripts::valida, "en otra parte", 302);
    if (caso == "ftp") base.replace("http:", "ftp:");
    if (caso == "callado") servidor.callar(scripts::valida);
    // The listener takes a free port and is destroyed at the end of this block, which leaves that
    // port closed.
    if (caso == "cerrado") {
        QTcpServer libre;
        libre.listen(QHostAddress::LocalHost, 0);
        base = QStringLiteral("http://127.0.0.1:%1").arg(libre.serverPort());
    }
    QTcpServer corta;
    if (caso == "cortado") {
        QVERIFY(corta.listen(QHostAddress::LocalHost, 0));
        base = QStringLiteral("http://127.0.0.1:%1").arg(corta.serverPort());
        // The fake server's header promises 40 bytes of body, but only 10 are sent before it
        // disconnects.
        connect(&corta, &QTcpServer::newConnection, this, [&] {
            QTcpSocket* s = corta.nextPendingConnection();
            connect(s, &QTcpSocket::readyRead, s, [s] {
                s->write("HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\nana:127.0.");
                s->disconnectFromHost();
            });
        });
    }
    Consulta c;
    // The 1500 ms wait bounds the silent-server case. The 10 s check shows that no failure path
    // hangs, and ocupada must be false afterwards so later calls are not blocked.
    c.setEspera(1500);
    QElapsedTimer reloj;
    reloj.start();
    QCOMPARE(c.consultar(base, scripts::valida, "nick=a&paswd=b"), std::nullopt);
    QVERIFY(reloj.elapsed() < 10000);
    QVERIFY(!c.ocupada());
}

// A second exchange asked for while the first waits (from a timer, as the main window's
// refresh does) posts only after the first reply is in, and each gets its own reply.
void TestConsulta::segundaConsultaEsperaSuTurno() {
    ServidorPrueba servidor;
    servidor.responder(scripts::busnick, "ana:127.0.0.5:");
    servidor.responder(scripts::publicidad, "linea uno\n");
    Consulta c;
    std::optional<QString> segunda;
    int peticionesAlEmpezarLaSegunda = -1;
    // The zero-delay timer fires while the first consultar waits, and checks that the client is
    // busy at that moment. The second call made there must not post until the first reply is in,
    // so at most one request has reached the server by then.
    QTimer::singleShot(0, this, [&] {
        QVERIFY(c.ocupada());
        peticionesAlEmpezarLaSegunda = int(servidor.peticiones.size());
        segunda = c.consultar(servidor.base(), scripts::publicidad, cuerpos::promocion());
    });
    const auto primera = c.consultar(servidor.base(), scripts::busnick, cuerpos::conFecha("ana"));
    QCOMPARE(primera, std::optional<QString>("ana:127.0.0.5:"));
    QCOMPARE(segunda, std::optional<QString>("linea uno\n"));
    // A count of one or zero allows for the first request still being in flight; the first
    // recorded path confirms the order.
    QVERIFY(peticionesAlEmpezarLaSegunda <= 1);
    QCOMPARE(servidor.peticiones.size(), 2);
    QCOMPARE(servidor.peticiones[0].ruta, QByteArray(scripts::busnick));
}

void TestConsulta::conexionQueQuedaAbierta_data() {
    QTest::addColumn<bool>("cierraEntreDos");
    QTest::addColumn<int>("conexiones");
    QTest::newRow("una conexión para todas") << false << 1;
    // The server drops the open connection before the client sees it: the post goes again on
    // a new one, and the second exchange gets its reply all the same.
    QTest::newRow("el servidor la cierra entre dos") << true << 2;
}

void TestConsulta::conexionQueQuedaAbierta() {
    QFETCH(bool, cierraEntreDos);
    QFETCH(int, conexiones);
    ServidorPrueba servidor;
    // mantener keeps connections open so they can be reused. responderEnOrden supplies three
    // successive replies, and the literal Error among them still comes back as text.
    servidor.mantener = true;
    servidor.responderEnOrden(scripts::busnick, {"ana:127.0.0.5:", "Error", "beto:127.0.0.6:"});
    Consulta c;
    QCOMPARE(c.consultar(servidor.base(), scripts::busnick, cuerpos::conFecha("ana")),
             std::optional<QString>("ana:127.0.0.5:"));
    if (cierraEntreDos)
        for (QTcpSocket* s : servidor.findChildren<QTcpSocket*>()) s->disconnectFromHost();
    QCOMPARE(c.consultar(servidor.base(), scripts::busnick, cuerpos::conFecha("carla")),
             std::optional<QString>("Error"));
    QCOMPARE(c.consultar(servidor.base(), scripts::busnick, cuerpos::conFecha("beto")),
             std::optional<QString>("beto:127.0.0.6:"));
    QCOMPARE(servidor.peticiones.size(), 3);
    // Three recorded requests, the second carrying the second call's body, show that the post sent
    // again was neither lost nor duplicated.
    QCOMPARE(servidor.peticiones[1].cuerpo, cuerpos::conFecha("carla").toLatin1());
    QCOMPARE(servidor.conexiones, conexiones);
}

QTEST_GUILESS_MAIN(TestConsulta)
#include "test_consulta.moc"
