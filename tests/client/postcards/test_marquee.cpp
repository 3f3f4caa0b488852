/*
 * Exercises the Marquee widget against a local ServidorPrueba. Each test registers a reply for a
 * path, points the widget at that URL with mostrar, and waits with QTRY_ macros for its estado to
 * move from Cargando to Mostrando or Sustituto. The anonymous helpers build reply bodies (an
 * in-memory PNG of a chosen size, or the canned GIF) and register them with a content type. The
 * widget size is set before mostrar because the expected tamano and posicion are derived from that
 * area. The avisos list of the CajasPrueba member is checked to stay empty when a load fails.
 */
#include <QtTest>

#include "cajasprueba.h"
#include "marquee.h"
#include "servidorprueba.h"

namespace {

// Two frames of 6 by 4 pixels, red then blue, looping.
const QByteArray kGifAnimado = QByteArray::fromHex(
    "47494638396106000400f00000ff00000000ff21f904040a00000021ff0b4e45545343415045322e30030100"
    "00002c0000000006000400000204848fa9570021f904040a0000002c00000000060004000002048c8fa9570"
    "03b");

// Encodes a solid green RGB32 image as PNG bytes through a QBuffer writing into the returned
// array; only its size matters, since the tests compare it with Marquee::tamano.
QByteArray png(const QSize& tamano) {
    QImage imagen(tamano, QImage::Format_RGB32);
    imagen.fill(Qt::green);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    imagen.save(&b, "PNG");
    return bytes;
}

// Registers a reply with an explicit content type by filling a Respuesta, which responder, used
// elsewhere with a body and status, does not take.
void servir(ServidorPrueba& web, const QByteArray& ruta, const QByteArray& cuerpo,
            const QByteArray& tipo) {
    ServidorPrueba::Respuesta r;
    r.cuerpo = cuerpo;
    r.tipo = tipo;
    web.responderCon(ruta, r);
}

}  // namespace

class TestMarquee : public QObject {
    Q_OBJECT
private slots:
    void muestra_data();
    void muestra();
    void sustituto_data();
    void sustituto();
    void sinRespuesta();
    void otraDireccionReemplaza();
    void semueveDentroDelArea();

private:
    CajasPrueba cajas_;
};

void TestMarquee::muestra_data() {
    QTest::addColumn<QByteArray>("cuerpo");
    QTest::addColumn<QByteArray>("tipo");
    QTest::addColumn<int>("cuadros");
    QTest::addColumn<QSize>("tamano");
    // cuadros is the expected frame count: 2 for the looping GIF and 1 for a still PNG. tamano is
    // the displayed size inside the 100 by 100 area that muestra sets.
    QTest::newRow("gif animado") << kGifAnimado << QByteArray("image/gif") << 2 << QSize(6, 4);
    QTest::newRow("png") << png({30, 20}) << QByteArray("image/png") << 1 << QSize(30, 20);
    // Larger than the area: scaled down to fit, keeping its shape.
    QTest::newRow("grande") << png({300, 150}) << QByteArray("image/png") << 1 << QSize(100, 50);
}

// The state is already Cargando right after mostrar returns, so the fetch completes later in the
// event loop. Exactly one GET goes to the exact path. Frames and size follow the decoded body, not
// the .gif suffix, because the PNG rows are served under that same name.
void TestMarquee::muestra() {
    QFETCH(QByteArray, cuerpo);
    QFETCH(QByteArray, tipo);
    QFETCH(int, cuadros);
    QFETCH(QSize, tamano);
    ServidorPrueba web;
    servir(web, "/parlanza/pa1.gif", cuerpo, tipo);
    Marquee mrq;
    mrq.resize(100, 100);
    mrq.mostrar(QUrl(web.base() + "/parlanza/pa1.gif"));
    QCOMPARE(mrq.estado(), Marquee::Estado::Cargando);
    QTRY_COMPARE(mrq.estado(), Marquee::Estado::Mostrando);
    QCOMPARE(web.peticiones.size(), 1);
    QCOMPARE(web.peticiones[0].metodo, QByteArray("GET"));
    QCOMPARE(web.peticiones[0].ruta, QByteArray("/parlanza/pa1.gif"));
    QCOMPARE(mrq.cuadros(), cuadros);
    QCOMPARE(mrq.tamano(), tamano);
}

// Each row is a way a load fails to give an image: a 404, an error status even with a valid GIF
// body, a 200 carrying HTML, and a 200 with no body at all.
void TestMarquee::sustituto_data() {
    QTest::addColumn<int>("estado");
    QTest::addColumn<QByteArray>("cuerpo");
    QTest::newRow("404") << 404 << QByteArray("no hay");
    QTest::newRow("500 con imagen") << 500 << kGifAnimado;
    QTest::newRow("no es imagen") << 200 << QByteArray("<html>hola</html>");
    QTest::newRow("vacio") << 200 << QByteArray();
}

// Every failure ends in Sustituto with zero frames and without any notice reaching the boxes
// collector.
void TestMarquee::sustituto() {
    QFETCH(int, estado);
    QFETCH(QByteArray, cuerpo);
    ServidorPrueba web;
    web.responder("/parlanza/x.gif", cuerpo, estado);
    Marquee mrq;
    mrq.resize(100, 100);
    mrq.mostrar(QUrl(web.base() + "/parlanza/x.gif"));
    QTRY_COMPARE(mrq.estado(), Marquee::Estado::Sustituto);
    QCOMPARE(mrq.cuadros(), 0);
    QVERIFY(cajas_.avisos.isEmpty());
}

// The server takes the request but never answers. setEspera(300) bounds the wait, so the widget is
// still Cargando once the request has arrived and only afterwards falls back to Sustituto.
void TestMarquee::sinRespuesta() {
    ServidorPrueba web;
    web.callar("/parlanza/x.gif");
    Marquee mrq;
    mrq.setEspera(300);
    mrq.mostrar(QUrl(web.base() + "/parlanza/x.gif"));
    QTRY_COMPARE(web.peticiones.size(), 1);
    QCOMPARE(mrq.estado(), Marquee::Estado::Cargando);
    QTRY_COMPARE(mrq.estado(), Marquee::Estado::Sustituto);
    QVERIFY(cajas_.avisos.isEmpty());
}

// The first URL never answers. A second mostrar while it is pending must win: the widget settles
// on the second address and the 10 by 10 image.
void TestMarquee::otraDireccionReemplaza() {
    ServidorPrueba web;
    web.callar("/parlanza/lenta.gif");
    servir(web, "/parlanza/b.gif", png({10, 10}), "image/png");
    Marquee mrq;
    mrq.resize(50, 50);
    mrq.mostrar(QUrl(web.base() + "/parlanza/lenta.gif"));
    QTRY_COMPARE(web.peticiones.size(), 1);
    mrq.mostrar(QUrl(web.base() + "/parlanza/b.gif"));
    QTRY_COMPARE(mrq.estado(), Marquee::Estado::Mostrando);
    QCOMPARE(mrq.direccion(), QUrl(web.base() + "/parlanza/b.gif"));
    QCOMPARE(mrq.tamano(), QSize(10, 10));
}

// A 40 by 40 image in a 100 by 100 area starts centred at (30, 30), since (100 - 40) / 2 = 30.
// With a horizontal step of -3 and no vertical step it moves left. The bounds 0 and 60 are the x
// range where the whole image still fits (100 - 40).
void TestMarquee::semueveDentroDelArea() {
    ServidorPrueba web;
    servir(web, "/parlanza/a.gif", png({40, 40}), "image/png");
    Marquee mrq;
    mrq.resize(100, 100);
    mrq.setPasoHorizontal(-3);
    mrq.setPasoVertical(0);
    mrq.mostrar(QUrl(web.base() + "/parlanza/a.gif"));
    QTRY_COMPARE(mrq.estado(), Marquee::Estado::Mostrando);
    QCOMPARE(mrq.posicion(), QPoint(30, 30));
    // Leftwards close to the edge, then back: always whole in the area, never moving
    // vertically.
    QTRY_VERIFY(mrq.posicion().x() < 10);
    QVERIFY(mrq.posicion().x() >= 0);
    // Seeing x above 20 after it dropped below 10 shows that the movement carries on after nearing
    // the left edge instead of stopping there.
    QTRY_VERIFY(mrq.posicion().x() > 20);
    QVERIFY(mrq.posicion().x() <= 60);
    QCOMPARE(mrq.posicion().y(), 30);
}

QTEST_MAIN(TestMarquee)
#include "test_marquee.moc"
