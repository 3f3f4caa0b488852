/*
 * Puts load on the directory over raw sockets with HTTP/1.1 requests written by hand, and checks
 * every answer byte for byte. Each Conexion holds a socket, the single request in flight and the
 * bytes read so far. empezar opens all sockets. On connect, enviar takes the shared queue first,
 * then the connection's registration steps, then a random mix while a duration is set. leer
 * validates the answer, records its latency, and then sends the next request or reopens. fallar
 * counts a failure and reopens later. vigilar times out stuck requests and tracks open
 * connections. cerrarSiHecho emits fin once the run is stopping and no connection is busy.
 */
#include "carga.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <algorithm>
#include <optional>

#include "codepage.h"
#include "cuerpos.h"

namespace {

constexpr qint64 kEsperaMs = 15000;  // what a client waits for an answer
const QByteArray kTipo = "text/plain; charset=windows-1252";

QByteArray cp(const QString& s) { return codepage::codificar(s); }

QByteArray registroDe(const QStringList& campos) { return cp(campos.join(':') + ':'); }

// Content-Length counts the body after encoding, since that is what goes on the wire. Ephemeral
// connections ask the server to close after the answer.
QByteArray peticion(const Pregunta& p, bool cerrar) {
    const QByteArray cuerpo = cp(p.cuerpo);
    return QByteArray("POST ") + p.guion +
           " HTTP/1.1\r\nHost: directorio\r\nContent-Type: application/x-www-form-urlencoded"
           "\r\nContent-Length: " +
           QByteArray::number(cuerpo.size()) + (cerrar ? "\r\nConnection: close" : "") +
           "\r\n\r\n" + cuerpo;
}

// For example, "/cgi-bin/valida.pl" gives "valida.pl", the key used in porGuion and in failure
// reasons.
QByteArray nombreDe(const char* guion) { return QByteArray(guion).mid(9); }  // after /cgi-bin/

// "k0001" and so on: five lower-case characters, as the login window takes them.
Cuenta nuevaCuenta(int k) {
    // For k = 7: nick "carga0007", password "k0007", address 10.1.0.8. For k = 250 the address
    // rolls over to 10.1.1.1.
    const QString n = QStringLiteral("%1").arg(k, 4, 10, QLatin1Char('0'));
    return {
        {"carga" + n, "Niña Carga " + n, "c" + n + "@carga.example", "555-" + n, "Lima", "Perú"},
        "k" + n,
        QStringLiteral("10.1.%1.%2").arg(k / 250).arg(k % 250 + 1)};
}

}  // namespace

Pregunta ingreso(const Cuenta& c) {
    // The valida answer expected is the account's whole record.
    return {scripts::valida, cuerpos::valida(c.nick(), c.paswd), registroDe(c.campos), {}};
}

struct Carga::Conexion {
    QTcpSocket* s = nullptr;
    bool efimera = false;
    bool conectando = false;
    std::optional<Pregunta> enCurso;
    QList<Pregunta> flujo;  // an account's registration in course
    QElapsedTimer desde;
    QByteArray leido;
    qint64 respondidas = 0;
    // desde is restarted both on connect and on each write, so the 15 s limit in vigilar covers a
    // connect that hangs as well as a missing answer.
    bool ocupada() const { return conectando || enCurso.has_value(); }
};

Carga::Carga(quint16 puerto, Plan plan, QList<Cuenta> presentes, QList<Pregunta> fijas,
             const QDate& dia)
    : puerto_(puerto),
      plan_(std::move(plan)),
      presentes_(std::move(presentes)),
      fijas_(std::move(fijas)),
      dia_(dia) {
    connect(&vigia_, &QTimer::timeout, this, &Carga::vigilar);
    connect(&altas_, &QTimer::timeout, this, &Carga::darAlta);
}

Carga::~Carga() = default;

void Carga::empezar() {
    reloj_.start();
    // Sockets from index `conexiones` on are ephemeral. With 500 + 20, those are 500 to 519.
    for (int i = 0; i < plan_.conexiones + plan_.efimeras; ++i) {
        auto c = std::make_unique<Conexion>();
        c->s = new QTcpSocket(this);
        c->efimera = i >= plan_.conexiones;
        // The lambdas keep this raw pointer. It stays valid because the vector moves only the
        // unique_ptr, never the Conexion it owns.
        Conexion* p = c.get();
        connect(c->s, &QTcpSocket::connected, this, [this, p] {
            p->conectando = false;
            enviar(*p);
        });
        connect(c->s, &QTcpSocket::readyRead, this, [this, p] { leer(*p); });
        connect(c->s, &QTcpSocket::errorOccurred, this, [this, p] {
            // Closed by the server between requests: the next one goes on a new connection.
            if (!p->ocupada()) return QTimer::singleShot(0, this, [this, p] { abrir(*p); });
            fallar(*p, QStringLiteral("conexión: ") + p->s->errorString());
        });
        conexiones_.push_back(std::move(c));
        abrir(*p);
    }
    vigia_.start(100);
    // Late enough for the load to be in full swing, early enough for every registration to
    // be sent and answered before the end even when each answer takes the whole wait.
    if (plan_.altas > 0) altas_.start(plan_.duracion * 2 / 3 / plan_.altas);
    // With no duration, only an empty queue ends the run, through cerrarSiHecho.
    if (plan_.duracion.count() > 0)
        QTimer::singleShot(plan_.duracion, this, [this] {
            parando_ = true;
            cerrarSiHecho();
        });
}

void Carga::caer() {
    // caida_ makes fallar stop counting. parando_ keeps abrir and enviar from starting anything
    // new.
    caida_ = true;
    parando_ = true;
}

void Carga::abrir(Conexion& c) {
    if (parando_ || terminada_) return cerrarSiHecho();
    // The abort clears whatever state the socket had before connecting again.
    c.s->abort();
    c.conectando = true;
    c.desde.start();
    c.s->connectToHost(QHostAddress::LocalHost, puerto_);
}

void Carga::enviar(Conexion& c) {
    if (parando_) return cerrarSiHecho();
    // The queue is shared by all connections, so queued requests go out before any registration
    // step or mix.
    if (!plan_.cola.isEmpty())
        c.enCurso = plan_.cola.takeFirst();
    else if (!c.flujo.isEmpty())
        c.enCurso = c.flujo.takeFirst();
    else if (plan_.duracion.count() > 0)
        c.enCurso = mezcla();
    else
        return cerrarSiHecho();
    // Counted when written, so altasPedidas can exceed the registrations answered.
    if (c.enCurso->guion == scripts::regnick) ++altasPedidas_;
    c.leido.clear();
    c.desde.start();
    c.s->write(peticion(*c.enCurso, c.efimera));
}

void Carga::leer(Conexion& c) {
    c.leido += c.s->readAll();
    // Bytes with no request in flight fail the connection.
    if (!c.enCurso) return fallar(c, QStringLiteral("bytes sin petición"));
    const qsizetype finCabeceras = c.leido.indexOf("\r\n\r\n");
    if (finCabeceras < 0) {
        // Waits for more bytes until 16384 arrive with no blank line, which counts as a failure.
        if (c.leido.size() > 16384) fallar(c, QStringLiteral("cabeceras sin fin"));
        return;
    }
    const QList<QByteArray> lineas = c.leido.left(finCabeceras).split('\n');
    // Lines are split on '\n' only and keep their '\r'. The status check relies on the prefix, and
    // trimmed() removes the '\r' from header values.
    if (!lineas[0].startsWith("HTTP/1.1 200 "))
        return fallar(c, "estado: " + QString::fromLatin1(lineas[0].trimmed()));
    qsizetype largo = -1;
    QByteArray tipo;
    // Header names compare in lower case. Only Content-Length and Content-Type are read, and a
    // later repeat overrides an earlier one.
    for (const QByteArray& l : lineas.mid(1)) {
        const qsizetype dos = l.indexOf(':');
        const QByteArray nombre = l.left(dos).trimmed().toLower();
        if (nombre == "content-length") largo = l.mid(dos + 1).trimmed().toLongLong();
        if (nombre == "content-type") tipo = l.mid(dos + 1).trimmed();
    }
    if (largo < 0 || tipo != kTipo)
        return fallar(c, "cabeceras: " + QString::fromLatin1(c.leido.left(finCabeceras)));
    const QByteArray cuerpo = c.leido.mid(finCabeceras + 4);
    // A partial body waits for the next readyRead. Bytes past the length are a failure, because
    // only one request is ever in flight.
    if (cuerpo.size() < largo) return;
    if (cuerpo.size() > largo) return fallar(c, QStringLiteral("bytes de más"));
    if (cuerpo != c.enCurso->respuesta)
        return fallar(c, QStringLiteral("cuerpo «%1» en vez de «%2»")
                             .arg(codepage::decodificar(cuerpo),
                                  codepage::decodificar(c.enCurso->respuesta)));
    // Stored in microseconds, from the write in enviar, so an ephemeral connection's connect time
    // is left out.
    latencias_.push_back(c.desde.nsecsElapsed() / 1000);
    ++porGuion_[nombreDe(c.enCurso->guion)];
    ++c.respondidas;
    // enCurso is cleared before the callback and before the next request, so ocupada() is already
    // false when enviar or abrir runs.
    const Pregunta hecha = *std::exchange(c.enCurso, std::nullopt);
    if (hecha.alAcertar) hecha.alAcertar();
    if (c.efimera)
        abrir(c);
    else
        enviar(c);
}

void Carga::fallar(Conexion& c, const QString& motivo) {
    // A failure with no request in flight is filed under "conexión".
    const QByteArray guion = c.enCurso ? nombreDe(c.enCurso->guion) : "conexión";
    c.enCurso.reset();
    c.conectando = false;
    // The rest of a registration is dropped, so a failed regnick is never followed by its valida
    // and addnick.
    c.flujo.clear();
    c.s->abort();
    if (!caida_) {
        ++fallidas_;
        // The key keeps the text before the first ':' of the reason. For example, "estado:
        // HTTP/1.1 500 ..." on valida.pl counts as "valida.pl: estado".
        ++motivos_[QString::fromLatin1(guion) + ": " + motivo.section(':', 0, 0)];
        if (muestras_.size() < 10)
            muestras_.append(QStringLiteral("%1 a los %2 s: %3")
                                 .arg(QString::fromLatin1(guion))
                                 .arg(reloj_.elapsed() / 1000)
                                 .arg(motivo));
    }
    // The reopen is deferred, and abrir itself stops once the run is stopping.
    QTimer::singleShot(0, this, [this, p = &c] { abrir(*p); });
}

void Carga::vigilar() {
    int abiertas = 0;
    for (auto& c : conexiones_) {
        if (c->ocupada() && c->desde.elapsed() > kEsperaMs)
            fallar(*c, QStringLiteral("sin respuesta en %1 s").arg(kEsperaMs / 1000));
        // Only keep-alive connections that are connected count toward the minimum.
        if (!c->efimera && c->s->state() == QAbstractSocket::ConnectedState) ++abiertas;
    }
    // Once stopping, the minimum is no longer updated, so connections closing at the end don't
    // lower it.
    if (parando_) return;
    // The minimum only starts once a single check sees every keep-alive connection open at the
    // same time.
    if (!todasAbiertas_ && abiertas == plan_.conexiones) {
        todasAbiertas_ = true;
        abiertasMinimo_ = abiertas;
    }
    if (todasAbiertas_) abiertasMinimo_ = std::min(abiertasMinimo_, abiertas);
}

void Carga::darAlta() {
    if (parando_ || altasDadas_ == plan_.altas) return altas_.stop();
    const Cuenta cuenta = nuevaCuenta(++altasDadas_);
    // The connection is chosen as k·37 modulo conexiones. With 500 connections: k = 1 → 37, k = 2
    // → 74. Because 37 and 500 share no factor, the first 500 registrations land on different
    // connections.
    Conexion& c = *conexiones_[size_t(altasDadas_ * 37 % plan_.conexiones)];
    const QStringList& f = cuenta.campos;
    // The three steps run in order on one connection. The callbacks add the account to
    // registradas_ on regnick's "Ok" and to presentes_ on addnick's, so mezcla may look it up
    // afterwards.
    c.flujo = {
        {scripts::regnick, cuerpos::regnick(f[0], f[1], f[2], f[3], f[4], f[5], cuenta.paswd), "Ok",
         [this, cuenta] { registradas_.append(cuenta); }},
        ingreso(cuenta),
        {scripts::addnick, cuerpos::addnick(cuenta.nick(), cuenta.ip, dia_), "Ok",
         [this, cuenta] { presentes_.append(cuenta); }},
    };
    // A connection that is busy or still connecting picks the steps up in its next enviar, once
    // the queue is empty.
    if (!c.ocupada() && c.s->state() == QAbstractSocket::ConnectedState) enviar(c);
}

Pregunta Carga::mezcla() {
    // r picks the request out of 100: 0–19 busnick on a present account, 20–24 busnick on "nadie",
    // 25–34 busip, 35–49 devuelve, 50–54 addnick, 55–99 a fixed query. presentes_ and fijas_ must
    // not be empty.
    const int r = int(azar_.bounded(100));
    const Cuenta& c = presentes_[azar_.bounded(int(presentes_.size()))];
    if (r < 20)
        return {scripts::busnick, cuerpos::conFecha(c.nick(), dia_), registroDe({c.nick(), c.ip})};
    if (r < 25) return {scripts::busnick, cuerpos::conFecha("nadie", dia_), "Error"};
    if (r < 35)
        return {scripts::busip, cuerpos::conFecha(c.ip, dia_), registroDe({c.ip, c.nick()})};
    if (r < 50)
        return {scripts::devuelve, cuerpos::conFecha(c.nick(), dia_), registroDe(c.campos) + '\n'};
    // The login that lets this address announce the nick is minutes old at most.
    if (r < 55) return {scripts::addnick, cuerpos::addnick(c.nick(), c.ip, dia_), "Ok"};
    return fijas_[azar_.bounded(int(fijas_.size()))];
}

void Carga::cerrarSiHecho() {
    if (terminada_) return;
    // The run can end when stopping, or, with no duration, once the queue is drained.
    const bool sinMas = parando_ || (plan_.duracion.count() == 0 && plan_.cola.isEmpty());
    if (!sinMas) return;
    // Waits until every connection is idle, so answers already on their way are still read and
    // counted.
    for (const auto& c : conexiones_)
        if (c->ocupada()) return;
    terminada_ = true;
    vigia_.stop();
    altas_.stop();
    for (const auto& c : conexiones_) c->s->abort();
    emit fin();
}

int Carga::atendidas() const {
    return int(std::count_if(conexiones_.begin(), conexiones_.end(),
                             [](const auto& c) { return !c->efimera && c->respondidas > 0; }));
}

qint64 Carga::latenciaMs(double fraccion) const {
    if (latencias_.empty()) return 0;
    std::vector<qint64> v = latencias_;
    // The index is clamped to the last element. With 200 latencies: 0.5 → 100, 0.99 → 198, 1 →
    // 199, the largest.
    const auto n = std::min(v.size() - 1, size_t(fraccion * double(v.size())));
    std::nth_element(v.begin(), v.begin() + qsizetype(n), v.end());
    // Microseconds become whole milliseconds, truncated.
    return v[n] / 1000;
}
