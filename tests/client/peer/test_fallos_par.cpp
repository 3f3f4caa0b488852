#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QtTest>

#include "entorno.h"
#include "fchat.h"

// Faults on the peer link, with real peers: one that hangs up in the middle of a text, one
// that sends megabytes in one piece, one that sends a thousand texts a second. What did
// arrive is shown, the lost connection is told at the next send, the user can still send
// during a flood, and what the client holds of a flood stays bounded whatever its size.
class TestFallosPar : public QObject {
    Q_OBJECT
private slots:
    void init() { e = std::make_unique<Entorno>(); }
    void cleanup();
    void cuelgaAMediaLinea_data();
    void cuelgaAMediaLinea();
    void bloqueDeUnaVez_data();
    void bloqueDeUnaVez();
    void milTextosPorSegundo_data();
    void milTextosPorSegundo();

private:
    Fchat* abrirChat();
    // Ana calls from 127.0.0.3 out of parprueba.py and is taken on socket 1; she starts
    // sending when told to.
    void llamaProceso(const QStringList& modo);
    bool parDijo(const QByteArray& linea);
    // The user sends "hola" to ana: Enter in her chat window, or a one-off message.
    void enviarHola(Fchat* chat);

    std::unique_ptr<Entorno> e;
    std::unique_ptr<QProcess> par;
    QByteArray salidaPar;
};

namespace {

// AddressSanitizer keeps freed memory in quarantine: there the peak follows all that was
// ever allocated, not what is held.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCuarentena = true;
#elif defined(__has_feature)
constexpr bool kCuarentena = __has_feature(address_sanitizer);
#else
constexpr bool kCuarentena = false;
#endif

// Peak resident memory of this process since the last reset, in KiB.
long picoKb() {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:")) return l.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// What has come from ana: what her chat window shows, without the line breaks it adds, or
// with no window what waits for one.
QString llegado(const Fchat* chat) {
    return chat ? chat->txt1->toPlainText().remove('\n') : power::entrante;
}

bool reiniciarPico() {
    QFile f("/proc/self/clear_refs");
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

}  // namespace

void TestFallosPar::cleanup() {
    par.reset();  // stops the peer process
    salidaPar.clear();
    e.reset();
}

Fchat* TestFallosPar::abrirChat() {
    e->seleccionar("ana");
    e->finfo->ChatChat_Click();
    return e->finfo->findChild<Fchat*>();
}

void TestFallosPar::llamaProceso(const QStringList& modo) {
    e->contacto("ana");
    e->directorio.responder("/cgi-bin/busip.pl", "127.0.0.3:ana");
    par = std::make_unique<QProcess>();
    par->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString guion =
        qEnvironmentVariable("PARLANZA_SOURCE") + "/tests/client/peer/parprueba.py";
    par->start("/usr/bin/python3",
               QStringList{guion, "127.0.0.3", power::ajustes.direccion.toString(),
                           QString::number(power::ajustes.puerto)} +
                   modo);
    QVERIFY2(par->waitForStarted(10000), qPrintable(par->errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(!lista::tag(*e->item("ana")).isEmpty(), 15000);
    QCOMPARE(lista::tag(*e->item("ana")), "1");
}

bool TestFallosPar::parDijo(const QByteArray& linea) {
    salidaPar += par->readAllStandardOutput();
    return salidaPar.contains(linea);
}

void TestFallosPar::enviarHola(Fchat* chat) {
    if (chat) {
        QTest::keyClicks(chat->txt2, "hola");
        QTest::keyClick(chat->txt2, Qt::Key_Return);
        return;
    }
    e->seleccionar("ana");
    e->cajas.entradas = {"hola"};
    e->finfo->ChatMes_Click();
}

void TestFallosPar::cuelgaAMediaLinea_data() {
    QTest::addColumn<bool>("ventana");  // ana's chat window is open
    QTest::addColumn<bool>("antes");    // she hangs up before the call is taken
    QTest::addColumn<int>("relleno");   // bytes she sends before the half text
    QTest::newRow("con la ventana abierta") << true << false << 0;
    QTest::newRow("sin ventana") << false << false << 0;
    QTest::newRow("antes de que se acepte la llamada") << false << true << 0;
    // More than the connection holds unread: the end is noticed after all of it is read.
    QTest::newRow("tras un megabyte") << true << false << (1 << 20);
}

// Ana sends half a text and hangs up. The half that came is shown as it came; the next
// send, from the chat window or as a one-off message, says the connection was lost and
// unties her, without sending anything anywhere.
void TestFallosPar::cuelgaAMediaLinea() {
    QFETCH(bool, ventana);
    QFETCH(bool, antes);
    QFETCH(int, relleno);
    const QByteArray media = QByteArray(relleno, 'x') + "hola, qu\xe9 ta";
    const QString esperado = QString(relleno, 'x') + "hola, qué ta";
    std::unique_ptr<QTcpSocket> peer;
    Fchat* chat = nullptr;
    if (antes) {
        e->contacto("ana");
        e->directorio.responder("/cgi-bin/busip.pl", "127.0.0.3:ana");
        // She is gone while the client still asks the directory who is calling.
        connect(
            &e->directorio, &ServidorPrueba::recibida, this,
            [&] {
                peer->write(media);
                peer->disconnectFromHost();
                QTRY_COMPARE(peer->state(), QAbstractSocket::UnconnectedState);
            },
            Qt::SingleShotConnection);
        peer = e->llamar("127.0.0.3");
        QTRY_COMPARE(lista::tag(*e->item("ana")), "1");
    } else {
        peer = e->conectado("ana");
        if (ventana) QVERIFY(chat = abrirChat());
        peer->write(media);
        peer->disconnectFromHost();
    }
    Sock* s = e->finfo->socket(1);
    QVERIFY(s);
    if (chat) {
        QTRY_VERIFY_WITH_TIMEOUT(llegado(chat).endsWith("hola, qué ta"), 30000);
        QVERIFY(esperado.endsWith(llegado(chat)));
    } else {
        QTRY_COMPARE(power::entrante, "ana:" + esperado);
    }
    if (!relleno) QCOMPARE(e->finfo->say->text(), "ana escribe: hola, qué ta");
    QTRY_VERIFY(s->State() != Sock::kConectado);

    enviarHola(chat);
    QCOMPARE(e->cajas.avisos, QStringList{"Se perdió la conexión"});
    if (chat) {
        QVERIFY(!chat->txt2->isEnabled());
        QCOMPARE(chat->txt0->toPlainText(), "");
    }
    QVERIFY(!e->finfo->socket(1));
    QCOMPARE(lista::tag(*e->item("ana")), "");
    QVERIFY(lista::atenuado(*e->item("ana")));
}

void TestFallosPar::bloqueDeUnaVez_data() {
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<bool>("ventana");
    QTest::newRow("10 MB con la ventana abierta") << qint64(10) * 1024 * 1024 << true;
    // Much more than the client keeps; without a window to lay it out, it comes in fast.
    QTest::newRow("64 MB sin ventana") << qint64(64) * 1024 * 1024 << false;
}

// One text of megabytes. Its end arrives, and the user's send is served between two pieces
// of it, not after the whole. The client keeps no more than the last lines the window
// shows, or the tail that waits for a window: its peak memory does not follow the size of
// the flood.
void TestFallosPar::bloqueDeUnaVez() {
    QFETCH(qint64, bytes);
    QFETCH(bool, ventana);
    llamaProceso({"bloque", QString::number(bytes)});
    Fchat* chat = ventana ? abrirChat() : nullptr;
    QVERIFY(!ventana || chat);
    QVERIFY(reiniciarPico());
    const long antes = picoKb();
    bool finAlEnviar = true;
    connect(
        e->finfo->socket(1), &Sock::DataArrival, this,
        [&] {
            QTimer::singleShot(0, this, [&] {
                finAlEnviar = llegado(chat).endsWith("FIN");
                enviarHola(chat);
            });
        },
        Qt::SingleShotConnection);
    par->write("\n");

    QTRY_VERIFY_WITH_TIMEOUT(llegado(chat).endsWith("xFIN"), 90000);
    QVERIFY(!finAlEnviar);
    QTRY_VERIFY_WITH_TIMEOUT(parDijo("recibido 0 hola"), 15000);
    QVERIFY(e->cajas.avisos.isEmpty());
    const long crecio = picoKb() - antes;
    qInfo("pico de memoria: +%ld KiB por %lld MB", crecio, bytes >> 20);
    if (!kCuarentena) QVERIFY2(crecio < 16 * 1024, qPrintable(QString("+%1 KiB").arg(crecio)));
}

void TestFallosPar::milTextosPorSegundo_data() {
    QTest::addColumn<bool>("ventana");
    QTest::newRow("con la ventana abierta") << true;
    QTest::newRow("sin ventana") << false;
}

// A thousand short texts a second for four seconds. The user sends a line while they come
// and the peer has it long before its last text; nothing of what the window keeps is lost
// or out of order, and without a window every text waits for one.
void TestFallosPar::milTextosPorSegundo() {
    QFETCH(bool, ventana);
    constexpr int kPorSegundo = 1000, kSegundos = 4, kTotal = kPorSegundo * kSegundos;
    QString todo;
    for (int i = 0; i < kTotal; ++i) todo += QStringLiteral("t%1 ").arg(i);
    todo += "FIN";

    llamaProceso({"textos", QString::number(kPorSegundo), QString::number(kSegundos)});
    Fchat* chat = ventana ? abrirChat() : nullptr;
    QVERIFY(!ventana || chat);
    par->write("\n");
    QTRY_VERIFY_WITH_TIMEOUT(llegado(chat).contains("t500 "), 30000);
    enviarHola(chat);
    QVERIFY(e->cajas.avisos.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(llegado(chat).endsWith(" FIN"), 60000);
    QTRY_VERIFY(parDijo("enviado " + QByteArray::number(kTotal)));

    const qsizetype cuando = salidaPar.indexOf("recibido ");
    QVERIFY2(cuando >= 0, salidaPar.constData());
    const QByteArray recibido = salidaPar.mid(cuando).split('\n').first();
    QCOMPARE(recibido.split(' ').value(2), QByteArray("hola"));
    QVERIFY2(recibido.split(' ').value(1).toInt() < kTotal, recibido.constData());

    if (chat) {
        // Joined again, the lines the window keeps are the end of what was sent.
        QVERIFY(llegado(chat).size() > 1000);
        QVERIFY(todo.endsWith(llegado(chat)));
        QCOMPARE(chat->txt0->toPlainText(), "hola");
    } else {
        QCOMPARE(power::entrante, "ana:" + todo);
    }
    QVERIFY(e->finfo->say->text().startsWith("ana escribe: "));
}

QTEST_MAIN(TestFallosPar)
#include "test_fallos_par.moc"
