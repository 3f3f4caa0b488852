// HTTP as a careless or hostile client speaks it, several processes on one database, TLS,
// the log and the stop.
#include <QSslSocket>
#include <QtTest>

#include "cuerpos.h"
#include "pruebadirectorio.h"

namespace {

// Builds a well-formed request with Host and an exact Content-Length; extra headers must end in
// CRLF.
QByteArray peticion(const QByteArray& metodo, const QByteArray& ruta, const QByteArray& cuerpo,
                    const QByteArray& cabeceras = {}) {
    return metodo + ' ' + ruta + " HTTP/1.1\r\nHost: d\r\n" + cabeceras +
           "Content-Length: " + QByteArray::number(cuerpo.size()) + "\r\n\r\n" + cuerpo;
}

}  // namespace

void PruebaDirectorio::http_data() {
    QTest::addColumn<QByteArray>("crudo");
    QTest::addColumn<int>("estado");
    const QByteArray bus = "/cgi-bin/busnick.pl";
    // Scripts answer only POST and images only GET; the wrong method gets 405.
    QTest::newRow("script por GET") << peticion("GET", bus, "") << 405;
    QTest::newRow("postal por POST") << peticion("POST", "/parlanza/sol.gif", "x") << 405;
    QTest::newRow("ruta desconocida") << peticion("GET", "/index.html", "") << 404;
    QTest::newRow("script desconocido") << peticion("POST", "/cgi-bin/otro.pl", "a=b") << 404;
    // 8192 bytes pass and 8193 are refused, so the body limit is 8 KiB inclusive.
    QTest::newRow("cuerpo de 8 KiB") << peticion("POST", bus, QByteArray(8192, 'x')) << 200;
    QTest::newRow("cuerpo de mas") << peticion("POST", bus, QByteArray(8193, 'x')) << 413;
    // Refused on the header alone: nothing of the announced body is awaited.
    QTest::newRow("largo anunciado enorme")
        << QByteArray("POST /cgi-bin/busnick.pl HTTP/1.1\r\nContent-Length: 900000000\r\n\r\n")
        << 413;
    QTest::newRow("en trozos")
        << QByteArray("POST /cgi-bin/busnick.pl HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n")
        << 411;
    QTest::newRow("cabeceras enormes")
        << peticion("POST", bus, "", "X-Relleno: " + QByteArray(9000, 'r') + "\r\n") << 431;
    QTest::newRow("linea sin version") << QByteArray("HOLA\r\n\r\n") << 400;
    QTest::newRow("metodo inventado") << peticion("BREW", bus, "") << 405;
    QTest::newRow("cabecera sin dos puntos") << peticion("POST", bus, "", "Rota\r\n") << 400;
    QTest::newRow("largo no numerico")
        << QByteArray("POST /cgi-bin/busnick.pl HTTP/1.1\r\nContent-Length: 1x\r\n\r\n") << 400;
    // The length is given because the data holds a zero byte that would otherwise end the string.
    QTest::newRow("basura binaria")
        << QByteArray("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\r\n\r\n", 14) << 400;
}

void PruebaDirectorio::http() {
    QFETCH(QByteArray, crudo);
    QFETCH(int, estado);
    const auto r = enviarCrudo(puerto_, crudo);
    QCOMPARE(r.estado, estado);
    // Every reply, errors included, carries the same content type.
    QVERIFY(r.cabeceras.contains("\r\nContent-Type: text/plain; charset=windows-1252\r\n"));
    // A 405 names the methods that are allowed.
    if (estado == 405) QVERIFY(r.cabeceras.contains("Allow: "));
    // And the server goes on answering.
    QCOMPARE(post(puerto_, scripts::busnick, cuerpos::conFecha("nadie")).cuerpo,
             QByteArray("Error"));
}

void PruebaDirectorio::peticionesSeguidas() {
    // A client that sends several requests before reading gets every answer, in order.
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, puerto_);
    QVERIFY(s.waitForConnected());
    s.write(peticion("POST", "/cgi-bin/busnick.pl", cuerpos::conFecha("nadie").toLatin1()) +
            peticion("GET", "/index.html", "") + peticion("POST", "/cgi-bin/quorvex.pl", ""));
    QByteArray todo;
    while (todo.count("HTTP/1.1 ") < 3 && s.waitForReadyRead(10000)) todo += s.readAll();
    QCOMPARE(todo.count("HTTP/1.1 "), 3);
    QVERIFY2(todo.startsWith("HTTP/1.1 200 OK\r\n"), todo.constData());
    // A body "Error" followed directly by the next status line shows exact body lengths and
    // answers in request order.
    QVERIFY2(todo.contains("\r\n\r\nErrorHTTP/1.1 404 Not Found\r\n"), todo.constData());
    QVERIFY2(todo.contains("\r\n\r\nErrorHTTP/1.1 200 OK\r\n"), todo.constData());
}

void PruebaDirectorio::peticionLenta() {
    QTcpSocket lento;
    lento.connectToHost(QHostAddress::LocalHost, puerto_);
    QVERIFY(lento.waitForConnected());
    // Content-Length announces 40 bytes but only 5 are sent; mudo sends nothing at all.
    lento.write("POST /cgi-bin/busnick.pl HTTP/1.1\r\nContent-Length: 40\r\n\r\nnick=");
    QTcpSocket mudo;
    mudo.connectToHost(QHostAddress::LocalHost, puerto_);
    QVERIFY(mudo.waitForConnected());
    // Others are served meanwhile.
    QElapsedTimer reloj;
    reloj.start();
    QCOMPARE(post(puerto_, scripts::busnick, cuerpos::conFecha("nadie")).cuerpo,
             QByteArray("Error"));
    // Answering within 1.5 s while two connections stall shows stalled ones do not hold the two
    // worker threads.
    QVERIFY(reloj.elapsed() < 1500);
    // After the two seconds a request may take, the slow one is told and both are closed.
    QSignalSpy cerrado(&lento, &QTcpSocket::disconnected);
    QSignalSpy callado(&mudo, &QTcpSocket::disconnected);
    // --espera 2 bounds a request's time; lento gets a 408 and mudo may be closed before this wait
    // ends, hence the count check.
    QVERIFY(cerrado.wait(10000));
    QVERIFY(lento.readAll().startsWith("HTTP/1.1 408"));
    QVERIFY(callado.count() > 0 || callado.wait(10000));
}

void PruebaDirectorio::dosProcesosUnaBase() {
    // A second server on the same database, started by the same helper.
    ProcesoDirectorio otro;
    QString error;
    QVERIFY2(otro.arrancar(base_, {"--hilos", "1"}, &error), qPrintable(error));
    registrar("Compartido", "com1");
    // A login on one process lets the same address announce itself through the other.
    QVERIFY(post(puerto_, scripts::valida, cuerpos::valida("compartido", "com1"))
                .cuerpo.startsWith("Compartido:"));
    // The login recorded through the first process is visible to the second, which accepts the
    // announcement.
    QCOMPARE(
        post(otro.puerto(), scripts::addnick, cuerpos::addnick("Compartido", "10.7.7.7")).cuerpo,
        QByteArray("Ok"));
    QCOMPARE(post(puerto_, scripts::busnick, cuerpos::conFecha("Compartido")).cuerpo,
             QByteArray("Compartido:10.7.7.7:"));
    // A clean stop exits with code 0.
    QCOMPARE(otro.detener(), 0);
}

void PruebaDirectorio::tls() {
    const QString cert = carpeta_.filePath("cert.pem");
    const QString llave = carpeta_.filePath("llave.pem");
    QProcess openssl;
    openssl.start("openssl",
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                   "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
                   "subjectAltName=IP:127.0.0.1", "-keyout", llave, "-out", cert});
    QVERIFY(openssl.waitForFinished(30000));
    QCOMPARE(openssl.exitCode(), 0);
    ProcesoDirectorio seguro;
    QString error;
    QVERIFY2(
        seguro.arrancar(base_, {"--certificado", cert, "--llave", llave, "--hilos", "1"}, &error),
        qPrintable(error));

    QSslSocket s;
    QSslConfiguration c = s.sslConfiguration();
    c.setCaCertificates(QSslCertificate::fromPath(cert));
    s.setSslConfiguration(c);
    s.connectToHostEncrypted("127.0.0.1", seguro.puerto());
    QVERIFY2(s.waitForEncrypted(10000), qPrintable(s.errorString()));
    // Connection: close lets the read loop end when the server closes rather than waiting for the
    // timeout.
    s.write(peticion("POST", "/cgi-bin/quorvex.pl", "nick=tolk", "Connection: close\r\n"));
    QByteArray todo;
    while (s.waitForReadyRead(5000)) todo += s.readAll();
    QVERIFY(todo.startsWith("HTTP/1.1 200"));
    QVERIFY(todo.endsWith("todos:Para todos:"));

    // Plain HTTP on the TLS port gets nowhere.
    QCOMPARE(enviarCrudo(seguro.puerto(), peticion("POST", "/cgi-bin/quorvex.pl", "x")).estado, 0);
    QCOMPARE(seguro.detener(), 0);
}

void PruebaDirectorio::baseCaida() {
    // Only a PostgreSQL server can be stopped and resumed under the running directory.
    if (!base_.startsWith("postgresql:")) QSKIP("a SQLite file does not go away");
    const auto busnick = [&] {
        return post(puerto_, scripts::busnick, cuerpos::conFecha("Presen"));
    };
    postgres_.detener();
    // No answer a client could take for the directory's: an HTTP error.
    QCOMPARE(busnick().estado, 500);
    QString error;
    QVERIFY2(postgres_.reanudar(&error), qPrintable(error));
    // Back as soon as the database is: each thread loses at most the one request that finds
    // its connection dead, and reconnects.
    int perdidas = 0;
    // With two threads, at most two requests may hit a dead connection before reconnecting; the
    // rest must answer.
    for (int i = 0; i < 12; ++i) {
        const auto r = busnick();
        if (r.estado == 500)
            ++perdidas;
        else
            QCOMPARE(r.cuerpo, QByteArray("Presen:10.1.2.4:"));
    }
    QVERIFY2(perdidas <= 2, qPrintable(QString::number(perdidas)));
}

void PruebaDirectorio::bitacoraSinSecretos() {
    const QByteArray log = servidor_.bitacora();
    // One line per request, with its path and status...
    QVERIFY(log.contains(" 127.0.0.1 POST /cgi-bin/valida.pl 200 "));
    // The refused announcement from kOtra in presencia still shows status 200, since errors travel
    // as a body.
    QVERIFY(log.contains(" 127.0.0.2 POST /cgi-bin/addnick.pl 200 "));
    // Both lines come from the http rows, so rejected requests are logged as well.
    QVERIFY(log.contains(" POST /cgi-bin/busnick.pl 413 "));
    QVERIFY(log.contains(" GET /cgi-bin/busnick.pl 405 "));
    // ...and never a body, a password or a hash.
    for (const char* secreto : {"pres1", "buena", "pepe1", "nick=", "argon2"})
        QVERIFY2(!log.contains(secreto), secreto);
}

void PruebaDirectorio::terminaLimpio() {
    // Stopping must exit with code 0, and the log's last line must mark the stop.
    QCOMPARE(servidor_.detener(), 0);
    const QByteArray log = servidor_.bitacora();
    QVERIFY2(log.trimmed().endsWith("directorio detenido"), log.right(400).constData());
}
