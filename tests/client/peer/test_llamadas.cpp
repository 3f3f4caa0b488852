/*
 * Drives incoming peer calls through a fresh Entorno. Each test scripts the directory's busip.pl
 * and devuelve.pl replies and queues yes/no answers in cajas, then places the call from a real
 * socket with llamar, or takes one with conectado. Results are read back from the list items (tag,
 * atenuado, imagen), from power's globals (entrante, alerta, sonido, postal, datos), from
 * usuarios.dat and from the directory requests recorded. Replies and answers are set before the
 * call is placed, because the questions come while the call is being handled.
 */
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>

#include "codepage.h"
#include "entorno.h"
#include "fchat.h"

// Calls coming in (a contact, a stranger, during start-up) and what arrives on a peer
// socket afterwards, with a real peer on 127.0.0.3 and a scripted directory.
class TestLlamadas : public QObject {
    Q_OBJECT
private slots:
    // A new Entorno for each test function and each data row, destroyed in cleanup, so no list
    // item or peer socket carries over between cases.
    void init() { e = std::make_unique<Entorno>(); }
    void cleanup() { e.reset(); }
    void contactoAceptadoEnSeguida();
    void duranteElArranque();
    void desconocido_data();
    void desconocido();
    void desconocidoSinDatos();
    void otraLlamadaMientrasPregunta();
    void recepcion_data();
    void recepcion();
    void socketSinContacto();
    void inundacion();

private:
    std::unique_ptr<Entorno> e;
};

const QString kPregunta1 =
    "Ana Está tratando de contactarle pero no es uno de sus contactos\r\nDesea más información";
const QString kPregunta2 = "Desea agregarlo a su lista de contactos";

// A listed contact's call is taken with no question: ana gets tag 1 and is not dimmed, the status
// line is cleared, llaman.wav plays and one directory request is made whose body starts with the
// caller's address.
void TestLlamadas::contactoAceptadoEnSeguida() {
    e->contacto("ana");
    e->finfo->say->setText("antes");
    auto peer = e->conectado("ana");

    QTreeWidgetItem* ana = e->item("ana");
    QCOMPARE(lista::tag(*ana), "1");
    QVERIFY(!lista::atenuado(*ana));
    QCOMPARE(e->finfo->say->text(), "");
    QVERIFY(e->cajas.preguntas.isEmpty() && e->cajas.avisos.isEmpty());
    QCOMPARE(power::alerta, 0);
    QCOMPARE(power::sonido, power::archivo("llaman.wav"));
    QCOMPARE(e->directorio.peticiones.size(), 1);
    QVERIFY(e->directorio.peticiones[0].cuerpo.startsWith("nick=127.0.0.3&fec="));

    // Bytes on the taken socket become entrante as nick:text and show on the status line, and
    // mensaje.wav replaces the ring with alerta at 1.
    peer->write("hola");
    QTRY_COMPARE(power::entrante, "ana:hola");
    QCOMPARE(e->finfo->say->text(), "ana escribe: hola");
    QCOMPARE(power::alerta, 1);
    QCOMPARE(power::sonido, power::archivo("mensaje.wav"));
}

// With power::arrancando set, even a listed contact is turned away: no socket, no tag, no sound
// and no directory request, although busip.pl was scripted to name ana.
void TestLlamadas::duranteElArranque() {
    e->contacto("ana");
    e->directorio.responder("/cgi-bin/busip.pl", "127.0.0.3:ana");
    power::arrancando = 1;
    auto peer = e->llamar("127.0.0.3");
    // Not taken, and not left hanging either: the caller sees the line close.
    QTRY_COMPARE(peer->state(), QAbstractSocket::UnconnectedState);
    QVERIFY(!e->finfo->socket(1));
    QVERIFY(lista::tag(*e->item("ana")).isEmpty());
    QVERIFY(power::sonido.isEmpty());
    QCOMPARE(power::alerta, 3);
    QCOMPARE(e->finfo->say->text(), "");
    QVERIFY(e->directorio.peticiones.isEmpty());
}

// "Ana" calls while the list holds "ana": letter case counts, so Ana is a stranger.
void TestLlamadas::desconocido_data() {
    // respuestas are consumed in order by the question boxes; previos is the list size before the
    // call; imagen is the picture expected on the new item, 2 after one contact and 1 after ten.
    QTest::addColumn<QList<bool>>("respuestas");
    QTest::addColumn<int>("previos");
    QTest::addColumn<bool>("agregado");
    QTest::addColumn<int>("imagen");
    QTest::newRow("no quiere saber más") << QList<bool>{false} << 1 << false << 0;
    QTest::newRow("lo ve y no lo agrega") << QList<bool>{true, false} << 1 << false << 0;
    QTest::newRow("lo agrega") << QList<bool>{true, true} << 1 << true << 2;
    QTest::newRow("lo agrega tras diez") << QList<bool>{true, true} << 10 << true << 1;
}

void TestLlamadas::desconocido() {
    QFETCH(QList<bool>, respuestas);
    QFETCH(int, previos);
    QFETCH(bool, agregado);
    e->contacto("ana");
    // Together with ana this gives previos items, so previos 10 means ana plus c2 to c10.
    for (int i = 2; i <= previos; ++i) e->contacto("c" + QString::number(i));
    // The file must read back byte for byte the same whenever the caller is not added.
    const QByteArray archivo =
        "ana:Ana Pe\xf1"
        "a:ana@correo.example:\r\n";
    e->escribir("usuarios.dat", archivo);
    e->directorio.responder("/cgi-bin/busip.pl", "127.0.0.3:Ana");
    // Six fields per record; the dialog shows the first three plus the fifth and sixth, so 555
    // never appears, and a second record in the reply is ignored.
    e->directorio.responder("/cgi-bin/devuelve.pl",
                            "Ana:Ana P\xe9rez:<b>ana</b>@correo.example:555:Lima:Per\xfa:\n"
                            "otra:l\xednea:\n");
    QStringList ficha;
    // Runs as the Fguest dialog is shown and collects labels say0 to say9 as caption/value pairs,
    // each required to be plain text so the <b> in the email stays literal.
    e->cajas.alMostrar = [&](QDialog& d) {
        QCOMPARE(d.windowTitle(), "Usuario nuevo");
        for (int i = 0; i < 10; ++i) {
            auto* l = d.findChild<QLabel*>("say" + QString::number(i));
            QCOMPARE(l->textFormat(), Qt::PlainText);
            ficha << l->text();
        }
    };
    e->cajas.respuestas = respuestas;

    auto peer = e->llamar("127.0.0.3");
    QTRY_COMPARE(e->cajas.preguntas.size(), respuestas.size());
    QCOMPARE(e->cajas.preguntas.first(), kPregunta1);
    if (respuestas.size() > 1) {
        QCOMPARE(e->cajas.preguntas[1], kPregunta2);
        QCOMPARE(e->cajas.modales, QStringList{"Fguest"});
        QCOMPARE(ficha,
                 (QStringList{"Nick", "Ana", "Nombres", "Ana Pérez", "Email",
                              "<b>ana</b>@correo.example", "Ciudad", "Lima", "País", "Perú"}));
    } else {
        QVERIFY(e->cajas.modales.isEmpty());
    }
    QCOMPARE(power::alerta, 0);
    QCOMPARE(power::sonido, power::archivo("llaman.wav"));
    QCOMPARE(e->finfo->say->text(), "AnaEsta tratando de ubicarlo");

    // Declined: the caller's line is closed, file and list are untouched and socket 1 does not
    // exist.
    if (!agregado) {
        QTRY_COMPARE(peer->state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(e->leer("usuarios.dat"), archivo);
        QCOMPARE(e->finfo->Lista->topLevelItemCount(), previos);
        QVERIFY(!e->finfo->socket(1));
        return;
    }
    // Accepted: one CRLF-ended record is appended from the first three devuelve.pl fields, leaving
    // ana's record as it was.
    QCOMPARE(e->leer("usuarios.dat"), archivo + "Ana:Ana P\xe9rez:<b>ana</b>@correo.example:\r\n");
    QCOMPARE(e->finfo->Lista->topLevelItemCount(), previos + 1);
    // The new item is last, at 1-based position previos + 1, and takes tag 1 while lowercase ana
    // keeps none.
    const QTreeWidgetItem* nuevo = lista::item(*e->finfo->Lista, previos + 1);
    QCOMPARE(nuevo->text(0), "Ana");
    QCOMPARE(nuevo->text(1), "Ana Pérez");
    QCOMPARE(nuevo->text(2), "<b>ana</b>@correo.example");
    QTEST(lista::imagen(*nuevo), "imagen");
    QVERIFY(!lista::atenuado(*nuevo));
    QCOMPARE(lista::tag(*nuevo), "1");
    QVERIFY(lista::tag(*e->item("ana")).isEmpty());
    peer->write("hola");
    QTRY_COMPARE(power::entrante, "Ana:hola");
}

// Both lookups answer Error: the question starts with an empty nick, one aviso is shown instead of
// details, and despite two yes answers nothing is added and usuarios.dat is never created.
void TestLlamadas::desconocidoSinDatos() {
    e->directorio.responder("/cgi-bin/busip.pl", "Error");
    e->directorio.responder("/cgi-bin/devuelve.pl", "Error");
    power::datos[1] = "viejo";  // an earlier caller's record must not stand in
    power::datos[2] = "Viejo";
    power::datos[3] = "viejo@correo.example";
    e->cajas.respuestas = {true, true};
    auto peer = e->llamar("127.0.0.3");
    QTRY_COMPARE(e->cajas.avisos.size(), 1);
    QCOMPARE(e->cajas.preguntas.size(), 1);
    QVERIFY(e->cajas.preguntas[0].startsWith(" Está tratando de contactarle"));
    QTRY_COMPARE(peer->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(e->finfo->Lista->topLevelItemCount(), 0);
    QCOMPARE(e->leer("usuarios.dat"), QByteArray("(no existe)"));
}

// While the user looks at Ana's details, Eva calls too and is looked at and declined. The
// user then agrees to add the caller shown first, Ana, and Ana is who is added.
void TestLlamadas::otraLlamadaMientrasPregunta() {
    e->directorio.responder("/cgi-bin/busip.pl", "127.0.0.3:Ana");
    e->directorio.responder("/cgi-bin/devuelve.pl", "Ana:Ana P:ana@x:1:Lima:Peru:\n");
    std::unique_ptr<QTcpSocket> eva;
    // Runs for each details dialog. The eva guard keeps Eva's own dialog from calling again, and
    // the QTRY keeps Ana's dialog open until Eva's call has reached its third question.
    e->cajas.alMostrar = [&](QDialog&) {
        if (eva) return;
        e->directorio.responder("/cgi-bin/busip.pl", "127.0.0.4:Eva");
        e->directorio.responder("/cgi-bin/devuelve.pl", "Eva:Eva R:eva@x:2:Quito:Ecuador:\n");
        eva = e->llamar("127.0.0.4");
        QTRY_COMPARE(e->cajas.preguntas.size(), 3);
    };
    // Ana: more? yes. Eva: more? yes; add? no. Ana: add? yes.
    e->cajas.respuestas = {true, true, false, true};
    auto ana = e->llamar("127.0.0.3");
    QTRY_COMPARE(e->cajas.preguntas.size(), 4);
    // power::datos still holds Eva's record at the end, yet the file and the list hold Ana's, so
    // what is added is not read from datos as it stands after the last answer.
    QCOMPARE(power::datos[1], "Eva");
    QCOMPARE(e->leer("usuarios.dat"), QByteArray("Ana:Ana P:ana@x:\r\n"));
    QCOMPARE(e->finfo->Lista->topLevelItemCount(), 1);
    QCOMPARE(e->item("Ana")->text(2), "ana@x");
    QTRY_COMPARE(eva->state(), QAbstractSocket::UnconnectedState);
    ana->write("hola");
    QTRY_COMPARE(power::entrante, "Ana:hola");
}

// Rows with no answers are plain text; rows with one answer are postcard offers, which leave
// entrante empty and the status line as it was. In 'postal tras una línea' the leading hola is not
// delivered as text, and postal becomes gato:te quiero.
void TestLlamadas::recepcion_data() {
    QTest::addColumn<QByteArrayList>("envios");  // written back to back, then flushed
    QTest::addColumn<QList<bool>>("respuestas");
    QTest::addColumn<QString>("entrante");
    QTest::addColumn<QString>("estado");
    QTest::addColumn<QString>("postal");
    const QString antes = "estado previo";
    QTest::newRow("texto") << QByteArrayList{"hola"} << QList<bool>{} << "ana:hola"
                           << "ana escribe: hola"
                           << "previa";
    QTest::newRow("dos textos llegan como uno")
        << QByteArrayList{"hola", "que tal"} << QList<bool>{} << "ana:holaque tal"
        << "ana escribe: holaque tal"
        << "previa";
    QTest::newRow("eñe y euro") << QByteArrayList{"\xf1 \x80"} << QList<bool>{} << "ana:ñ €"
                                << "ana escribe: ñ €"
                                << "previa";
    QTest::newRow("etiquetas tal cual")
        << QByteArrayList{"<b>x</b><img src=http://127.0.0.1:1/a.png>"} << QList<bool>{}
        << "ana:<b>x</b><img src=http://127.0.0.1:1/a.png>"
        << "ana escribe: <b>x</b><img src=http://127.0.0.1:1/a.png>"
        << "previa";
    QTest::newRow("postal tras una línea") << QByteArrayList{"hola", "<p>gato:te quiero"}
                                           << QList<bool>{true} << "" << antes << "gato:te quiero";
    QTest::newRow("postal rechazada")
        << QByteArrayList{"<p>gato:hola"} << QList<bool>{false} << "" << antes << "previa";
    QTest::newRow("postal sin texto")
        << QByteArrayList{"<p>gato:"} << QList<bool>{true} << "" << antes << "gato:";
}

void TestLlamadas::recepcion() {
    QFETCH(QByteArrayList, envios);
    QFETCH(QList<bool>, respuestas);
    QFETCH(QString, entrante);
    auto peer = e->conectado("ana");
    e->finfo->say->setText("estado previo");
    power::postal = "previa";
    e->cajas.respuestas = respuestas;

    // Written back to back and flushed, so the pieces can reach the client as one read; that is
    // why the 'dos textos' row expects them joined with no separator.
    for (const QByteArray& b : envios) peer->write(b);
    peer->flush();
    // A postcard row is finished once its one question is asked, a text row once entrante matches.
    if (entrante.isEmpty())
        QTRY_COMPARE(e->cajas.preguntas.size(), 1);
    else
        QTRY_COMPARE(power::entrante, entrante);
    QCOMPARE(power::entrante, entrante);
    QTEST(e->finfo->say->text(), "estado");
    QCOMPARE(e->finfo->say->textFormat(), Qt::PlainText);
    QTEST(power::postal, "postal");
    QCOMPARE(power::alerta, 1);
    QCOMPARE(power::sonido, power::archivo("mensaje.wav"));
    if (!respuestas.isEmpty())
        QCOMPARE(e->cajas.preguntas,
                 QStringList{"ana Le está enviando una postal\r\nDesea Recibirla"});
    QVERIFY(e->cajas.avisos.isEmpty());
}

// A socket whose contact was tied anew or removed has what it receives dropped.
void TestLlamadas::socketSinContacto() {
    auto viejo = e->conectado("ana");
    e->contacto("eva");
    auto eva = e->conectado("eva", "127.0.0.4");
    QCOMPARE(lista::tag(*e->item("eva")), "2");
    e->directorio.responder("/cgi-bin/busip.pl", "127.0.0.3:ana");
    // Ana calling again takes socket 3 (eva holds 2), so ana's tag moves from 1 to 3.
    auto nuevo = e->llamar("127.0.0.3");  // ana calls again
    QTRY_COMPARE(lista::tag(*e->item("ana")), "3");
    QVERIFY(e->finfo->socket(1));  // the old one stays, tied to nobody

    delete e->item("eva");
    // alerta is moved off 1 so the wait can see that the two dropped sockets' bytes were read;
    // entrante must then hold only the new socket's text.
    power::alerta = 3;
    viejo->write("del viejo");
    eva->write("de eva");
    QTRY_COMPARE(power::alerta, 1);
    nuevo->write("del nuevo");
    QTRY_COMPARE(power::entrante, "ana:del nuevo");
    QVERIFY(e->cajas.preguntas.isEmpty());
}

// Megabytes at once and then hundreds of short texts: all of it reaches the open chat
// window, whose transcript keeps a bounded number of lines; with no window open, what waits
// for one stays bounded too.
void TestLlamadas::inundacion() {
    auto peer = e->conectado("ana");
    e->seleccionar("ana");
    e->finfo->ChatChat_Click();
    Fchat* chat = e->finfo->findChild<Fchat*>();
    QVERIFY(chat);

    // Four 1 MiB blocks, 500 CRLF-ended lines and a marker; the marker ending the transcript shows
    // everything arrived, in order.
    const QByteArray bloque(1 << 20, 'x');
    for (int i = 0; i < 4; ++i) peer->write(bloque);
    for (int i = 0; i < 500; ++i) peer->write("linea " + QByteArray::number(i) + "\r\n");
    peer->write("FIN");
    QTRY_VERIFY_WITH_TIMEOUT(chat->txt1->toPlainText().endsWith("FIN"), 60000);
    QVERIFY(chat->txt1->document()->blockCount() <= chat->txt1->maximumBlockCount());
    QVERIFY(chat->txt1->toPlainText().contains("linea 499"));
    // The status line stays under 300 characters after megabytes of text, and nothing is left
    // waiting in entrante while the window is open.
    QVERIFY(e->finfo->say->text().size() < 300);
    QVERIFY(power::entrante.isEmpty());

    // With the window gone, three more blocks queue in entrante; it must end with the marker and
    // begin with the nick, yet stay below two blocks, so about 3 MiB sent leaves under 2 MiB kept.
    delete chat;
    for (int i = 0; i < 3; ++i) peer->write(bloque);
    peer->write("FIN");
    QTRY_VERIFY_WITH_TIMEOUT(power::entrante.endsWith("xFIN"), 60000);
    QVERIFY(power::entrante.startsWith("ana:x"));
    QVERIFY(power::entrante.size() < 2 * bloque.size());
}

QTEST_MAIN(TestLlamadas)
#include "test_llamadas.moc"
