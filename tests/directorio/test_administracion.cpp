// The operator's commands, run against the database the server uses.
#include <QImage>
#include <QImageReader>
#include <QtTest>

#include "campos.h"
#include "codepage.h"
#include "cuerpos.h"
#include "pruebadirectorio.h"

void PruebaDirectorio::promociones() {
    // The list is taken by value, so appending --base changes only the copy.
    auto orden = [&](QStringList args) { return ordenDirectorio(args << "--base" << base_); };
    const auto promo = [&](const char* script) {
        return post(puerto_, script, cuerpos::promocion()).cuerpo;
    };
    // Before any command, quorvex answers with the default bulletin for everyone and publicidad
    // answers with nothing.
    QCOMPARE(promo(scripts::quorvex), QByteArray("todos:Gracias por usar Parlanza:"));
    QCOMPARE(promo(scripts::publicidad), QByteArray());

    QStringList lineas;
    // Eleven lines with accents, ñ and %, to check both the ten-line cap and the encoding of the
    // reply.
    for (int i = 1; i <= 11; ++i) lineas << QStringLiteral("Línea %1: oferta ñ + 5%").arg(i);
    for (const QString& l : lineas) QCOMPARE(orden({"publicidad", "agregar", l}), 0);
    // Ten lines at most, joined by line feeds, none after the last.
    QCOMPARE(promo(scripts::publicidad), codepage::codificar(lineas.mid(0, 10).join('\n')));
    QByteArray lista;
    QCOMPARE(ordenDirectorio({"publicidad", "--base", base_}, &lista), 0);
    // The first line of the listing, up to its first tab, is the value quitar takes to remove the
    // first added line.
    const QByteArray primera = lista.left(lista.indexOf('\t'));
    QCOMPARE(orden({"publicidad", "quitar", QString::fromLatin1(primera)}), 0);
    QCOMPARE(promo(scripts::publicidad), codepage::codificar(lineas.mid(1, 10).join('\n')));
    // Removing the same line again exits with 1.
    QCOMPARE(orden({"publicidad", "quitar", QString::fromLatin1(primera)}), 1);

    QCOMPARE(orden({"boletin", "Lima", "Gran oferta en Lima, ¡ven ya!"}), 0);
    QCOMPARE(promo(scripts::quorvex), codepage::codificar("Lima:Gran oferta en Lima, ¡ven ya!:"));
    QCOMPARE(orden({"boletin", "todos", "Para todos"}), 0);
    QCOMPARE(promo(scripts::quorvex), QByteArray("todos:Para todos:"));
}

void PruebaDirectorio::postales() {
    auto orden = [&](QStringList args) { return ordenDirectorio(args << "--base" << base_); };
    // A 400 by 100 picture, whose preview is expected to be 200 by 50.
    QImage dibujo(400, 100, QImage::Format_RGB32);
    dibujo.fill(Qt::darkCyan);
    const QString png = carpeta_.filePath("ancha.png");
    QVERIFY(dibujo.save(png));
    const QString gif = qEnvironmentVariable("PARLANZA_SOURCE") + "/assets/postales/corazon.gif";

    // Three postcards in two groups. The list reply gives, for each group, its name and then its
    // postcards, separated by colons and ended by a dash.
    QCOMPARE(orden({"postal", "Saludos", "ancha", png}), 0);
    QCOMPARE(orden({"postal", "Saludos", "latido", gif}), 0);
    QCOMPARE(orden({"postal", "Día feliz", "otra", png}), 0);
    QCOMPARE(post(puerto_, scripts::minipostal, cuerpos::minipostal()).cuerpo,
             codepage::codificar("Saludos:ancha:latido:-Día feliz:otra:-"));

    // The picture as a GIF, and its preview scaled to fit 200 by 200.
    for (const auto& [ruta, ancho, alto] : {std::tuple{"/parlanza/ancha.gif", 400, 100},
                                            std::tuple{"/parlanza/pancha.gif", 200, 50}}) {
        // Fitting 400 by 100 into 200 by 200 keeps the ratio, giving 200 by 50. The p prefix asks
        // for the preview.
        const auto r = get(puerto_, ruta);
        QCOMPARE(r.estado, 200);
        QVERIFY(r.cabeceras.contains("image/gif"));
        QVERIFY(r.cuerpo.startsWith("GIF8"));
        const QImage i = QImage::fromData(r.cuerpo, "GIF");
        QCOMPARE(i.size(), QSize(ancho, alto));
    }
    // A GIF keeps its frames; its preview keeps them too.
    QFile original(gif);
    QVERIFY(original.open(QIODevice::ReadOnly));
    // The animated GIF is served byte for byte as stored.
    QCOMPARE(get(puerto_, "/parlanza/latido.gif").cuerpo, original.readAll());
    QByteArray datos = get(puerto_, "/parlanza/platido.gif").cuerpo;
    QBuffer buffer(&datos);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QImageReader vista(&buffer, "GIF");
    QVERIFY(vista.imageCount() > 1);
    QVERIFY(vista.size().width() <= 200 && vista.size().height() <= 200);
    // Unknown names, with or without the preview prefix, get 404, and so does a path climbing out
    // of the folder.
    QCOMPARE(get(puerto_, "/parlanza/nadie.gif").estado, 404);
    QCOMPARE(get(puerto_, "/parlanza/pnadie.gif").estado, 404);
    QCOMPARE(get(puerto_, "/parlanza/../directorio.db").estado, 404);
}

void PruebaDirectorio::ordenesRechazadas_data() {
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<int>("codigo");
    // In these rows, code 2 goes with bad commands, options or argument values, and code 1 with
    // postcards, files or users the operation cannot take.
    const QString png = qEnvironmentVariable("PARLANZA_SOURCE") + "/assets/img/acerca.png";
    QTest::newRow("orden desconocida") << QStringList{"borrar"} << 2;
    QTest::newRow("opcion de otra orden") << QStringList{"demo", "--puerto", "1"} << 2;
    QTest::newRow("falta argumento") << QStringList{"boletin", "todos"} << 2;
    QTest::newRow("boletin con dos puntos") << QStringList{"boletin", "todos", "a:b"} << 2;
    QTest::newRow("destino vacio") << QStringList{"boletin", "", "texto"} << 2;
    QTest::newRow("linea con salto") << QStringList{"publicidad", "agregar", "a\nb"} << 2;
    QTest::newRow("linea fuera de 1252") << QStringList{"publicidad", "agregar", "日本"} << 2;
    QTest::newRow("postal con guion") << QStringList{"postal", "G", "a-b", png} << 1;
    QTest::newRow("grupo con guion") << QStringList{"postal", "a-b", "nombre", png} << 1;
    // ancha already exists from postales, which runs earlier because QtTest runs slots in
    // declaration order. pancha would clash with the preview name of ancha.
    QTest::newRow("postal repetida") << QStringList{"postal", "G", "ancha", png} << 1;
    QTest::newRow("se confunde con una vista") << QStringList{"postal", "G", "pancha", png} << 1;
    // This source file stands in as a file that is not an image.
    QTest::newRow("no es imagen") << QStringList{"postal", "G", "texto", __FILE__} << 1;
    QTest::newRow("archivo que no existe") << QStringList{"postal", "G", "falta", "/no/hay"} << 1;
    QTest::newRow("baja de nadie") << QStringList{"baja", "nadie"} << 1;
    QTest::newRow("puerto fuera de rango") << QStringList{"servir", "--puerto", "70000"} << 2;
    QTest::newRow("certificado sin llave") << QStringList{"servir", "--certificado", "c.pem"} << 2;
}

void PruebaDirectorio::ordenesRechazadas() {
    QFETCH(QStringList, argumentos);
    QFETCH(int, codigo);
    // Comparing the postcard list before and after checks that the rejected command left it
    // unchanged.
    const QByteArray antes = post(puerto_, scripts::minipostal, cuerpos::minipostal()).cuerpo;
    QByteArray salida;
    // --base is appended to every row, so even the servir rows point at the test's database.
    QCOMPARE(ordenDirectorio(argumentos << "--base" << base_, &salida), codigo);
    QVERIFY2(!salida.trimmed().isEmpty(), "the operator is told why");
    QCOMPARE(post(puerto_, scripts::minipostal, cuerpos::minipostal()).cuerpo, antes);
}

void PruebaDirectorio::bajaDeUsuario() {
    registrar("Adios", "adi1");
    QByteArray salida;
    // The account was registered as Adios and is removed as ADIOS, so baja matches nicks in any
    // case.
    QCOMPARE(ordenDirectorio({"baja", "ADIOS", "--base", base_}, &salida), 0);
    // Logging in with the removed account's password gives Error.
    QCOMPARE(post(puerto_, scripts::valida, cuerpos::valida("adios", "adi1")).cuerpo,
             QByteArray("Error"));
    // The nick is free again.
    registrar("adios", "otra");

    QByteArray ayuda;
    // The help text must name every command.
    QCOMPARE(ordenDirectorio({"ayuda"}, &ayuda), 0);
    for (const char* orden : {"servir", "demo", "publicidad", "boletin", "postal", "baja"})
        QVERIFY(ayuda.contains(orden));
}

void PruebaDirectorio::demo() {
    // The command behaves the same on either database, so it runs only once, on a SQLite file of
    // its own.
    if (base_.startsWith("postgresql:")) QSKIP("the same command on either database");
    const QString base = carpeta_.filePath("demo.db");
    QByteArray salida;
    QCOMPARE(ordenDirectorio({"demo", "--base", base}, &salida), 0);
    // Asked again, it leaves the database as it is.
    QByteArray otra;
    // A second run on the filled file exits 0 and says it leaves the database alone.
    QCOMPARE(ordenDirectorio({"demo", "--base", base}, &otra), 0);
    QVERIFY(otra.contains("no la toca"));

    ProcesoDirectorio muestra;
    QString error;
    // A second server on the demo database, with one thread, beside the test's main server.
    QVERIFY2(muestra.arrancar(base, {"--hilos", "1"}, &error), qPrintable(error));
    // Every sample user logs in with the password printed, one the login window takes.
    const QRegularExpression usuario("^  (\\S+) / (\\S+)$", QRegularExpression::MultilineOption);
    int usuarios = 0;
    for (const auto& m : usuario.globalMatch(QString::fromUtf8(salida))) {
        const QString paswd = m.captured(2);
        QVERIFY(paswd.size() <= 5 && paswd == paswd.toLower());
        QVERIFY(post(muestra.puerto(), scripts::valida, cuerpos::valida(m.captured(1), paswd))
                    .cuerpo.startsWith(m.captured(1).toLatin1() + ':'));
        ++usuarios;
    }
    // There must be at least three sample users, and both the advertising and the bulletin replies
    // must be filled.
    QVERIFY(usuarios >= 3);
    QVERIFY(!post(muestra.puerto(), scripts::publicidad, cuerpos::promocion()).cuerpo.isEmpty());
    QVERIFY(
        post(muestra.puerto(), scripts::quorvex, cuerpos::promocion()).cuerpo.startsWith("todos:"));
    // Every postcard of the list is served, with its preview.
    QStringList grupos = tabla(30);
    const QString lista = codepage::decodificar(
        post(muestra.puerto(), scripts::minipostal, cuerpos::minipostal()).cuerpo);
    // Separar splits the list at each dash into grupos, which are read from index 1 up to the
    // count it returns. Within a group the names start at index 2, after the group's name.
    const int n = Separar(lista, '-', grupos);
    QVERIFY(n >= 2);
    for (int i = 1; i <= n; ++i) {
        QStringList nombres = tabla(15);
        const int m = Separar(grupos[i], ':', nombres);
        QVERIFY(m >= 2);
        for (int j = 2; j <= m; ++j)
            for (const QString& archivo : {nombres[j], 'p' + nombres[j]}) {
                const auto r = get(muestra.puerto(), "/parlanza/" + archivo + ".gif");
                QCOMPARE(r.estado, 200);
                QVERIFY(QImage::fromData(r.cuerpo, "GIF").width() > 0);
            }
    }
    // SIGTERM must end the sample server with exit code 0.
    QCOMPARE(muestra.detener(), 0);
}
