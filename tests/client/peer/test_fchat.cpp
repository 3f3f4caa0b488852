#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QtTest>

#include "entorno.h"
#include "fchat.h"

// The chat window with a real peer: opening one per contact, lines in and out, and the
// ways its connection can be gone when the user presses Enter.
class TestFchat : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void unaVentanaPorContacto();
    void lineasQueLlegan();
    void lineasQueSalen();
    void conexionPerdida_data();
    void conexionPerdida();

private:
    QList<Fchat*> ventanas() const { return e->finfo->findChildren<Fchat*>(); }
    Fchat* abrir(const QString& nick) {
        e->seleccionar(nick);
        e->finfo->ChatChat_Click();
        for (Fchat* f : ventanas())
            if (f->windowTitle() == nick) return f;
        return nullptr;
    }
    std::unique_ptr<Entorno> e;
    std::unique_ptr<QTcpSocket> peer;
};

void TestFchat::init() {
    e = std::make_unique<Entorno>();
    peer = e->conectado("ana");
}

void TestFchat::cleanup() {
    peer.reset();
    e.reset();
}

void TestFchat::unaVentanaPorContacto() {
    e->contacto("luis");           // not connected: no chat
    e->contacto("Parlanza", "9");  // the main window's caption is no chat window
    QVERIFY(!abrir("luis"));
    Fchat* ana = abrir("ana");
    QVERIFY(ana);
    QVERIFY(ana->isVisible());
    QCOMPARE(power::chattag, 1);
    QVERIFY(abrir("ana") == ana);
    QVERIFY(abrir("Parlanza"));
    QCOMPARE(power::chattag, 9);
    QCOMPARE(ventanas().size(), 2);
    ana->close();
    QTRY_COMPARE(ventanas().size(), 1);
    QCOMPARE(lista::tag(*e->item("ana")), "1");  // closing the window keeps the connection
}

void TestFchat::lineasQueLlegan() {
    Fchat* chat = abrir("ana");
    power::entrante = "pepe:para otro";
    QSignalSpy ticks(&chat->Timer1, &QTimer::timeout);
    QVERIFY(ticks.wait());
    QVERIFY(ticks.wait());
    QCOMPARE(power::entrante, "pepe:para otro");  // left for pepe's window
    QCOMPARE(chat->txt1->toPlainText(), "");

    power::entrante = "ana:<img src=http://127.0.0.1:1/a.png> hola";
    QTRY_VERIFY(power::entrante.isEmpty());
    QCOMPARE(chat->txt1->toPlainText(), "<img src=http://127.0.0.1:1/a.png> hola");
    QCOMPARE(chat->focusWidget(), chat->txt2);

    // From the wire the line reaches the open window at once, without nick or time.
    peer->write("uno: dos");
    QTRY_COMPARE(chat->txt1->toPlainText(), "<img src=http://127.0.0.1:1/a.png> hola\nuno: dos");
    QCOMPARE(chat->txt1->textCursor().position(), chat->txt1->toPlainText().size());
}

void TestFchat::lineasQueSalen() {
    Fchat* chat = abrir("ana");
    QTest::keyClicks(chat->txt2, "ho<l>a ");
    QTest::sendKeyEvent(QTest::Click, chat->txt2, Qt::Key_unknown, QStringLiteral("€"), {});
    QCOMPARE(chat->txt2->text(), "hola €");
    QTest::keyClick(chat->txt2, Qt::Key_Return);
    QByteArray recibido;
    QTRY_COMPARE(recibido += peer->readAll(), QByteArray("hola \x80"));
    QCOMPARE(chat->txt0->toPlainText(), "hola €");
    QCOMPARE(chat->txt2->text(), "");

    // Enter on an empty line sends nothing and shows an empty line.
    QTest::keyClick(chat->txt2, Qt::Key_Return);
    QCOMPARE(chat->txt0->toPlainText(), "hola €\n");
    QTest::keyClicks(chat->txt2, "otra");
    QTest::keyClick(chat->txt2, Qt::Key_Enter);
    QTRY_COMPARE(recibido += peer->readAll(), QByteArray("hola \x80otra"));
    QVERIFY(e->cajas.avisos.isEmpty());
}

void TestFchat::conexionPerdida_data() {
    QTest::addColumn<QString>("caso");
    QTest::newRow("el otro colgó") << "colgó";
    QTest::newRow("soltado por otro camino") << "soltado";
    QTest::newRow("soltado y dado a otro") << "reusado";
    QTest::newRow("contacto eliminado") << "eliminado";
    QTest::newRow("contacto atado de nuevo") << "reatado";
}

// Whatever took the connection away, Enter says so once, disables the input line and
// leaves the window open; it never sends on a socket that now belongs to someone else.
void TestFchat::conexionPerdida() {
    QFETCH(QString, caso);
    Fchat* chat = abrir("ana");
    std::unique_ptr<QTcpSocket> otro;
    if (caso == "colgó") {
        peer->close();
        QTRY_VERIFY(e->finfo->socket(1)->State() != Sock::kConectado);
    } else if (caso == "soltado") {
        e->finfo->perdida(1);
    } else if (caso == "reusado") {
        e->finfo->perdida(1);
        otro = e->conectado("eva", "127.0.0.4");
        QCOMPARE(lista::tag(*e->item("eva")), "1");
    } else if (caso == "eliminado") {
        delete e->item("ana");
    } else if (caso == "reatado") {
        otro = e->llamar("127.0.0.3");
        QTRY_COMPARE(lista::tag(*e->item("ana")), "2");
    }

    QTest::keyClicks(chat->txt2, "hola");
    QTest::keyClick(chat->txt2, Qt::Key_Return);
    QCOMPARE(e->cajas.avisos, QStringList{"Se perdió la conexión"});
    QVERIFY(!chat->txt2->isEnabled());
    QVERIFY(chat->isVisible());
    QCOMPARE(chat->txt0->toPlainText(), "");

    if (caso == "reusado") {
        QCOMPARE(lista::tag(*e->item("eva")), "1");
        // Eva's connection carries nothing of ana's window.
        QVERIFY(e->finfo->socket(1)->SendData("marca"));
        QByteArray recibido;
        QTRY_COMPARE(recibido += otro->readAll(), QByteArray("marca"));
        return;
    }
    QVERIFY(!e->finfo->socket(1));
    if (QTreeWidgetItem* ana = e->item("ana")) {
        const bool reatado = caso == "reatado";
        QCOMPARE(lista::tag(*ana), reatado ? "2" : "");
        QCOMPARE(lista::atenuado(*ana), !reatado);
    }
}

QTEST_MAIN(TestFchat)
#include "test_fchat.moc"
