/*
 * Table-driven checks of the postcard helpers. leerPostales parses a directory reply into named
 * groups, and ofertaPostal picks a postcard offer out of received chat text. leerPostal splits an
 * offer payload into name and text, direccionPostal builds the image URL for a name, and
 * Frecibe::caraManuscrita picks a handwriting family from the installed ones. No test needs an
 * application object, so QTEST_APPLESS_MAIN is used. Declaring GrupoPostal as a metatype lets
 * QList<GrupoPostal> serve as a data column.
 */
#include <QtTest>

#include "frecibe.h"
#include "postales.h"

using Grupos = QList<GrupoPostal>;
Q_DECLARE_METATYPE(GrupoPostal)

class TestPostales : public QObject {
    Q_OBJECT
private slots:
    void lista_data();
    void lista();
    void oferta_data();
    void oferta();
    void payload_data();
    void payload();
    void direccion_data();
    void direccion();
    void cara_data();
    void cara();
};

void TestPostales::lista_data() {
    QTest::addColumn<QString>("respuesta");
    QTest::addColumn<Grupos>("grupos");
    // A group is a name, then colon-separated postcards, closed by '-'. The rows show that the
    // colon before '-' is optional, text after the last '-' is dropped, and CR LF between groups
    // is ignored.
    const Grupos dos{{"amor", {"a1", "a2"}}, {"risa", {"r1"}}};
    QTest::newRow("dos grupos") << "amor:a1:a2:-risa:r1:-" << dos;
    QTest::newRow("sin dos puntos al cerrar") << "amor:a1:a2-risa:r1-" << dos;
    QTest::newRow("texto tras el ultimo guion") << "amor:a1:a2:-risa:r1:-basura" << dos;
    QTest::newRow("una linea por grupo") << "amor:a1:a2:-\r\nrisa:r1:-\r\n" << dos;
    // A group with no postcards still yields its name with an empty list; here the first '-'
    // closes that group before any colon appears.
    QTest::newRow("grupo sin postales")
        << "solo-amor:a1:-" << Grupos{{"solo", {}}, {"amor", {"a1"}}};
    // Repeated names stay separate groups in input order rather than being merged.
    QTest::newRow("nombres repetidos")
        << "amor:a1:-amor:a2:-" << Grupos{{"amor", {"a1"}}, {"amor", {"a2"}}};
    // Empty postcard fields are skipped, and so are groups with empty names: '--' makes an empty
    // group and ':x:-' a nameless one, and neither is kept.
    QTest::newRow("vacios saltados") << "amor::a1:--:x:-" << Grupos{{"amor", {"a1"}}};
    // Both the literal reply Error and an empty reply give no groups.
    QTest::newRow("Error") << "Error" << Grupos{};
    QTest::newRow("vacia") << "" << Grupos{};

    // More than the first clients had room for: everything is kept, in order.
    QString muchos;
    Grupos esperados;
    // Builds 40 groups of 20 postcards each, so each group has 21 colon fields; the expected list
    // mirrors the generated text one to one.
    for (int i = 1; i <= 40; ++i) {
        QStringList postales;
        for (int j = 1; j <= 20; ++j) postales << QStringLiteral("g%1p%2").arg(i).arg(j);
        muchos += QStringLiteral("g%1:").arg(i) + postales.join(':') + ":-";
        esperados << GrupoPostal{QStringLiteral("g%1").arg(i), postales};
    }
    QTest::newRow("40 grupos de 21 campos") << muchos << esperados;
}

void TestPostales::lista() {
    QFETCH(QString, respuesta);
    QFETCH(Grupos, grupos);
    QCOMPARE(leerPostales(respuesta), grupos);
}

void TestPostales::oferta_data() {
    QTest::addColumn<QString>("recibido");
    QTest::addColumn<bool>("esOferta");
    QTest::addColumn<QString>("carga");
    // The payload is everything after the first '>', even if more markup follows. Text with no '>'
    // is ordinary chat and yields no value.
    QTest::newRow("oferta") << "<p>a1:Hola" << true << "a1:Hola";
    QTest::newRow("texto de chat") << "Hola: que tal" << false << "";
    QTest::newRow("desde el primer >") << "x>y<p>z" << true << "y<p>z";
    QTest::newRow("oferta vacia") << "<p>" << true << "";
}

void TestPostales::oferta() {
    QFETCH(QString, recibido);
    QFETCH(bool, esOferta);
    QFETCH(QString, carga);
    const std::optional<QString> r = ofertaPostal(recibido);
    QCOMPARE(r.has_value(), esOferta);
    if (r) QCOMPARE(*r, carga);
}

void TestPostales::payload_data() {
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("texto");
    // The name is the text before the first colon, and the text keeps any later colons. Without a
    // colon the whole payload is text and the name is empty.
    QTest::newRow("nombre y texto") << "a1:Hola"
                                    << "a1"
                                    << "Hola";
    QTest::newRow("texto vacio") << "a1:"
                                 << "a1"
                                 << "";
    QTest::newRow("texto con dos puntos") << "a1:Hora: 10:30"
                                          << "a1"
                                          << "Hora: 10:30";
    QTest::newRow("sin dos puntos") << "solo texto"
                                    << ""
                                    << "solo texto";
}

void TestPostales::payload() {
    QFETCH(QString, payload);
    QFETCH(QString, nombre);
    QFETCH(QString, texto);
    const Postal p = leerPostal(payload);
    QCOMPARE(p.nombre, nombre);
    QCOMPARE(p.texto, texto);
}

void TestPostales::direccion_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<bool>("vista");
    QTest::addColumn<QString>("esperada");
    // A preview prefixes pa to the name, and a full card uses the name alone. Both go under
    // /parlanza/ on the given base with .gif appended.
    QTest::newRow("vista previa") << "a1" << true << "http://h:8080/parlanza/pa1.gif";
    QTest::newRow("postal") << "a1" << false << "http://h:8080/parlanza/a1.gif";
    // A name from a peer cannot climb out of the postcards or add a query.
    QTest::newRow("ruta") << "../../cgi-bin/x" << false
                          << "http://h:8080/parlanza/..%2F..%2Fcgi-bin%2Fx.gif";
    // Percent-encoding '/', '?' and '#' keeps the name inside one path segment, which is why the
    // fully encoded string shows %2F, %3F and %23.
    QTest::newRow("consulta") << "a?b#c" << false << "http://h:8080/parlanza/a%3Fb%23c.gif";
}

void TestPostales::direccion() {
    QFETCH(QString, nombre);
    QFETCH(bool, vista);
    QFETCH(QString, esperada);
    const QUrl url = direccionPostal("http://h:8080", nombre, vista);
    // Comparing the FullyEncoded form checks the escaping, and the host check confirms that the
    // name never alters the authority part.
    QCOMPARE(url.toString(QUrl::FullyEncoded), esperada);
    QCOMPARE(url.host(), QString("h"));
}

void TestPostales::cara_data() {
    QTest::addColumn<QStringList>("instaladas");
    QTest::addColumn<QString>("cara");
    // One family is preferred whenever both are installed. An entry with a bracketed foundry
    // suffix still matches, and the first such entry is returned. A family whose name only begins
    // with a wanted one does not match, which gives an empty result.
    QTest::newRow("la original") << QStringList{"DejaVu Sans", "Z003", "BrushScript BT"}
                                 << "BrushScript BT";
    QTest::newRow("la de Debian") << QStringList{"DejaVu Sans", "Z003"} << "Z003";
    QTest::newRow("con fundicion") << QStringList{"Z003 [urw]", "Z003 [UKWN]"} << "Z003 [urw]";
    QTest::newRow("la original con fundicion")
        << QStringList{"Z003", "BrushScript BT [bt]"} << "BrushScript BT [bt]";
    QTest::newRow("ninguna") << QStringList{"DejaVu Sans", "Z0030"} << "";
}

void TestPostales::cara() {
    QFETCH(QStringList, instaladas);
    QFETCH(QString, cara);
    QCOMPARE(Frecibe::caraManuscrita(instaladas), cara);
}

QTEST_APPLESS_MAIN(TestPostales)
#include "test_postales.moc"
