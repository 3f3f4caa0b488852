/*
 * Drives the real directorio program for tests: it starts and stops a server process, runs
 * one-shot administration commands, and sends raw HTTP requests. arrancar starts the server on
 * port 0 and reads the chosen port from its startup line. detener ends the server with SIGTERM and
 * falls back to a forced kill. enviarCrudo opens one TCP connection per request and reads until
 * the reply is complete, the peer closes, or time runs out. post and get build requests that ask
 * the server to close.
 */
#include "proceso.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <csignal>

#include "codepage.h"

namespace {

QString programa() { return qEnvironmentVariable("PARLANZA_BIN") + "/directorio"; }

}  // namespace

ProcesoDirectorio::~ProcesoDirectorio() {
    if (p_.state() != QProcess::NotRunning) detener();
}

bool ProcesoDirectorio::arrancar(const QString& base, const QStringList& extra, QString* error) {
    // Port 0 lets the server pick a free port, which it announces on standard output.
    p_.start(programa(), QStringList{"servir", "--puerto", "0", "--base", base} + extra);
    if (!p_.waitForStarted(10000)) {
        *error = "no arranca: " + p_.errorString();
        return false;
    }
    QByteArray salida;
    const QRegularExpression listo("escuchando en https?://[^:]+:(\\d+)");
    QDeadlineTimer plazo(20000);
    // Polls every 200 ms for up to 20 s and matches against all output gathered so far, since the
    // line may arrive in pieces. A process that exits stops the wait early.
    while (!plazo.hasExpired()) {
        p_.waitForReadyRead(200);
        salida += p_.readAllStandardOutput();
        // Standard error is kept in log_ for bitacora and for the failure message.
        log_ += p_.readAllStandardError();
        const auto m = listo.match(QString::fromUtf8(salida));
        if (m.hasMatch()) {
            puerto_ = quint16(m.captured(1).toUInt());
            return true;
        }
        if (p_.state() == QProcess::NotRunning) break;
    }
    *error = "no escucha: " + QString::fromUtf8(salida + log_);
    return false;
}

int ProcesoDirectorio::detener() {
    if (p_.state() == QProcess::NotRunning) return p_.exitCode();
    ::kill(pid_t(p_.processId()), SIGTERM);
    if (!p_.waitForFinished(15000)) {
        p_.kill();
        p_.waitForFinished();
        return -1;
    }
    log_ += p_.readAllStandardError();
    return p_.exitStatus() == QProcess::NormalExit ? p_.exitCode() : -1;
}

QByteArray ProcesoDirectorio::bitacora() {
    log_ += p_.readAllStandardError();
    return log_;
}

int ordenDirectorio(const QStringList& argumentos, QByteArray* salida) {
    QProcess p;
    p.start(programa(), argumentos);
    if (!p.waitForFinished(60000)) return -1;
    // Standard output comes first, then standard error, not interleaved.
    if (salida) *salida = p.readAllStandardOutput() + p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

RespuestaHttp enviarCrudo(quint16 puerto, const QByteArray& peticion, const QHostAddress& desde) {
    RespuestaHttp r;
    QTcpSocket s;
    // Binding to desde first makes the connection come from that address.
    if (!s.bind(desde)) return r;
    s.connectToHost(QHostAddress::LocalHost, puerto);
    if (!s.waitForConnected(5000)) return r;
    s.write(peticion);
    QByteArray todo;
    qsizetype largo = -1;
    qsizetype finCabeceras = -1;
    QDeadlineTimer plazo(15000);
    while (!plazo.hasExpired()) {
        // Content-Length is searched for once, when the blank line after the headers first
        // appears, and is matched in any case.
        if (finCabeceras < 0 && (finCabeceras = todo.indexOf("\r\n\r\n")) >= 0) {
            const auto m = QRegularExpression("(?i)content-length:\\s*(\\d+)")
                               .match(QString::fromLatin1(todo.left(finCabeceras)));
            if (m.hasMatch()) largo = m.captured(1).toLongLong();
        }
        // Stops once the headers, the 4-byte blank line and the body length have all arrived.
        // Without a length, it reads until the peer closes or the 15 s run out.
        if (finCabeceras >= 0 && largo >= 0 && todo.size() >= finCabeceras + 4 + largo) break;
        if (s.state() != QAbstractSocket::ConnectedState && s.bytesAvailable() == 0) break;
        if (!s.waitForReadyRead(200) && s.state() != QAbstractSocket::ConnectedState) {
            todo += s.readAll();
            break;
        }
        todo += s.readAll();
    }
    finCabeceras = todo.indexOf("\r\n\r\n");
    if (!todo.startsWith("HTTP/1.") || finCabeceras < 0) return r;
    // The status code sits at bytes 9 to 11: in "HTTP/1.1 200 OK", mid(9, 3) gives 200.
    r.estado = todo.mid(9, 3).toInt();
    r.cabeceras = todo.left(finCabeceras);
    // The body is everything after the headers, even beyond Content-Length.
    r.cuerpo = todo.mid(finCabeceras + 4);
    return r;
}

RespuestaHttp post(quint16 puerto, const QString& ruta, const QString& cuerpo,
                   const QHostAddress& desde) {
    // Content-Length is counted on the encoded bytes, not on the QString's characters.
    const QByteArray bytes = codepage::codificar(cuerpo);
    return enviarCrudo(puerto,
                       "POST " + ruta.toLatin1() +
                           " HTTP/1.1\r\nHost: directorio\r\nContent-Type: "
                           "application/x-www-form-urlencoded\r\nContent-Length: " +
                           QByteArray::number(bytes.size()) + "\r\nConnection: close\r\n\r\n" +
                           bytes,
                       desde);
}

RespuestaHttp get(quint16 puerto, const QString& ruta) {
    return enviarCrudo(puerto, "GET " + ruta.toLatin1() +
                                   " HTTP/1.1\r\nHost: directorio\r\nConnection: close\r\n\r\n");
}
