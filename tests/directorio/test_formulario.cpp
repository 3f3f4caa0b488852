// The directory's pure pieces: reading forms and dates, cutting replies, framing requests
// and reading the command line.
#include <QtTest>

#include "encuadre.h"
#include "formulario.h"
#include "ordenes.h"

using Pares = QList<std::pair<QString, QString>>;
// Registers Pares with the meta-type system so a QTest data column can hold it.
Q_DECLARE_METATYPE(Pares)

class TestFormulario : public QObject {
    Q_OBJECT
private slots:
    void leer_data();
    void leer();
    void fecha_data();
    void fecha();
    void juntar_data();
    void juntar();
    void lineas();
    void encuadre_data();
    void encuadre();
    void encuadreEnTrozos();
    void ordenes_data();
    void ordenes();
};

void TestFormulario::leer_data() {
    QTest::addColumn<QByteArray>("cuerpo");
    QTest::addColumn<Pares>("pares");
    QTest::newRow("vacio") << QByteArray() << Pares{};
    QTest::newRow("dos") << QByteArray("nick=ana&fec=05032026.txt")
                         << Pares{{"nick", "ana"}, {"fec", "05032026.txt"}};
    // No percent-decoding, "+" stays a plus, the first "=" splits.
    QTest::newRow("tal cual") << QByteArray("valor=a+b%20c&x=1=2")
                              << Pares{{"valor", "a+b%20c"}, {"x", "1=2"}};
    // The bytes are read as windows-1252, so 0xf1 becomes ñ and 0x80 becomes €.
    QTest::newRow("windows-1252") << QByteArray("nombres=Mu\xf1oz \x80")
                                  << Pares{{"nombres", QString::fromUtf8("Muñoz €")}};
    // A pair with no "=" gets an empty value, and "=c" gets an empty name; neither is dropped.
    QTest::newRow("sin igual y vacios")
        << QByteArray("a&b=&=c") << Pares{{"a", ""}, {"b", ""}, {"", "c"}};
}

void TestFormulario::leer() {
    QFETCH(QByteArray, cuerpo);
    QFETCH(Pares, pares);
    const auto f = formulario::leer(cuerpo);
    QCOMPARE(f, pares);
    // The first of two pairs of one name wins; a missing name is told apart from an empty one.
    const auto dos = formulario::leer("nick=uno&nick=dos&vacio=");
    // valor returns the first match, so a repeated name cannot override an earlier one.
    QCOMPARE(formulario::valor(dos, u"nick"), std::optional<QString>("uno"));
    QCOMPARE(formulario::valor(dos, u"vacio"), std::optional<QString>(""));
    QCOMPARE(formulario::valor(dos, u"falta"), std::nullopt);
}

void TestFormulario::fecha_data() {
    QTest::addColumn<QString>("fec");
    QTest::addColumn<QDate>("dia");  // null: refused
    QTest::newRow("cinco de marzo") << "05032026.txt" << QDate(2026, 3, 5);
    QTest::newRow("primero de enero") << "01012027.txt" << QDate(2027, 1, 1);
    QTest::newRow("bisiesto") << "29022028.txt" << QDate(2028, 2, 29);
    // An impossible day is refused rather than rolled over into March.
    QTest::newRow("no bisiesto") << "29022027.txt" << QDate();
    QTest::newRow("mes trece") << "01132026.txt" << QDate();
    // Only exactly eight digits (day, month, year) followed by ".txt" are read; a missing
    // extension, seven digits or a sign are refused.
    QTest::newRow("sin extension") << "05032026" << QDate();
    QTest::newRow("corta") << "5032026.txt" << QDate();
    QTest::newRow("signo") << "+5032026.txt" << QDate();
    QTest::newRow("vacia") << "" << QDate();
}

void TestFormulario::fecha() {
    QFETCH(QString, fec);
    QFETCH(QDate, dia);
    const auto d = formulario::leerFecha(fec);
    QCOMPARE(d.has_value(), dia.isValid());
    if (d) QCOMPARE(*d, dia);
}

void TestFormulario::juntar_data() {
    QTest::addColumn<QList<QByteArray>>("piezas");
    QTest::addColumn<qsizetype>("maximo");
    QTest::addColumn<QByteArray>("esperado");
    QTest::newRow("todo cabe") << QList<QByteArray>{"a:b:", "c:d:"} << qsizetype(1024)
                               << QByteArray("a:b:^c:d:^");
    // Each piece takes its separator: "a:b:^" is 5 bytes, so two pieces fill exactly 10, while a
    // limit of 9 keeps only the first.
    QTest::newRow("justo") << QList<QByteArray>{"a:b:", "c:d:"} << qsizetype(10)
                           << QByteArray("a:b:^c:d:^");
    QTest::newRow("corta tras la entera")
        << QList<QByteArray>{"a:b:", "c:d:"} << qsizetype(9) << QByteArray("a:b:^");
    // An order is kept: a smaller piece after one that did not fit is not slipped in.
    QTest::newRow("sin saltos") << QList<QByteArray>{"a:", "bbbbbb:", "c:"} << qsizetype(6)
                                << QByteArray("a:^");
    // When not even the first piece fits, the result is empty rather than a partial piece.
    QTest::newRow("nada cabe") << QList<QByteArray>{"abcdef:"} << qsizetype(4) << QByteArray();
}

void TestFormulario::juntar() {
    QFETCH(QList<QByteArray>, piezas);
    QFETCH(qsizetype, maximo);
    QFETCH(QByteArray, esperado);
    QCOMPARE(formulario::juntar(piezas, "^", maximo), esperado);
}

void TestFormulario::lineas() {
    QCOMPARE(formulario::lineas({"uno", "dos"}), QByteArray("uno\ndos"));
    QCOMPARE(formulario::lineas({}), QByteArray());
    // The last line needs no separator, so it may take the byte one would.
    QCOMPARE(formulario::lineas({"1234", "5678"}, 9), QByteArray("1234\n5678"));
    // At 8 the second line does not fit even without its separator, so only the first line
    // returns, with no trailing newline.
    QCOMPARE(formulario::lineas({"1234", "5678"}, 8), QByteArray("1234"));
    // The output is windows-1252, so ñ takes a single byte.
    QCOMPARE(formulario::lineas({QString::fromUtf8("año")}), QByteArray("a\xf1o"));
}

void TestFormulario::encuadre_data() {
    QTest::addColumn<QByteArray>("bytes");
    // rechazo is the status alimentar returns; 0 stands for no rejection.
    QTest::addColumn<int>("rechazo");  // 0: none
    QTest::addColumn<int>("completas");
    QTest::addColumn<bool>("enCurso");
    const QByteArray post = "POST /cgi-bin/busnick.pl HTTP/1.1\r\nContent-Length: 5\r\n\r\n";
    QTest::newRow("una entera") << post + "nick=" << 0 << 1 << false;
    QTest::newRow("dos seguidas") << post + "nick=" + post + "nick=" << 0 << 2 << false;
    QTest::newRow("cuerpo a medias") << post + "ni" << 0 << 0 << true;
    // A request cut off mid-header is neither counted nor rejected; it stays in progress, awaiting
    // more bytes.
    QTest::newRow("cabecera a medias") << QByteArray("POST /x HTTP/1.1\r\nHo") << 0 << 0 << true;
    QTest::newRow("get sin cuerpo")
        << QByteArray("GET /parlanza/a.gif HTTP/1.0\n\n") << 0 << 1 << false;
    // Empty lines before the request line are skipped, not treated as a malformed request.
    QTest::newRow("lineas vacias antes") << "\r\n\r\n" + post + "nick=" << 0 << 1 << false;
    // The size is refused from the header alone, with no body bytes sent; test_http shows that
    // 8192 is accepted.
    QTest::newRow("cuerpo de mas")
        << QByteArray("POST / HTTP/1.1\r\nContent-Length: 8193\r\n\r\n") << 413 << 0 << true;
    // A repeated or negative Content-Length is a 400, and chunked transfer is refused with 411,
    // since only declared lengths are framed.
    QTest::newRow("largo repetido")
        << QByteArray("POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 1\r\n\r\n") << 400
        << 0 << true;
    QTest::newRow("largo negativo")
        << QByteArray("POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n") << 400 << 0 << true;
    QTest::newRow("en trozos") << QByteArray(
                                      "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n")
                               << 411 << 0 << true;
    // Only HTTP/1.0 and HTTP/1.1 request lines pass; other versions are 400.
    QTest::newRow("version rara") << QByteArray("GET / HTTP/2.0\r\n\r\n") << 400 << 0 << true;
    QTest::newRow("ruta con espacio")
        << QByteArray("GET /a b HTTP/1.1\r\n\r\n") << 400 << 0 << true;
    QTest::newRow("ruta no ascii") << QByteArray("GET /a\xf1 HTTP/1.1\r\n\r\n") << 400 << 0 << true;
    // Unknown methods, CONNECT included, get 405 rather than 400.
    QTest::newRow("metodo desconocido")
        << QByteArray("BREW / HTTP/1.1\r\n\r\n") << 405 << 0 << true;
    QTest::newRow("connect") << QByteArray("CONNECT a:1 HTTP/1.1\r\n\r\n") << 405 << 0 << true;
    // A continuation line starting with a space (a folded header) is refused rather than joined.
    QTest::newRow("cabecera plegada")
        << QByteArray("GET / HTTP/1.1\r\nA: b\r\n c\r\n\r\n") << 400 << 0 << true;
    QTest::newRow("control en valor")
        << QByteArray("GET / HTTP/1.1\r\nA: b\x01\r\n\r\n") << 400 << 0 << true;
    // Headers that pass about 8 KiB with no blank line are refused with 431 before their end
    // arrives.
    QTest::newRow("cabeceras sin fin")
        << "GET / HTTP/1.1\r\nX: " + QByteArray(9000, 'x') << 431 << 0 << true;
}

void TestFormulario::encuadre() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, rechazo);
    QFETCH(int, completas);
    QFETCH(bool, enCurso);
    Encuadre e;
    const auto r = e.alimentar(bytes);
    // After a rejection, enCurso stays true and nothing is counted as complete.
    QCOMPARE(r ? r->estado : 0, rechazo);
    QCOMPARE(e.completas(), completas);
    QCOMPARE(e.enCurso(), enCurso);
}

void TestFormulario::encuadreEnTrozos() {
    // Byte by byte, the same stream frames the same way, body bytes included.
    const QByteArray dos =
        "POST /cgi-bin/valida.pl HTTP/1.1\r\nContent-Length: 9\r\n\r\nnick=a&b="
        "GET /parlanza/psol.gif HTTP/1.1\r\nHost: d\r\n\r\n";
    Encuadre e;
    int vistas = 0;
    for (char c : dos) {
        // Single bytes never trigger a rejection, so no byte split falls on a boundary the framer
        // mishandles.
        QVERIFY(!e.alimentar(QByteArrayView(&c, 1)));
        if (e.completas() != vistas) {
            vistas = e.completas();
            // metodo reports the most recently completed request, read at the moment the count
            // rises.
            QCOMPARE(e.metodo(), vistas == 1 ? QByteArray("POST") : QByteArray("GET"));
        }
    }
    QCOMPARE(e.completas(), 2);
    QCOMPARE(e.ruta(), QByteArray("/parlanza/psol.gif"));
    // tomar hands over the completed requests in arrival order and empties the queue, as the
    // second call shows.
    const auto listas = e.tomar();
    QCOMPARE(listas.size(), 2);
    QCOMPARE(listas[0].ruta, QByteArray("/cgi-bin/valida.pl"));
    QCOMPARE(listas[0].cuerpo, QByteArray("nick=a&b="));
    QCOMPARE(listas[1].metodo, QByteArray("GET"));
    // A GET with no Content-Length gets an empty body.
    QCOMPARE(listas[1].cuerpo, QByteArray());
    QVERIFY(e.tomar().isEmpty());
}

void TestFormulario::ordenes_data() {
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<QString>("orden");
    QTest::addColumn<QStringList>("resto");
    QTest::addColumn<bool>("valida");
    // No arguments at all is read as the help command.
    QTest::newRow("nada es ayuda") << QStringList{} << "ayuda" << QStringList{} << true;
    QTest::newRow("--help") << QStringList{"--help"} << "ayuda" << QStringList{} << true;
    // Both "--puerto 0" and "--base=x.db" forms are consumed and leave nothing in the remainder.
    QTest::newRow("servir con opciones") << QStringList{"servir", "--puerto", "0", "--base=x.db"}
                                         << "servir" << QStringList{} << true;
    QTest::newRow("boletin") << QStringList{"boletin", "--base", "b", "todos", "Hola a todos"}
                             << "boletin" << QStringList{"todos", "Hola a todos"} << true;
    // A trailing option with no value makes an error while the command is still reported.
    QTest::newRow("opcion sin valor")
        << QStringList{"servir", "--puerto"} << "servir" << QStringList{} << false;
    // An option foreign to the command is an error, and the positional "ana" is still kept.
    QTest::newRow("opcion ajena") << QStringList{"baja", "ana", "--hilos", "2"} << "baja"
                                  << QStringList{"ana"} << false;
    QTest::newRow("argumentos de mas")
        << QStringList{"demo", "sobra"} << "demo" << QStringList{"sobra"} << false;
    // An unknown command keeps its name as orden and carries an error.
    QTest::newRow("desconocida") << QStringList{"arrancar"} << "arrancar" << QStringList{} << false;
}

void TestFormulario::ordenes() {
    QFETCH(QStringList, argumentos);
    QFETCH(QString, orden);
    QFETCH(QStringList, resto);
    QFETCH(bool, valida);
    const auto l = ordenes::leer(argumentos);
    QCOMPARE(l.orden, orden);
    QCOMPARE(l.argumentos, resto);
    QCOMPARE(l.error.isEmpty(), valida);
}

QTEST_APPLESS_MAIN(TestFormulario)
#include "test_formulario.moc"
