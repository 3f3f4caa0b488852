/*
 * Answers the directory's ten scripts. atender parses the posted form once, picks the handler by
 * script name, and replies 200 even when the text is "Error"; only an unknown name gets 404.
 * Handlers share the Almacen, and the Reglas set the login throttle and how long a login may
 * announce presence. A successful valida for a nick from an address is what a later addnick from
 * that address depends on.
 */
#include "guiones.h"

#include <QDateTime>
#include <QHostAddress>

#include "almacen.h"
#include "codepage.h"
#include "contrasena.h"

namespace guiones {

namespace {

using formulario::valor;

const QByteArray kError = QByteArrayLiteral("Error");
const QByteArray kOk = QByteArrayLiteral("Ok");
constexpr int kRegistros = 10;  // a client's search table holds ten

qint64 ahora() { return QDateTime::currentSecsSinceEpoch(); }

// The day of a presence script, when its date field is well formed.
std::optional<QDate> dia(const formulario::Formulario& f) {
    const auto fec = valor(f, u"fec");
    return fec ? formulario::leerFecha(*fec) : std::nullopt;
}

// A peer's address as a client can dial it: IPv4 in dotted form (an IPv6 address would
// break the ":"-separated replies).
bool esIPv4(const QString& ip) {
    // Parsing, requiring IPv4 and printing the address back the same rejects any other spelling a
    // client could not dial as given.
    QHostAddress a;
    return a.setAddress(ip) && a.protocol() == QAbstractSocket::IPv4Protocol && a.toString() == ip;
}

}  // namespace

bool existe(QStringView guion) {
    static const QStringList todos{"regnick.pl",   "valida.pl",    "addnick.pl",    "busnick.pl",
                                   "busip.pl",     "devuelve.pl",  "publicidad.pl", "quorvex.pl",
                                   "encuentra.pl", "minipostal.pl"};
    return todos.contains(guion);
}

Respuesta Guiones::atender(QStringView guion, const QByteArray& cuerpo, const QString& origen) {
    const Formulario f = formulario::leer(cuerpo);
    QByteArray r;
    if (guion == u"regnick.pl")
        r = regnick(f);
    else if (guion == u"valida.pl")
        r = valida(f, origen);
    else if (guion == u"addnick.pl")
        r = addnick(f, origen);
    else if (guion == u"busnick.pl")
        r = busnick(f);
    else if (guion == u"busip.pl")
        r = busip(f);
    else if (guion == u"devuelve.pl")
        r = devuelve(f);
    else if (guion == u"publicidad.pl")
        r = publicidad();
    else if (guion == u"quorvex.pl")
        r = quorvex();
    else if (guion == u"encuentra.pl")
        r = encuentra(f);
    else if (guion == u"minipostal.pl")
        r = minipostal();
    else
        return {404, kError};
    return {200, r};
}

// Every field is required and must pass valorLimpio, except the telephone, which may be empty. The
// password is hashed from its Windows-1252 bytes, the same bytes valida checks, so both must
// encode alike. A nick the store refuses gives "Error", but a hashing failure throws FalloBase.
QByteArray Guiones::regnick(const Formulario& f) {
    Usuario u;
    const std::pair<const char16_t*, QString*> campos[] = {
        {u"nick", &u.nick},    {u"nombres", &u.nombres}, {u"email", &u.email},
        {u"tel", &u.telefono}, {u"ciudad", &u.ciudad},   {u"pais", &u.pais}};
    for (const auto& [nombre, destino] : campos) {
        const auto v = valor(f, nombre);
        if (!v || !formulario::valorLimpio(*v)) return kError;
        // The telephone is the one field the registration form leaves optional.
        if (v->isEmpty() && destino != &u.telefono) return kError;
        *destino = *v;
    }
    const auto paswd = valor(f, u"paswd");
    if (!paswd || paswd->isEmpty()) return kError;
    // The whole record, as devuelve.pl sends it, must fit in one reply.
    if (formulario::registro(u.campos()).size() + 1 > formulario::kMaximo) return kError;
    const QByteArray hash = contrasena::hash(codepage::codificar(*paswd));
    if (hash.isEmpty()) throw FalloBase("sin memoria para el hash");
    return almacen_.alta(u, hash, ahora()) ? kOk : kError;
}

QByteArray Guiones::valida(const Formulario& f, const QString& origen) {
    const auto nick = valor(f, u"nick");
    const auto paswd = valor(f, u"paswd");
    if (!nick || !paswd || nick->isEmpty()) return kError;
    const QString clave = claveDe(*nick);
    const qint64 t = ahora();
    // Failures are counted under two keys in one table, and the prefix keeps a nick from colliding
    // with an address. With the defaults, five failures for either within the last 60 seconds
    // refuse further tries until the oldest leaves the window.
    const QString porNick = "n:" + clave;
    const QString porOrigen = "a:" + origen;
    // Too many failures lately: refuse without looking at the password at all.
    if (almacen_.fallosDesde(porNick, t - reglas_.ventana) >= reglas_.intentos ||
        almacen_.fallosDesde(porOrigen, t - reglas_.ventana) >= reglas_.intentos)
        return kError;
    const QByteArray clavePlana = codepage::codificar(*paswd);
    const auto cuenta = almacen_.usuarioConHash(clave);
    // An unknown nick still spends a verification's time and counts as a failure, exactly like a
    // wrong password.
    if (!cuenta) contrasena::gastar(clavePlana);
    if (!cuenta || !contrasena::verificar(cuenta->second, clavePlana)) {
        almacen_.anotarFallo(porNick, t);
        almacen_.anotarFallo(porOrigen, t);
        return kError;
    }
    // This recorded login is what addnick later requires from the same address.
    almacen_.anotarIngreso(clave, origen, t);
    return formulario::registro(cuenta->first.campos());
}

// The date must parse and lie within a day of the server's date, and the address must be dotted
// IPv4. The store then takes the presence only if this nick logged in from origen since t minus
// vigenciaIngreso.
QByteArray Guiones::addnick(const Formulario& f, const QString& origen) {
    const auto nick = valor(f, u"nick");
    const auto ip = valor(f, u"ip");
    const auto d = dia(f);
    // A client announces the day it lives in; one day either way covers the time zones.
    if (!nick || !ip || !d || !esIPv4(*ip) || qAbs(d->daysTo(QDate::currentDate())) > 1)
        return kError;
    const QString clave = claveDe(*nick);
    const qint64 t = ahora();
    // Whoever announces a nick receives its calls: only the address that just logged in
    // with it may do so.
    return almacen_.anotarPresencia(clave, *d, *ip, t, origen, t - reglas_.vigenciaIngreso)
               ? kOk
               : kError;
}

QByteArray Guiones::busnick(const Formulario& f) {
    const auto nick = valor(f, u"nick");
    const auto d = dia(f);
    if (!nick || !d) return kError;
    // An unknown nick, or a day without an announcement, gives "Error".
    const auto p = almacen_.presencia(claveDe(*nick), *d);
    if (!p) return kError;
    return formulario::registro({p->first, p->second});
}

QByteArray Guiones::busip(const Formulario& f) {
    // The address travels in the field named nick, as clients send it.
    const auto ip = valor(f, u"nick");
    const auto d = dia(f);
    if (!ip || !d) return kError;
    const auto nick = almacen_.nickEn(*ip, *d);
    if (!nick) return kError;
    return formulario::registro({*ip, *nick});
}

QByteArray Guiones::devuelve(const Formulario& f) {
    const auto nick = valor(f, u"nick");
    if (!nick) return kError;
    const auto u = almacen_.usuario(claveDe(*nick));
    if (!u) return kError;
    // The date field is not read here; the trailing line feed is the byte regnick reserves when it
    // checks the record's length.
    return formulario::registro(u->campos()) + '\n';
}

QByteArray Guiones::publicidad() {
    QStringList textos;
    // Store order decides which ten lines go; formulario::lineas may drop more to stay within 1024
    // bytes.
    for (const auto& linea : almacen_.lineas()) {
        if (textos.size() == kRegistros) break;
        textos.append(linea.second);
    }
    return formulario::lineas(textos);
}

QByteArray Guiones::quorvex() {
    const auto b = almacen_.boletin();
    if (!b) return formulario::registro({"todos", "Gracias por usar Parlanza"});
    return formulario::registro({b->first, b->second});
}

QByteArray Guiones::encuentra(const Formulario& f) {
    const auto campo = valor(f, u"campo");
    const auto v = valor(f, u"valor");
    if (!campo || !v || v->isEmpty()) return kError;
    // Only these three columns can be searched; any other campo is "Error".
    Almacen::Campo c;
    if (*campo == u"nick")
        c = Almacen::Campo::Nick;
    else if (*campo == u"nombres")
        c = Almacen::Campo::Nombres;
    else if (*campo == u"email")
        c = Almacen::Campo::Email;
    else
        return kError;
    QList<QByteArray> registros;
    for (const Usuario& u : almacen_.buscar(c, *v, kRegistros))
        registros.append(formulario::registro({u.nick, u.nombres, u.email}));
    // No match gives "Error", not an empty body.
    if (registros.isEmpty()) return kError;
    return formulario::juntar(registros, "^");
}

// Each group becomes "grupo:postal:...:-". With no groups the reply is empty rather than "Error",
// and groups past 1024 bytes are dropped whole.
QByteArray Guiones::minipostal() {
    QList<QByteArray> grupos;
    for (const Grupo& g : almacen_.grupos())
        grupos.append(formulario::registro(QStringList{g.nombre} + g.postales));
    return formulario::juntar(grupos, "-");
}

}  // namespace guiones
