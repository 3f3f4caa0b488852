/*
 * Runs one SMTP dialogue as a state machine. `enviar` prepares the addresses and block and opens
 * the socket. `leer` splits the received bytes into replies for `responder`, which checks each
 * code against `paso_` and calls `mandar` for the next command. A time-out, a socket error or a
 * refusal ends the dialogue through `terminar`. `soltar` drops the socket without emitting, and
 * that is the form `cancelar` uses.
 */
#include "smtp.h"

#include <QUrl>
#include <QUuid>

#include "codepage.h"

Smtp::Smtp(QObject* parent) : QObject(parent) {
    espera_.setSingleShot(true);
    // Single-shot and restarted by each `mandar`, so the 30 s bound applies to each wait, not to
    // the whole dialogue.
    espera_.setInterval(30000);
    connect(&espera_, &QTimer::timeout, this, &Smtp::vencida);
}

Smtp::~Smtp() { soltar(); }

void Smtp::enviar(const QString& host, quint16 puerto, const Correo& correo, const QString& web) {
    // A dialogue still under way is dropped without a `terminado`.
    soltar();
    de_ = codepage::codificar(correo::unaLinea(correo.de));
    para_ = codepage::codificar(correo::unaLinea(correo.para));
    QString dominio = QUrl(web).host();
    // The Message-ID needs a domain after "@"; an empty or unparsable `web` falls back to this
    // one.
    if (dominio.isEmpty()) dominio = QStringLiteral("parlanza.invalid");
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces) + "@" + dominio;
    bloque_ = correo::bloque(correo, web, QDateTime::currentDateTime(), id);
    pendiente_.clear();
    paso_ = Paso::Saludo;
    // Tells a connection that never came up (`Inalcanzable`) from a relay that went silent or
    // closed later.
    conectada_ = false;

    tcp_ = new QTcpSocket(this);
    connect(tcp_, &QTcpSocket::connected, this, [this] { conectada_ = true; });
    connect(tcp_, &QTcpSocket::readyRead, this, &Smtp::leer);
    connect(tcp_, &QTcpSocket::errorOccurred, this, &Smtp::fallo);
    // Started before connecting, so an unanswered connect also ends within the time-out.
    espera_.start();
    tcp_->connectToHost(host, puerto);
}

void Smtp::cancelar() { soltar(); }

void Smtp::leer() {
    if (!tcp_) return;
    pendiente_ += tcp_->readAll();
    // `responder` may call `terminar`, which clears `tcp_`; replies still buffered after that are
    // ignored.
    while (tcp_) {
        const std::optional<int> codigo = correo::tomarRespuesta(pendiente_);
        if (!codigo) return;
        responder(*codigo);
    }
}

void Smtp::responder(int codigo) {
    // Any 2xx counts, so "rcpt to" passes on 250 or 251; 354 does not, which is why `Datos` checks
    // it exactly.
    const bool bien = codigo / 100 == 2;
    switch (paso_) {
        case Paso::Saludo:
            if (codigo == 220)
                mandar(Paso::Ehlo, saludo("EHLO"));
            else
                terminar(Fin::Rechazada);
            break;
        case Paso::Ehlo:
            // An older relay knows only HELO.
            if (!bien) {
                mandar(Paso::Helo, saludo("HELO"));
                break;
            }
            // An accepted EHLO reaches the `Helo` case, whose `bien` test is then true and sends
            // "mail from".
            [[fallthrough]];
        case Paso::Helo:
            if (bien)
                mandar(Paso::Remitente, "mail from:<" + de_ + ">\r\n");
            else
                terminar(Fin::Saludo);
            break;
        case Paso::Remitente:
            if (bien)
                mandar(Paso::Destinatario, "rcpt to:<" + para_ + ">\r\n");
            else
                terminar(Fin::Remitente);
            break;
        case Paso::Destinatario:
            if (bien)
                mandar(Paso::Datos, "data\r\n");
            else
                terminar(Fin::Destinatario);
            break;
        case Paso::Datos:
            if (codigo == 354)
                mandar(Paso::Bloque, bloque_);
            else
                terminar(Fin::Mensaje);
            break;
        case Paso::Bloque:
            if (bien)
                mandar(Paso::Quit, "QUIT\r\n");
            else
                terminar(Fin::Mensaje);
            break;
        case Paso::Quit:
            // Whatever answers QUIT, the mail was already accepted at `Bloque`.
            terminar(Fin::Enviado);
            break;
    }
}

QByteArray Smtp::saludo(const char* orden) const {
    // An address literal always makes a valid greeting, whatever the machine is called.
    const QHostAddress local = tcp_->localAddress();
    const QString literal = local.protocol() == QAbstractSocket::IPv6Protocol
                                ? "IPv6:" + local.toString()
                                : local.toString();
    return QByteArray(orden) + " [" + literal.toLatin1() + "]\r\n";
}

void Smtp::mandar(Paso siguiente, const QByteArray& bytes) {
    // Set before writing, so a reply is always matched to the command just sent.
    paso_ = siguiente;
    tcp_->write(bytes);
    espera_.start();
}

void Smtp::vencida() {
    if (!tcp_) return;
    // Once the relay has the mail, a missing goodbye changes nothing.
    if (paso_ == Paso::Quit)
        terminar(Fin::Enviado);
    else
        terminar(conectada_ ? Fin::SinRespuesta : Fin::Inalcanzable);
}

void Smtp::fallo() {
    leer();  // a last answer may have come with the close
    if (!tcp_) return;
    if (paso_ == Paso::Quit)
        terminar(Fin::Enviado);
    else
        terminar(conectada_ ? Fin::Cortada : Fin::Inalcanzable);
}

void Smtp::soltar() {
    espera_.stop();
    if (!tcp_) return;
    QTcpSocket* s = tcp_;
    tcp_ = nullptr;
    // Disconnected first, so `abort` cannot call `fallo` back and end the dialogue twice.
    s->disconnect(this);
    s->abort();
    // We may be inside one of its signals.
    s->deleteLater();
}

void Smtp::terminar(Fin fin) {
    // The socket is released before the signal, so `enCurso` is already false in the handler and a
    // handler may call `enviar` at once.
    soltar();
    emit terminado(fin);
}
