/*
 * Builds a Finfo by hand instead of through Entorno: power is reset, the directory base is pointed
 * at a ServidorPrueba, two contacts are added with ana selected, and ana is tied to socket 1,
 * connected to a local QTcpServer whose accepted end stores every byte the client sends. Fpostal
 * tests fetch the postcard list, pick an entry in its tree and send the offer over that link.
 * Frecibe tests set power::postal and check the viewer's text and image request. Cleanup destroys
 * finfo before the peer end and the servers.
 */
#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTreeWidget>
#include <QtTest>

#include "cajasprueba.h"
#include "finfo.h"
#include "fpostal.h"
#include "frecibe.h"
#include "lista.h"
#include "marquee.h"
#include "power.h"
#include "servidorprueba.h"
#include "sock.h"

// The postcard composer against a scripted directory, with the contact's peer on a loopback
// socket, and the viewer of an accepted postcard.
class TestFpostal : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void arbolDeLaLista();
    void listaQueNoLlega();
    void clicEnGrupoNoCambiaNada();
    void eligeYEnvia_data();
    void eligeYEnvia();
    void enviarSinElegir();
    void conexionPerdida();
    void abreseDesdeElMenu();
    void visor_data();
    void visor();
    void visorReemplazaAlAbierto();

private:
    void listaDeDos(Fpostal& v);
    void elegir(Fpostal& v, const QString& nombre);

    std::unique_ptr<CajasPrueba> cajas;
    std::unique_ptr<ServidorPrueba> web;
    std::unique_ptr<Finfo> finfo;
    QTcpServer escucha;
    QPointer<QTcpSocket> par;  // the contact's end of the peer link
    QByteArray recibido;       // what the contact received
    // Owned by finfo's list, so it is valid only while finfo lives.
    QTreeWidgetItem* ana = nullptr;
};

void TestFpostal::init() {
    // Reset before anything reads power, so no global carries over from the previous case.
    power::reiniciar();
    cajas = std::make_unique<CajasPrueba>();
    web = std::make_unique<ServidorPrueba>();
    power::servidor = web->base();
    finfo = std::make_unique<Finfo>();
    lista::agregar(*finfo->Lista, "luis", "Luis", "luis@x.example", 1, true);
    ana = lista::agregar(*finfo->Lista, "ana", "Ana", "ana@x.example", 2, false);
    ana->setSelected(true);

    recibido.clear();
    QVERIFY(escucha.listen(QHostAddress::LocalHost, 0));
    // Tag 1 ties ana to the socket loaded at index 1 on the next line.
    lista::setTag(*ana, "1");
    finfo->cargarSock(1).Connect("127.0.0.1", escucha.serverPort());
    QVERIFY(escucha.waitForNewConnection(5000));
    par = escucha.nextPendingConnection();
    // Appends each read, so tests compare the whole stream the client sent.
    connect(par, &QTcpSocket::readyRead, this, [this] { recibido += par->readAll(); });
    // Each test starts with the client end already connected.
    QTRY_COMPARE(finfo->socket(1)->State(), Sock::kConectado);
}

void TestFpostal::cleanup() {
    // finfo is destroyed while the server end and the scripted web server still exist.
    finfo.reset();
    delete par;
    escucha.close();
    web.reset();
    cajas.reset();
}

void TestFpostal::listaDeDos(Fpostal& v) {
    // Groups are separated by '-', each a name followed by its entries after ':', so this reply
    // gives amor(a1,a2) and risa(r1).
    web->responder("/cgi-bin/minipostal.pl", "amor:a1:a2:-risa:r1-");
    v.Ok[0]->click();
}

void TestFpostal::elegir(Fpostal& v, const QString& nombre) {
    // The name must occur once in the whole tree; expanding and scrolling put its row on screen
    // before the real mouse click.
    const auto nodos = v.Arbol->findItems(nombre, Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(nodos.size(), 1);
    v.Arbol->expandAll();
    v.Arbol->scrollToItem(nodos[0]);
    QTest::mouseClick(v.Arbol->viewport(), Qt::LeftButton, {},
                      v.Arbol->visualItemRect(nodos[0]).center());
}

void TestFpostal::arbolDeLaLista() {
    Fpostal v(*finfo);
    QCOMPARE(v.windowTitle(), QString("Minipostal Parlanza para ana"));
    QVERIFY(!v.Ok[1]->isHidden());  // on screen from the start
    listaDeDos(v);

    QCOMPARE(web->peticiones.size(), 1);
    QCOMPARE(web->peticiones[0].ruta, QByteArray("/cgi-bin/minipostal.pl"));
    // The list request posts campo=hola to minipostal.pl.
    QCOMPARE(web->peticiones[0].cuerpo, QByteArray("campo=hola"));
    QStringList arbol;
    for (int i = 0; i < v.Arbol->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* g = v.Arbol->topLevelItem(i);
        QStringList hijos;
        for (int j = 0; j < g->childCount(); ++j) hijos << g->child(j)->text(0);
        arbol << g->text(0) + "(" + hijos.join(',') + ")";
    }
    QCOMPARE(arbol, (QStringList{"amor(a1,a2)", "risa(r1)"}));
    // The list is fetched once per opening.
    QVERIFY(v.Ok[0]->isHidden());
    QVERIFY(!v.Ok[1]->isHidden());
    QVERIFY(cajas->avisos.isEmpty());
}

void TestFpostal::listaQueNoLlega() {
    Fpostal v(*finfo);
    // A 500 with an empty body makes the fetch fail.
    web->responder("/cgi-bin/minipostal.pl", "", 500);
    v.Ok_Click(0);
    QCOMPARE(cajas->avisos, QStringList{"No se pudo obtener la lista de postales."});
    QCOMPARE(v.Arbol->topLevelItemCount(), 0);
    QVERIFY(!v.Ok[0]->isHidden());  // another try is possible
}

void TestFpostal::clicEnGrupoNoCambiaNada() {
    Fpostal v(*finfo);
    v.show();
    listaDeDos(v);
    // Clicking a group node selects it but loads no picture and makes no image request.
    elegir(v, "amor");
    QCOMPARE(v.Arbol->currentItem()->text(0), QString("amor"));
    QCOMPARE(v.mrq->estado(), Marquee::Estado::Vacio);
    QCOMPARE(v.lblpostal->text(), QString());
    QCOMPARE(web->peticiones.size(), 1);
}

void TestFpostal::eligeYEnvia_data() {
    QTest::addColumn<QString>("antes");    // typed before the pick
    QTest::addColumn<QString>("despues");  // typed after it
    QTest::addColumn<QByteArray>("oferta");
    // The offer is '<p>', the picture name, ':' and the text as it was at the pick, with newlines
    // sent as CRLF and ó as one byte; text typed after the pick is left out, so 'Hola\nadiós' then
    // ' y mas' sends only the first part.
    QTest::newRow("Hola") << "Hola"
                          << "" << QByteArray("<p>a1:Hola");
    QTest::newRow("escrito tras elegir") << ""
                                         << "Hola" << QByteArray("<p>a1:");
    QTest::newRow("dos lineas y acento") << "Hola\nadiós"
                                         << " y mas" << QByteArray("<p>a1:Hola\r\nadi\xf3s");
}

void TestFpostal::eligeYEnvia() {
    QFETCH(QString, antes);
    QFETCH(QString, despues);
    QFETCH(QByteArray, oferta);
    Fpostal v(*finfo);
    v.show();
    listaDeDos(v);
    v.txt->setPlainText(antes);
    elegir(v, "a1");
    // Picking a1 asks for /parlanza/pa1.gif, the second request after the list; the viewer below
    // asks for /parlanza/a1.gif instead.
    QCOMPARE(v.mrq->direccion(), QUrl(web->base() + "/parlanza/pa1.gif"));
    QTRY_COMPARE(web->peticiones.size(), 2);
    QCOMPARE(web->peticiones[1].ruta, QByteArray("/parlanza/pa1.gif"));
    v.txt->moveCursor(QTextCursor::End);
    QTest::keyClicks(v.txt, despues);

    // Sending accepts and hides the dialog, and ana stays tied to socket 1.
    v.Ok[1]->click();
    QTRY_COMPARE(recibido, oferta);
    QCOMPARE(v.result(), int(QDialog::Accepted));
    QVERIFY(!v.isVisible());
    QVERIFY(cajas->avisos.isEmpty());
    QCOMPARE(lista::tag(*ana), QString("1"));
}

void TestFpostal::enviarSinElegir() {
    Fpostal v(*finfo);
    v.show();
    listaDeDos(v);
    v.txt->setPlainText("Hola");
    // Sending with nothing picked does nothing: the dialog stays open and no aviso appears.
    v.Ok[1]->click();
    QVERIFY(v.isVisible());
    QVERIFY(cajas->avisos.isEmpty());
    // The first thing the contact gets is the offer made after the pick.
    elegir(v, "a1");
    v.Ok[1]->click();
    QTRY_COMPARE(recibido, QByteArray("<p>a1:Hola"));
}

void TestFpostal::conexionPerdida() {
    Fpostal v(*finfo);
    v.show();
    listaDeDos(v);
    elegir(v, "r1");
    // abort drops the link at once; the wait lets the client see it before the send.
    par->abort();  // the contact went away
    QTRY_VERIFY(finfo->socket(1)->State() != Sock::kConectado);

    // A send on the lost link warns once, closes the dialog, frees socket 1, clears ana's tag and
    // dims her.
    v.Ok[1]->click();
    QCOMPARE(cajas->avisos, QStringList{"Se perdió la conexión"});
    QVERIFY(!v.isVisible());
    QCOMPARE(finfo->socket(1), nullptr);
    QVERIFY(lista::atenuado(*ana));
    QCOMPARE(lista::tag(*ana), QString());
}

void TestFpostal::abreseDesdeElMenu() {
    QString titulo;
    cajas->alMostrar = [&](QDialog& d) { titulo = d.windowTitle(); };
    // The menu handler opens Fpostal modally for the selected contact.
    finfo->Chatpostal_Click();
    QCOMPARE(cajas->modales, QStringList{"Fpostal"});
    QCOMPARE(titulo, QString("Minipostal Parlanza para ana"));
}

void TestFpostal::visor_data() {
    // postal is split at its first ':' into picture name and text, so later colons stay in the
    // text; with no colon the whole string is the text and no image is requested.
    QTest::addColumn<QString>("postal");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QByteArray>("imagen");  // the path asked for, or empty
    QTest::newRow("a1 Hola") << "a1:Hola"
                             << "Hola" << QByteArray("/parlanza/a1.gif");
    QTest::newRow("texto vacio") << "a1:"
                                 << "" << QByteArray("/parlanza/a1.gif");
    QTest::newRow("texto con dos puntos")
        << "a1:Nos vemos: a las 10:30"
        << "Nos vemos: a las 10:30" << QByteArray("/parlanza/a1.gif");
    QTest::newRow("sin dos puntos") << "sin nombre"
                                    << "sin nombre" << QByteArray();
    QTest::newRow("no es marcado") << "a1:<b>hola</b>"
                                   << "<b>hola</b>" << QByteArray("/parlanza/a1.gif");
}

void TestFpostal::visor() {
    QFETCH(QString, postal);
    QFETCH(QString, texto);
    QFETCH(QByteArray, imagen);
    power::postal = postal;
    Frecibe v;
    QCOMPARE(v.windowTitle(), QString("Minipostal Parlanza"));
    QCOMPARE(v.say->text(), texto);
    QCOMPARE(v.say->textFormat(), Qt::PlainText);
    // Debian's script face is installed with the program (fonts-urw-base35).
    QVERIFY(QFontInfo(v.say->font()).family().startsWith("Z003"));
    if (imagen.isEmpty()) {
        QCOMPARE(v.mrq->estado(), Marquee::Estado::Vacio);
        QCOMPARE(web->peticiones.size(), 0);
    } else {
        QTRY_COMPARE(web->peticiones.size(), 1);
        QCOMPARE(web->peticiones[0].ruta, imagen);
        // Nothing there: a quiet placeholder.
        QTRY_COMPARE(v.mrq->estado(), Marquee::Estado::Sustituto);
    }
    QVERIFY(cajas->avisos.isEmpty());
}

void TestFpostal::visorReemplazaAlAbierto() {
    power::postal = "a1:uno";
    QStringList textos;
    bool primeraVisible = true;
    QPointer<QDialog> primera;
    // Runs as each Frecibe is shown; the first shows itself and opens a second viewer from inside,
    // and the second records whether the first is still visible.
    cajas->alMostrar = [&](QDialog& d) {
        textos << static_cast<Frecibe&>(d).say->text();
        if (!primera) {
            primera = &d;
            d.show();
            // A second postcard accepted while this one is on screen.
            power::postal = "r1:dos";
            finfo->mostrarPostal();
        } else {
            primeraVisible = primera->isVisible();
        }
    };
    finfo->mostrarPostal();
    QCOMPARE(cajas->modales, (QStringList{"Frecibe", "Frecibe"}));
    QCOMPARE(textos, (QStringList{"uno", "dos"}));
    // Opening a second viewer hides the one already on screen.
    QVERIFY(!primeraVisible);
}

QTEST_MAIN(TestFpostal)
#include "test_fpostal.moc"
