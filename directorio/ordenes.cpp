/*
 * Turns the command line into one of the directory's commands and runs it. leer splits the words
 * into a command, positional arguments and "--name value" or "--name=value" options, then checks
 * them against kFormas. ejecutar prints help without touching libsodium, then starts libsodium. It
 * either hands servir its options or opens the database for a maintenance command. Usage errors
 * exit with 2, failures of files or the database with 1, and success with 0; FalloBase from the
 * store is caught and reported.
 */
#include "ordenes.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QThread>
#include <cstdio>

#include "almacen.h"
#include "codepage.h"
#include "contrasena.h"
#include "demo.h"
#include "formulario.h"
#include "postales.h"
#include "servicio.h"

namespace ordenes {

namespace {

// These are the options servir accepts; --base is accepted by every command and is not listed.
const QStringList kOpcionesServir{"direccion", "puerto", "certificado", "llave",
                                  "hilos",     "espera", "intentos",    "ventana"};

// Each command with the count of its arguments and the options it takes besides --base.
struct Forma {
    QString orden;
    // minimo and maximo bound the positional arguments after the command word: boletin needs
    // exactly two, publicidad up to two.
    int minimo;
    int maximo;
    QStringList opciones;
};

// Every command leer accepts must be here. ejecutar sends whatever is not servir, ayuda, demo,
// publicidad, boletin or postal to ordenBaja, so a new entry needs its own branch there.
const QList<Forma> kFormas{
    {"servir", 0, 0, kOpcionesServir},
    {"demo", 0, 0, {}},
    {"publicidad", 0, 2, {}},
    {"boletin", 2, 2, {}},
    {"postal", 3, 3, {}},
    {"baja", 1, 1, {}},
    {"ayuda", 0, 0, {}},
};

// Messages for the operator go to standard error; listings and confirmations go to standard
// output.
void decir(const QString& texto) { std::fprintf(stderr, "%s\n", qPrintable(texto)); }

// An absent option yields its default untouched. A present one must parse as an integer within
// minimo..maximo; otherwise error receives a message and nothing is returned. For example,
// "--hilos 0" gives "--hilos debe ser un número entre 1 y 64.".
std::optional<int> entero(const Linea& l, const QString& opcion, int porDefecto, int minimo,
                          int maximo, QString* error) {
    if (!l.opciones.contains(opcion)) return porDefecto;
    bool ok = false;
    const int n = l.opciones[opcion].toInt(&ok);
    if (ok && n >= minimo && n <= maximo) return n;
    *error = QStringLiteral("--%1 debe ser un número entre %2 y %3.")
                 .arg(opcion)
                 .arg(minimo)
                 .arg(maximo);
    return std::nullopt;
}

// Reads the PEM chain and key named by --certificado and --llave. The key is tried as RSA, then as
// EC, and any other kind is refused. Peers are not asked for a certificate.
std::optional<QSslConfiguration> tls(const Linea& l, QString* error) {
    QFile cert(l.opciones.value("certificado"));
    QFile llave(l.opciones.value("llave"));
    if (!cert.open(QIODevice::ReadOnly) || !llave.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("No se pudo leer el certificado o la llave.");
        return std::nullopt;
    }
    const auto certificados = QSslCertificate::fromData(cert.readAll(), QSsl::Pem);
    const QByteArray pem = llave.readAll();
    QSslKey clave(pem, QSsl::Rsa, QSsl::Pem);
    if (clave.isNull()) clave = QSslKey(pem, QSsl::Ec, QSsl::Pem);
    if (certificados.isEmpty() || clave.isNull()) {
        *error = QStringLiteral("El certificado o la llave no están en PEM o no se entienden.");
        return std::nullopt;
    }
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.setLocalCertificateChain(certificados);
    c.setPrivateKey(clave);
    c.setPeerVerifyMode(QSslSocket::VerifyNone);
    return c;
}

// Defaults are port 8080, one thread per core as Qt reports it (at least one), 10 seconds for a
// request to arrive, and 5 failed logins per 60 seconds. All integer options are read before any
// is reported, so only the message of the last bad one is shown.
int ordenServir(const Linea& l, const QString& base) {
    OpcionesServicio o;
    o.base = base;
    QString error;
    if (l.opciones.contains("direccion") && !o.direccion.setAddress(l.opciones["direccion"])) {
        decir(QStringLiteral("Dirección no válida: %1").arg(l.opciones["direccion"]));
        return 2;
    }
    const auto puerto = entero(l, "puerto", 8080, 0, 65535, &error);
    const auto hilos = entero(l, "hilos", qMax(1, QThread::idealThreadCount()), 1, 64, &error);
    const auto espera = entero(l, "espera", 10, 1, 3600, &error);
    const auto intentos = entero(l, "intentos", 5, 1, 1000, &error);
    const auto ventana = entero(l, "ventana", 60, 1, 86400, &error);
    if (!error.isEmpty()) {
        decir(error);
        return 2;
    }
    o.puerto = quint16(*puerto);
    o.hilos = *hilos;
    o.puerta.espera = std::chrono::seconds(*espera);
    o.reglas.intentos = *intentos;
    o.reglas.ventana = *ventana;
    // Both TLS files or neither. Giving only one is a usage error, while an unreadable or
    // unparsable one exits with 1.
    if (l.opciones.contains("certificado") != l.opciones.contains("llave")) {
        decir(QStringLiteral("--certificado y --llave van juntos."));
        return 2;
    }
    if (l.opciones.contains("certificado")) {
        o.puerta.tls = tls(l, &error);
        if (!o.puerta.tls) {
            decir(error);
            return 1;
        }
    }
    return servir(o);
}

// What the clients will show must survive the trip through their code page.
bool en1252(const QString& t) { return codepage::decodificar(codepage::codificar(t)) == t; }

// A line clients will show must be non-empty and representable in Windows-1252. It must fit in
// 1024 bytes once encoded and have no control characters, which also keeps it to one line.
bool lineaValida(const QString& t) {
    if (t.isEmpty() || !en1252(t) || codepage::codificar(t).size() > formulario::kMaximo)
        return false;
    for (QChar c : t)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
    return true;
}

// With no argument, lists every line with the number quitar takes. agregar checks the text with
// lineaValida, and quitar accepts only a number the store knows.
int ordenPublicidad(const Linea& l, Almacen& a) {
    const QString sub = l.argumentos.value(0);
    if (sub.isEmpty()) {
        const auto lineas = a.lineas();
        if (lineas.isEmpty()) std::printf("No hay líneas de publicidad.\n");
        for (const auto& [id, texto] : lineas) std::printf("%lld\t%s\n", id, qPrintable(texto));
        return 0;
    }
    if (l.argumentos.size() != 2 || (sub != "agregar" && sub != "quitar")) {
        decir(QStringLiteral("Use: directorio publicidad [agregar TEXTO | quitar NUMERO]"));
        return 2;
    }
    if (sub == "agregar") {
        if (!lineaValida(l.argumentos[1])) {
            decir(
                QStringLiteral("La línea no puede estar vacía ni llevar saltos de línea, y "
                               "debe escribirse en Windows-1252."));
            return 2;
        }
        const qint64 id = a.agregarLinea(l.argumentos[1]);
        std::printf("Línea %lld agregada.\n", id);
        // Only the first ten lines reach clients, as publicidad.pl caps them.
        if (a.lineas().size() > 10)
            std::printf("Hay más de diez líneas: se envían las diez primeras.\n");
        return 0;
    }
    bool ok = false;
    // A non-numeric argument and an unknown number give the same message.
    const qint64 id = l.argumentos[1].toLongLong(&ok);
    if (!ok || !a.quitarLinea(id)) {
        decir(QStringLiteral("No hay una línea con el número %1.").arg(l.argumentos[1]));
        return 1;
    }
    std::printf("Línea %lld quitada.\n", id);
    return 0;
}

// leer guarantees exactly two arguments. Both must be non-empty and clean, survive Windows-1252,
// and fit as one record within the 1024 bytes a client reads.
int ordenBoletin(const Linea& l, Almacen& a) {
    const QString destino = l.argumentos[0];
    const QString texto = l.argumentos[1];
    if (destino.isEmpty() || texto.isEmpty() || !formulario::valorLimpio(destino) ||
        !formulario::valorLimpio(texto) || !en1252(destino + texto) ||
        formulario::registro({destino, texto}).size() > formulario::kMaximo) {
        decir(
            QStringLiteral("El destino y el texto no pueden estar vacíos ni llevar \":\", "
                           "\"^\" o saltos de línea."));
        return 2;
    }
    a.fijarBoletin(destino, texto);
    std::printf("Boletín fijado para %s.\n", qPrintable(destino));
    return 0;
}

// The arguments are grupo, nombre and the image file. The size is checked on the file before
// reading it, and postales::agregar returns an error text, or an empty one on success.
int ordenPostal(const Linea& l, Almacen& a) {
    QFile f(l.argumentos[2]);
    if (!f.open(QIODevice::ReadOnly)) {
        decir(QStringLiteral("No se pudo leer %1: %2").arg(l.argumentos[2], f.errorString()));
        return 1;
    }
    if (f.size() > postales::kMaximo) {
        decir(QStringLiteral("La imagen pasa de 8 MiB."));
        return 1;
    }
    if (!en1252(l.argumentos[0])) {
        decir(QStringLiteral("El grupo debe escribirse en Windows-1252."));
        return 2;
    }
    const QString error = postales::agregar(a, l.argumentos[0], l.argumentos[1], f.readAll());
    if (!error.isEmpty()) {
        decir(error);
        return 1;
    }
    std::printf("Postal %s agregada al grupo %s.\n", qPrintable(l.argumentos[1]),
                qPrintable(l.argumentos[0]));
    return 0;
}

// The nick goes through claveDe, as the scripts do, so it is matched the same way a client's nick
// is.
int ordenBaja(const Linea& l, Almacen& a) {
    if (!a.baja(claveDe(l.argumentos[0]))) {
        decir(QStringLiteral("No hay un usuario %1.").arg(l.argumentos[0]));
        return 1;
    }
    std::printf("Usuario %s borrado.\n", qPrintable(l.argumentos[0]));
    return 0;
}

int ordenDemo(Almacen& a) {
    // A run script may ask every time: a filled database is left as it is.
    if (a.hayUsuarios()) {
        std::printf("La base ya tiene usuarios: demo no la toca.\n");
        return 0;
    }
    // Once any sample user is stored, a later failure in llenarDemo is not retried: the next demo
    // run finds users and stops.
    const QString error = llenarDemo(a);
    if (!error.isEmpty()) {
        decir(error);
        return 1;
    }
    std::printf("Base de muestra lista.\n");
    return 0;
}

}  // namespace

// A help flag anywhere makes the command ayuda. The first bare word is the command and later ones
// are its arguments, and a repeated option keeps its last value. An option at the end without a
// value stops parsing with an error. Unknown commands, options foreign to the command and wrong
// argument counts also set error, which ejecutar reports.
Linea leer(const QStringList& argumentos) {
    Linea l;
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString& a = argumentos[i];
        if (a == "-h" || a == "--help" || a == "--ayuda") {
            l.orden = "ayuda";
            continue;
        }
        if (!a.startsWith("--")) {
            if (l.orden.isEmpty())
                l.orden = a;
            else
                l.argumentos << a;
            continue;
        }
        QString nombre = a.mid(2);
        QString valor;
        // For "--puerto=9000" the name is "puerto" and the value "9000"; "--puerto 9000" takes the
        // next word instead.
        if (const qsizetype igual = nombre.indexOf('='); igual >= 0) {
            valor = nombre.mid(igual + 1);
            nombre.truncate(igual);
        } else if (i + 1 < argumentos.size()) {
            valor = argumentos[++i];
        } else {
            l.error = QStringLiteral("Falta el valor de --%1.").arg(nombre);
            return l;
        }
        l.opciones[nombre] = valor;
    }
    // No command at all shows the help.
    if (l.orden.isEmpty()) l.orden = "ayuda";
    const auto forma = std::find_if(kFormas.begin(), kFormas.end(),
                                    [&](const Forma& f) { return f.orden == l.orden; });
    if (forma == kFormas.end()) {
        l.error = QStringLiteral("Orden desconocida: %1. Vea directorio ayuda.").arg(l.orden);
        return l;
    }
    for (auto it = l.opciones.cbegin(); it != l.opciones.cend(); ++it)
        if (it.key() != "base" && !forma->opciones.contains(it.key())) {
            l.error = QStringLiteral("La orden %1 no lleva --%2.").arg(l.orden, it.key());
            return l;
        }
    if (l.argumentos.size() < forma->minimo || l.argumentos.size() > forma->maximo)
        l.error = QStringLiteral("La orden %1 lleva otros argumentos. Vea directorio ayuda.")
                      .arg(l.orden);
    return l;
}

int ejecutar(const QStringList& argumentos) {
    const Linea l = leer(argumentos);
    if (!l.error.isEmpty()) {
        decir(l.error);
        return 2;
    }
    if (l.orden == "ayuda") {
        std::printf("%s", qPrintable(ayuda()));
        return 0;
    }
    // Every command past help starts libsodium, whether or not it hashes.
    if (!contrasena::iniciar()) {
        decir(QStringLiteral("No se pudo iniciar libsodium."));
        return 1;
    }
    const QString base = l.opciones.value("base", QStringLiteral("directorio.db"));
    // servir receives the base as a name, not as an opened store.
    if (l.orden == "servir") return ordenServir(l, base);

    QString error;
    auto almacen = Almacen::abrir(base, &error);
    if (!almacen) {
        decir(error);
        return 1;
    }
    // Any FalloBase from the store in these commands ends in status 1 with its text.
    try {
        if (l.orden == "demo") return ordenDemo(*almacen);
        if (l.orden == "publicidad") return ordenPublicidad(l, *almacen);
        if (l.orden == "boletin") return ordenBoletin(l, *almacen);
        if (l.orden == "postal") return ordenPostal(l, *almacen);
        return ordenBaja(l, *almacen);
    } catch (const FalloBase& e) {
        decir(QStringLiteral("Falló la base: %1").arg(QString::fromUtf8(e.what())));
        return 1;
    }
}

// The defaults quoted for --puerto, --espera, --intentos and --ventana are the ones ordenServir
// passes to entero, so a change must be made in both places.
QString ayuda() {
    return QStringLiteral(
        "Uso: directorio ORDEN [argumentos] [opciones]\n"
        "\n"
        "El directorio de Parlanza: cuentas, presencia, búsquedas, promociones y postales.\n"
        "\n"
        "Órdenes:\n"
        "  servir                       atiende a los clientes hasta recibir SIGTERM o SIGINT\n"
        "    --direccion IP             dirección en la que escucha (127.0.0.1; 0.0.0.0 o ::\n"
        "                               para todas)\n"
        "    --puerto N                 puerto (8080; 0: uno libre, que se anuncia)\n"
        "    --certificado ARCHIVO      certificado TLS en PEM: con --llave, sirve por https\n"
        "    --llave ARCHIVO            llave privada del certificado, en PEM\n"
        "    --hilos N                  hilos que atienden (uno por núcleo)\n"
        "    --espera S                 segundos que puede tardar una petición en llegar\n"
        "                               entera (10)\n"
        "    --intentos N               ingresos fallidos que frenan un nick o una\n"
        "                               dirección (5)\n"
        "    --ventana S                segundos en que se cuentan esos fallos; el freno dura\n"
        "                               lo mismo (60)\n"
        "  demo                         llena una base sin usuarios con usuarios, publicidad,\n"
        "                               boletín y postales de muestra\n"
        "  publicidad                   muestra las líneas de publicidad con su número\n"
        "  publicidad agregar TEXTO     añade una línea (se envían las diez primeras)\n"
        "  publicidad quitar NUMERO     quita una línea\n"
        "  boletin DESTINO TEXTO        fija el boletín; DESTINO es \"todos\" o una ciudad\n"
        "  postal GRUPO NOMBRE ARCHIVO  añade una postal al grupo a partir de una imagen y\n"
        "                               hace su vista previa de hasta 200 por 200 puntos\n"
        "  baja NICK                    borra un usuario\n"
        "  ayuda                        muestra este texto\n"
        "\n"
        "Opción de todas las órdenes:\n"
        "  --base BASE                  archivo SQLite (directorio.db) o\n"
        "                               postgresql://usuario@servidor:puerto/base; la\n"
        "                               contraseña de PostgreSQL va en ~/.pgpass o PGPASSWORD\n"
        "\n"
        "Las postales y sus vistas previas se guardan en la base, de modo que varios procesos\n"
        "pueden compartir una base PostgreSQL sin compartir nada más (también la dirección\n"
        "y el puerto, si corren en una misma máquina). Las presencias de días pasados se\n"
        "borran solas. Cada petición deja una línea en la salida de errores: hora, origen,\n"
        "método, ruta, estado y duración; nunca un cuerpo ni una contraseña.\n");
}

}  // namespace ordenes
