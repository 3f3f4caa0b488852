/*
 * Drives the Smtp client against a local relay that replies from a script, and checks how each
 * exchange ends. In dialogo, each data row gives the relay's replies in order, the command lines
 * the client must have sent and the Fin value that the single terminado signal must carry. The
 * test runs the client until that signal, then compares all three, plus the message block when one
 * was sent. Two more cases cover a port where nothing listens and a cancel after the greeting.
 */
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include "smtp.h"

namespace {

// A relay that answers from a script: the first reply greets, each command line (and,
// after a 354, the whole block) takes the next one. "CERRAR" closes the connection; an
// empty script leaves the client waiting. What the client sent is kept line by line, the
// block as "<bloque>".
class RelayGuionado : public QObject {
public:
    // Port 0 lets the system pick a free port on localhost. The greeting goes out as soon as the
    // client connects, before it writes anything.
    explicit RelayGuionado(const QStringList& guion) : guion_(guion) {
        servidor_.listen(QHostAddress::LocalHost, 0);
        connect(&servidor_, &QTcpServer::newConnection, this, [this] {
            conexion = servidor_.nextPendingConnection();
            connect(conexion, &QTcpSocket::readyRead, this, &RelayGuionado::leer);
            responder();
        });
    }
    quint16 puerto() const { return servidor_.serverPort(); }

    QStringList ordenes;
    QByteArray bloque;
    // QPointer goes null if the socket object is destroyed, which the last check in dialogo allows
    // for.
    QPointer<QTcpSocket> conexion;

private:
    // An empty script sends nothing, so the client is left waiting; the SinRespuesta rows rely on
    // this. A script entry may hold CRLF itself, so one entry can be a multi-line reply.
    void responder() {
        if (guion_.isEmpty()) return;
        const QString r = guion_.takeFirst();
        if (r == "CERRAR")
            conexion->disconnectFromHost();
        else
            conexion->write(r.toLatin1() + "\r\n");
    }
    void leer() {
        // Bytes are kept across reads because TCP may split a command or join several; the loop
        // handles every complete command already buffered.
        pendiente_ += conexion->readAll();
        while (true) {
            if (enDatos_) {
                // The block ends at CRLF dot CRLF, and the five terminator bytes are kept in
                // bloque.
                const qsizetype fin = pendiente_.indexOf("\r\n.\r\n");
                if (fin < 0) return;
                bloque = pendiente_.left(fin + 5);
                pendiente_.remove(0, fin + 5);
                ordenes << "<bloque>";
                enDatos_ = false;
                responder();
                continue;
            }
            const qsizetype fin = pendiente_.indexOf("\r\n");
            if (fin < 0) return;
            const QString linea = QString::fromLatin1(pendiente_.left(fin));
            pendiente_.remove(0, fin + 2);
            ordenes << linea;
            // Data mode starts only if the command is lowercase "data" and the reply about to be
            // sent starts with 354. This must be checked before responder takes that reply. An
            // empty script gives value(0) an empty string, so the relay stays in command mode.
            enDatos_ = linea == "data" && guion_.value(0).startsWith("354");
            responder();
        }
    }

    QTcpServer servidor_;
    QStringList guion_;
    QByteArray pendiente_;
    bool enDatos_ = false;
};

const Correo kCorreo{"yo@x.example", "ana@x.example", "Hola", "Que tal\n.\nAdios"};
// The relay compares lines exactly, so the case and the address literal must match what the client
// writes.
const QString kEhlo = "EHLO [127.0.0.1]";
const QString kDe = "mail from:<yo@x.example>";
const QString kPara = "rcpt to:<ana@x.example>";

}  // namespace

class TestSmtp : public QObject {
    Q_OBJECT
private slots:
    void dialogo_data();
    void dialogo();
    void relayInalcanzable();
    void cancelar();
};

void TestSmtp::dialogo_data() {
    QTest::addColumn<QStringList>("guion");
    QTest::addColumn<QStringList>("ordenes");
    QTest::addColumn<Smtp::Fin>("fin");
    // A greeting, then one reply each for EHLO, mail from, rcpt to, data (354), the block and
    // QUIT: seven replies for the six lines in todas.
    const QStringList bien{"220 relay",    "250 ok", "250 ok",   "250 ok",
                           "354 adelante", "250 ok", "221 adios"};
    const QStringList todas{kEhlo, kDe, kPara, "data", "<bloque>", "QUIT"};
    QTest::newRow("entregado") << bien << todas << Smtp::Fin::Enviado;
    // Continuation lines use a dash after the code, so the client must read on to the line whose
    // code is followed by a space.
    QTest::newRow("respuestas de varias lineas")
        << QStringList{"220-relay\r\n220 listo",
                       "250-relay\r\n250-8BITMIME\r\n250 SIZE 1000",
                       "250 ok",
                       "250 ok",
                       "354 adelante",
                       "250 ok",
                       "221 adios"}
        << todas << Smtp::Fin::Enviado;
    // A 502 to EHLO makes the client retry with HELO, which costs one extra reply.
    QTest::newRow("solo HELO") << QStringList{"220 relay", "502 no",       "250 ok", "250 ok",
                                              "250 ok",    "354 adelante", "250 ok", "221 adios"}
                               << QStringList{kEhlo,  "HELO [127.0.0.1]", kDe,   kPara,
                                              "data", "<bloque>",         "QUIT"}
                               << Smtp::Fin::Enviado;
    QTest::newRow("destinatario reenviado 251")
        << QStringList{"220 relay",    "250 ok", "250 ok",   "251 reenviado",
                       "354 adelante", "250 ok", "221 adios"}
        << todas << Smtp::Fin::Enviado;
    // Once the relay has the mail, the goodbye does not matter.
    QTest::newRow("cierra sin adios")
        << bien.mid(0, 6) + QStringList{"CERRAR"} << todas << Smtp::Fin::Enviado;
    // mid(0, 6) drops the 221, so QUIT gets no answer, yet the mail already counts as sent.
    QTest::newRow("calla tras el bloque") << bien.mid(0, 6) << todas << Smtp::Fin::Enviado;

    // These rows fail before any command, so ordenes stays empty.
    QTest::newRow("saludo negado")
        << QStringList{"554 no atiendo"} << QStringList{} << Smtp::Fin::Rechazada;
    QTest::newRow("no habla SMTP")
        << QStringList{"HTTP/1.1 400 Bad"} << QStringList{} << Smtp::Fin::Rechazada;
    QTest::newRow("EHLO y HELO negados")
        << QStringList{"220 relay", "502 no", "502 no"} << QStringList{kEhlo, "HELO [127.0.0.1]"}
        << Smtp::Fin::Saludo;
    QTest::newRow("remitente negado") << QStringList{"220 relay", "250 ok", "553 no"}
                                      << QStringList{kEhlo, kDe} << Smtp::Fin::Remitente;
    QTest::newRow("destinatario negado")
        << QStringList{"220 relay", "250 ok", "250 ok", "550 no existe"}
        << QStringList{kEhlo, kDe, kPara} << Smtp::Fin::Destinatario;
    // The relay stays in command mode here because the reply to data is 554, not 354.
    QTest::newRow("data negado") << QStringList{"220 relay", "250 ok", "250 ok", "250 ok", "554 no"}
                                 << QStringList{kEhlo, kDe, kPara, "data"} << Smtp::Fin::Mensaje;
    QTest::newRow("bloque negado")
        << QStringList{"220 relay", "250 ok", "250 ok", "250 ok", "354 adelante", "552 grande"}
        << QStringList{kEhlo, kDe, kPara, "data", "<bloque>"} << Smtp::Fin::Mensaje;
    // Silence (this row and the next) ends as SinRespuesta, while a closed connection ends as
    // Cortada.
    QTest::newRow("sin saludo") << QStringList{} << QStringList{} << Smtp::Fin::SinRespuesta;
    QTest::newRow("calla tras mail from")
        << QStringList{"220 relay", "250 ok"} << QStringList{kEhlo, kDe} << Smtp::Fin::SinRespuesta;
    QTest::newRow("corta tras mail from") << QStringList{"220 relay", "250 ok", "CERRAR"}
                                          << QStringList{kEhlo, kDe} << Smtp::Fin::Cortada;
}

void TestSmtp::dialogo() {
    QFETCH(QStringList, guion);
    QFETCH(QStringList, ordenes);
    QFETCH(Smtp::Fin, fin);
    RelayGuionado relay(guion);
    Smtp smtp;
    // Rows where the relay falls silent end only through this wait, so it is kept short against
    // QTRY_COMPARE's default timeout.
    smtp.setEspera(400);
    QSignalSpy terminado(&smtp, &Smtp::terminado);
    smtp.enviar("127.0.0.1", relay.puerto(), kCorreo, "http://w.example");
    // The send runs through the event loop, so it is still in progress right after enviar returns.
    QVERIFY(smtp.enCurso());
    QTRY_COMPARE(terminado.size(), 1);
    QCOMPARE(terminado[0][0].value<Smtp::Fin>(), fin);
    QCOMPARE(relay.ordenes, ordenes);
    QVERIFY(!smtp.enCurso());
    // texto drops everything before the first blank line, so the date and identifier headers don't
    // count. The expected block is built with a null date and an empty identifier.
    if (ordenes.contains("<bloque>")) {
        // The block as built, but for its date and identifier.
        auto texto = [](const QByteArray& b) { return b.mid(b.indexOf("\r\n\r\n")); };
        QCOMPARE(texto(relay.bloque),
                 texto(correo::bloque(kCorreo, "http://w.example", QDateTime(), "")));
    }
    // The relay sees the connection end.
    QTRY_VERIFY(!relay.conexion || relay.conexion->state() != QAbstractSocket::ConnectedState);
}

void TestSmtp::relayInalcanzable() {
    // Listening and then closing yields a port where nothing listens, so the connection is refused
    // and the result is Inalcanzable.
    QTcpServer cerrado;
    QVERIFY(cerrado.listen(QHostAddress::LocalHost, 0));
    const quint16 puerto = cerrado.serverPort();
    cerrado.close();
    Smtp smtp;
    QSignalSpy terminado(&smtp, &Smtp::terminado);
    smtp.enviar("127.0.0.1", puerto, kCorreo, "http://w.example");
    QTRY_COMPARE(terminado.size(), 1);
    QCOMPARE(terminado[0][0].value<Smtp::Fin>(), Smtp::Fin::Inalcanzable);
}

void TestSmtp::cancelar() {
    // With only a greeting scripted, the client waits forever after EHLO, which leaves an exchange
    // to cancel.
    RelayGuionado relay({"220 relay"});
    Smtp smtp;
    QSignalSpy terminado(&smtp, &Smtp::terminado);
    smtp.enviar("127.0.0.1", relay.puerto(), kCorreo, "http://w.example");
    QTRY_COMPARE(relay.ordenes, QStringList{kEhlo});
    smtp.cancelar();
    QVERIFY(!smtp.enCurso());
    // The close reaches the relay's socket asynchronously, hence QTRY. Cancelling emits no
    // terminado.
    QTRY_COMPARE(relay.conexion->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(terminado.size(), 0);
}

QTEST_GUILESS_MAIN(TestSmtp)
#include "test_smtp.moc"
