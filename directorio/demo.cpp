#include "demo.h"

#include <QDateTime>
#include <QFile>
#include <cstdio>

#include "almacen.h"
#include "contrasena.h"
#include "postales.h"

namespace {

struct Muestra {
    Usuario u;
    const char* clave;  // at most five lower-case characters, as the login window takes
};

// Plain-text passwords exist only here and in the printed listing; the database receives
// contrasena::hash of each.
const Muestra kUsuarios[] = {
    {{"ana", "Ana María Pérez", "ana@parlanza.example", "555-0101", "Lima", "Perú"}, "ana12"},
    {{"beto", "Alberto Gómez", "beto@parlanza.example", "555-0102", "Bogotá", "Colombia"}, "beto1"},
    {{"carla", "Carla Núñez", "carla@parlanza.example", "", "Lima", "Perú"}, "carl1"},
    {{"dani", "Daniel Ortiz", "dani@parlanza.example", "555-0104", "Quito", "Ecuador"}, "dani1"},
    {{"eva", "Eva Sánchez", "eva@parlanza.example", "555-0105", "Madrid", "España"}, "eva12"},
    {{"nacho", "Ignacio Muñoz", "nacho@parlanza.example", "555-0106", "Santiago", "Chile"},
     "nach1"},
};

const char* const kLineas[] = {
    "Parlanza: habla gratis con tus amigos",
    "Envía una minipostal a quien quieras",
    "Busca a tus amigos por nick, nombre o e-mail",
    "¿Tu negocio aquí? Escríbenos a publicidad@parlanza.example",
    "Soluciones creativas en el web",
    "Nuevo: postales animadas para cada ocasión",
};

// Grupo, then its postcards, as made by assets/postales/generar.sh.
const std::pair<const char*, QStringList> kPostales[] = {
    {"Amor", {"corazon", "rosa"}},
    {"Cumpleaños", {"pastel", "globos"}},
    {"Amistad", {"sol", "estrella"}},
};

}  // namespace

QString llenarDemo(Almacen& almacen) {
    const qint64 ahora = QDateTime::currentSecsSinceEpoch();
    std::printf("Usuarios de muestra (nick / contraseña):\n");
    for (const Muestra& m : kUsuarios) {
        // An empty hash means Argon2id could not get its memory, so the run stops before adding
        // this user.
        const QByteArray hash = contrasena::hash(m.clave);
        if (hash.isEmpty()) return QStringLiteral("No hubo memoria para el hash.");
        almacen.alta(m.u, hash, ahora);
        std::printf("  %s / %s\n", qPrintable(m.u.nick), m.clave);
    }
    for (const char* l : kLineas) almacen.agregarLinea(QString::fromUtf8(l));
    almacen.fijarBoletin(QStringLiteral("todos"),
                         QStringLiteral("Bienvenidos al directorio de muestra de Parlanza"));
    for (const auto& [grupo, nombres] : kPostales) {
        for (const QString& n : nombres) {
            // A postcard name already in the database is skipped, so none is added a second time.
            if (almacen.existePostal(n)) continue;
            QFile f(QStringLiteral(":/postales/%1.gif").arg(n));
            if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("Falta la postal %1.").arg(n);
            const QString error =
                postales::agregar(almacen, QString::fromUtf8(grupo), n, f.readAll());
            if (!error.isEmpty()) return error;
        }
    }
    return {};
}
