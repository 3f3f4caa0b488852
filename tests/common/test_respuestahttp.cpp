/*
 * Table-driven test of http::leerRespuesta, the parser that reads a server reply from the bytes
 * received so far. Each row gives the bytes, whether the peer has closed the connection, and the
 * reading state, status code, body and reuse flag the parser should return. leer passes one row to
 * the parser with a body limit of 1024 bytes and checks each field. The body is checked only when
 * the reply is complete.
 */
#include <QtTest>

#include "respuestahttp.h"

// The directory's replies as they arrive, whole, in part, cut off or garbled.
class TestRespuestaHttp : public QObject {
    Q_OBJECT
private slots:
    void leer_data();
    void leer();
};

using http::Lectura;

void TestRespuestaHttp::leer_data() {
    // llegado is what has arrived and cerrada whether the peer has closed. estado is a Lectura
    // value stored as int so it fits a column, and seguir tells whether the connection can carry
    // another request.
    QTest::addColumn<QByteArray>("llegado");
    QTest::addColumn<bool>("cerrada");
    QTest::addColumn<int>("estado");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QByteArray>("cuerpo");
    QTest::addColumn<bool>("seguir");

    const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n";
    // With no Connection header and exactly Content-Length bytes, an HTTP/1.1 reply leaves the
    // connection reusable, so seguir is true.
    QTest::newRow("con largo") << ok + "Content-Length: 9\r\n\r\nana:1.2.3" << false
                               << int(Lectura::Lista) << 200 << QByteArray("ana:1.2.3") << true;
    QTest::newRow("el servidor pide cerrar")
        << ok + "Connection: close\r\nContent-Length: 2\r\n\r\nOk" << false << int(Lectura::Lista)
        << 200 << QByteArray("Ok") << false;
    // Even a complete reply is not reusable once the peer has closed.
    QTest::newRow("cerrada tras la respuesta entera")
        << ok + "Content-Length: 2\r\n\r\nOk" << true << int(Lectura::Lista) << 200
        << QByteArray("Ok") << false;
    // HTTP/1.0 closes unless the reply sends Keep-Alive, as the next row expects.
    QTest::newRow("HTTP/1.0 cierra")
        << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nOk") << false
        << int(Lectura::Lista) << 200 << QByteArray("Ok") << false;
    QTest::newRow("HTTP/1.0 que sigue")
        << QByteArray("HTTP/1.0 200 OK\r\nConnection: Keep-Alive\r\nContent-Length: 2\r\n\r\nOk")
        << false << int(Lectura::Lista) << 200 << QByteArray("Ok") << true;
    // Bare line feeds and a lowercase header name are still accepted.
    QTest::newRow("solo saltos de línea")
        << QByteArray("HTTP/1.1 200 OK\ncontent-length: 5\n\nError") << false << int(Lectura::Lista)
        << 200 << QByteArray("Error") << true;
    QTest::newRow("cuerpo vacío") << ok + "Content-Length: 0\r\n\r\n"
                                  << false << int(Lectura::Lista) << 200 << QByteArray() << true;
    QTest::newRow("estado de error, con su cuerpo")
        << QByteArray("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 5\r\n\r\nError")
        << false << int(Lectura::Lista) << 500 << QByteArray("Error") << true;
    // The interim 100 reply is skipped, and code and body come from the 200 that follows.
    QTest::newRow("100 antes de la respuesta")
        << "HTTP/1.1 100 Continue\r\n\r\n" + ok + "Content-Length: 2\r\n\r\nOk" << false
        << int(Lectura::Lista) << 200 << QByteArray("Ok") << true;
    QTest::newRow("204 sin cuerpo") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << false
                                    << int(Lectura::Lista) << 204 << QByteArray() << true;

    // While waiting (Falta), the code already read is reported, 200 once the status line is in. A
    // broken reply (Mala) reports 0, as the cut-off rows below show for the same bytes.
    QTest::newRow("nada aún") << QByteArray() << false << int(Lectura::Falta) << 0 << QByteArray()
                              << false;
    QTest::newRow("cabecera a medias") << QByteArray("HTTP/1.1 200 OK\r\nContent-Le") << false
                                       << int(Lectura::Falta) << 200 << QByteArray() << false;
    QTest::newRow("cuerpo a medias") << ok + "Content-Length: 9\r\n\r\nana:" << false
                                     << int(Lectura::Falta) << 200 << QByteArray() << false;
    QTest::newRow("cortada a media cabecera") << QByteArray("HTTP/1.1 200 OK\r\nCont") << true
                                              << int(Lectura::Mala) << 0 << QByteArray() << false;
    QTest::newRow("cortada a medio cuerpo") << ok + "Content-Length: 40\r\n\r\nana:127.0." << true
                                            << int(Lectura::Mala) << 0 << QByteArray() << false;
    QTest::newRow("cerrada sin nada")
        << QByteArray() << true << int(Lectura::Mala) << 0 << QByteArray() << false;

    // With a limit of 1024, a 1500-byte body is ready once 1024 bytes are in. Here 1100 have come,
    // the first 1024 are kept and seguir is false.
    const QByteArray largo(1500, 'x');
    QTest::newRow("cuerpo largo: los primeros 1024")
        << ok + "Content-Length: 1500\r\n\r\n" + largo.left(1100) << false << int(Lectura::Lista)
        << 200 << largo.left(1024) << false;
    // Bytes past Content-Length make the connection unusable, although the reply itself is read.
    QTest::newRow("bytes de más tras el cuerpo")
        << ok + "Content-Length: 2\r\n\r\nOkHTTP/1.1" << false << int(Lectura::Lista) << 200
        << QByteArray("Ok") << false;
    // With neither a length nor chunking, the body runs until the peer closes. While the
    // connection is open the parser waits, and once it is closed the body is whatever arrived.
    QTest::newRow("sin largo: hasta el cierre")
        << ok + "\r\nlinea uno\n"
        << false << int(Lectura::Falta) << 200 << QByteArray() << false;
    QTest::newRow("sin largo, cerrada")
        << ok + "\r\nlinea uno\n"
        << true << int(Lectura::Lista) << 200 << QByteArray("linea uno\n") << false;

    const QByteArray trozos = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    QTest::newRow("en trozos") << trozos + "4\r\nana:\r\na;x=1\r\n127.0.0.9:\r\n0\r\n\r\n"
                               << false << int(Lectura::Lista) << 200
                               << QByteArray("ana:127.0.0.9:") << true;
    QTest::newRow("en trozos, con trailer")
        << trozos + "2\r\nOk\r\n0\r\nX-Fin: si\r\n\r\n"
        << false << int(Lectura::Lista) << 200 << QByteArray("Ok") << true;
    QTest::newRow("en trozos, a medias")
        << trozos + "4\r\nana:\r\n"
        << false << int(Lectura::Falta) << 200 << QByteArray("ana:") << false;
    QTest::newRow("en trozos, cortada") << trozos + "4\r\nana:\r\n"
                                        << true << int(Lectura::Mala) << 0 << QByteArray() << false;
    // 5dc is 1500 in hexadecimal, so this chunk matches the 1500-byte case above and is likewise
    // cut to 1024.
    QTest::newRow("en trozos, largo: los primeros 1024")
        << trozos + "5dc\r\n" + largo.left(1030) << false << int(Lectura::Lista) << 200
        << largo.left(1024) << false;

    QTest::newRow("no es HTTP") << QByteArray("SSH-2.0-OpenSSH\r\n\r\n") << false
                                << int(Lectura::Mala) << 0 << QByteArray() << false;
    QTest::newRow("estado sin número") << QByteArray("HTTP/1.1 OK\r\n\r\n") << false
                                       << int(Lectura::Mala) << 0 << QByteArray() << false;
    QTest::newRow("línea de cabecera sin dos puntos")
        << ok + "basura\r\n\r\n"
        << false << int(Lectura::Mala) << 0 << QByteArray() << false;
    // Conflicting Content-Length values, a negative one, and any coding besides chunked all make
    // the reply Mala.
    QTest::newRow("dos largos distintos")
        << ok + "Content-Length: 2\r\nContent-Length: 3\r\n\r\nOk!" << false << int(Lectura::Mala)
        << 0 << QByteArray() << false;
    QTest::newRow("largo negativo") << ok + "Content-Length: -2\r\n\r\nOk" << false
                                    << int(Lectura::Mala) << 0 << QByteArray() << false;
    QTest::newRow("comprimida") << ok + "Transfer-Encoding: gzip, chunked\r\n\r\n"
                                << false << int(Lectura::Mala) << 0 << QByteArray() << false;
    QTest::newRow("tamaño de trozo no hexadecimal")
        << trozos + "zz\r\nOk\r\n"
        << false << int(Lectura::Mala) << 0 << QByteArray() << false;
    QTest::newRow("trozo sin su fin de línea")
        << trozos + "2\r\nOkX\r\n0\r\n\r\n"
        << false << int(Lectura::Mala) << 0 << QByteArray() << false;
    // A header over 70000 bytes long with no end is rejected instead of waited for.
    QTest::newRow("cabecera sin fin") << ok + "X-Relleno: " + QByteArray(70000, 'a') << false
                                      << int(Lectura::Mala) << 0 << QByteArray() << false;
}

void TestRespuestaHttp::leer() {
    QFETCH(QByteArray, llegado);
    QFETCH(bool, cerrada);
    QFETCH(int, estado);
    QFETCH(int, codigo);
    QFETCH(QByteArray, cuerpo);
    QFETCH(bool, seguir);
    // 1024 is the body limit behind the long-body rows.
    const Lectura l = http::leerRespuesta(llegado, cerrada, 1024);
    QCOMPARE(int(l.estado), estado);
    QCOMPARE(l.codigo, codigo);
    // Bodies are compared only for Lista rows, so partial bodies such as the half-chunked one go
    // unchecked.
    if (estado == Lectura::Lista) QCOMPARE(l.cuerpo, cuerpo);
    QCOMPARE(l.seguir, seguir);
}

QTEST_GUILESS_MAIN(TestRespuestaHttp)
#include "test_respuestahttp.moc"
