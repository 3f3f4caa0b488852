// Start-up of the client with 1,000 contacts against a real directory on loopback: the time
// from the click on "&Aceptar" in the login window to the main window shown again after the
// contact check, and the memory of the client once started.
//
//   cmake --build <build> --target arranque directorio &&
//   QT_QPA_PLATFORM=offscreen <build>/bench/arranque/arranque [CONTACTOS]
//
// The directory is a `directorio` process of its own, started for the run on a copy of a
// filled SQLite base in a temporary folder. One contact in five is registered and on line
// today; the others are unknown to the directory, which answers them as it answers anybody
// off line. Registering an account and logging it in to announce it each cost the server an
// Argon2id hash, so the filled base is kept beside this program: made once (a minute or
// two), and its accounts announced again on the first run of each day, as presence is kept
// per day.
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <cstdio>

#include "aplicacion.h"
#include "archivocontactos.h"
#include "cajasprueba.h"
#include "cuerpos.h"
#include "finfo.h"
#include "lista.h"
#include "power.h"
#include "proceso.h"
#include "semilla.h"

namespace {

constexpr int kCadaCuantos = 5;  // every fifth contact is on line
const QString kClave = QStringLiteral("clave");

QString nick(int i) { return QStringLiteral("c%1").arg(i); }
// Where a contact on line says it can be called; start-up never dials it.
QString ip(int i) { return QStringLiteral("127.1.%1.%2").arg(i / 256).arg(i % 256); }

QList<semilla::Paso> alta(const QString& n) {
    return {{scripts::regnick,
             cuerpos::regnick(n, "Contacto " + n, n + "@x.example", {}, "Lima", "Peru", kClave),
             "Ok"}};
}

QList<semilla::Paso> anuncio(int i) {
    return {{scripts::valida, cuerpos::valida(nick(i), kClave), (nick(i) + ':').toLatin1()},
            {scripts::addnick, cuerpos::addnick(nick(i), ip(i)), "Ok"}};
}

// The filled base of today beside this program, made or brought up to date when missing.
QString baseDelDia(int contactos, QString* error) {
    QDir aqui(QCoreApplication::applicationDirPath());
    const QString prefijo = QStringLiteral("base-%1-").arg(contactos);
    const QString hoy = aqui.filePath(prefijo + QDate::currentDate().toString(u"yyyyMMdd") + ".db");
    if (QFile::exists(hoy)) return hoy;
    const QStringList viejas = aqui.entryList({prefijo + "*.db"}, QDir::Files, QDir::Name);

    QTemporaryDir tmp;
    const QString base = tmp.filePath("base.db");
    QList<QList<semilla::Paso>> cadenas;
    if (viejas.isEmpty()) {
        std::fprintf(stderr, "Registrando %d cuentas en el directorio (solo esta vez) ...\n",
                     contactos / kCadaCuantos + 1);
        cadenas.append(alta(QStringLiteral("yo")));
        for (int i = kCadaCuantos; i <= contactos; i += kCadaCuantos)
            cadenas.append(alta(nick(i)) + anuncio(i));
    } else {
        std::fprintf(stderr, "Anunciando las cuentas en línea de hoy ...\n");
        if (!QFile::copy(aqui.filePath(viejas.last()), base)) {
            *error = QStringLiteral("no se pudo copiar %1").arg(viejas.last());
            return {};
        }
        for (int i = kCadaCuantos; i <= contactos; i += kCadaCuantos) cadenas.append(anuncio(i));
    }
    ProcesoDirectorio directorio;
    if (!directorio.arrancar(base, {}, error) ||
        !semilla::correr(directorio.base(), cadenas, error))
        return {};
    // A clean stop folds the write-ahead log into the file: the file alone is the base.
    if (directorio.detener() != 0 || QFile::exists(base + "-wal")) {
        *error = QStringLiteral("el directorio no se detuvo limpiamente");
        return {};
    }
    QFile::remove(hoy + ".tmp");
    if (!QFile::copy(base, hoy + ".tmp") || !QFile::rename(hoy + ".tmp", hoy)) {
        *error = QStringLiteral("no se pudo guardar %1").arg(hoy);
        return {};
    }
    for (const QString& v : viejas) aqui.remove(v);
    return hoy;
}

// A line of /proc/<proceso>/status in kilobytes, e.g. "VmRSS".
long memoria(const QString& proceso, const char* campo) {
    QFile f(QStringLiteral("/proc/%1/status").arg(proceso));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(campo)) return l.mid(qstrlen(campo) + 1).trimmed().split(' ')[0].toLong();
    return -1;
}

// Processor time of a process so far, user and system, in milliseconds: on a busy machine
// it says more than the wall clock.
double procesador(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    // The fields after the command name, which is in parentheses and may hold spaces.
    const QByteArray stat = f.readAll();
    const QList<QByteArray> c = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return (c.value(11).toDouble() + c.value(12).toDouble()) * 1000.0 /
           double(sysconf(_SC_CLK_TCK));
}

double procesadorPropio() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000.0 +
           (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1000.0;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    prepararAplicacion(app, "sock");
    const int contactos = argc > 1 ? QByteArray(argv[1]).toInt() : 1000;
    if (contactos < 1) {
        std::fprintf(stderr, "Uso: arranque [CONTACTOS]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("PARLANZA_BIN")) qputenv("PARLANZA_BIN", PROGRAMAS);

    QString error;
    const QString llena = baseDelDia(contactos, &error);
    QTemporaryDir dir;
    const QString base = dir.filePath("directorio.db");
    if (llena.isEmpty() || !QFile::copy(llena, base)) {
        std::fprintf(stderr, "No se pudo preparar el directorio: %s\n", qPrintable(error));
        return 1;
    }
    ProcesoDirectorio directorio;
    if (!directorio.arrancar(base, {}, &error)) {
        std::fprintf(stderr, "El directorio no arrancó: %s\n", qPrintable(error));
        return 1;
    }

    power::carpeta = dir.path();
    QFile archivo(power::archivo(contactos::kArchivo));
    if (!archivo.open(QIODevice::WriteOnly)) return 1;
    for (int i = 1; i <= contactos; ++i)
        archivo.write(
            QStringLiteral("%1:Contacto %2:%1@x.example:\r\n").arg(nick(i)).arg(i).toLatin1());
    archivo.close();
    power::ajustes.directorio = directorio.base();
    power::ajustes.puerto = 0;
    power::ajustes.direccion = QHostAddress::LocalHost;

    const long antes = memoria("self", "VmRSS:");
    CajasPrueba cajas;
    QElapsedTimer reloj;
    double cpuCliente = 0;
    double cpuDirectorio = 0;
    cajas.alMostrar = [&](QDialog& d) {
        d.findChild<QLineEdit*>("txt0")->setText("yo");
        d.findChild<QLineEdit*>("txt1")->setText(kClave);
        reloj.start();
        cpuCliente = procesadorPropio();
        cpuDirectorio = procesador(directorio.pid());
        QTest::mouseClick(d.findChild<QPushButton*>("Ok"), Qt::LeftButton);
    };

    Finfo finfo;
    if (!finfo.Form_Load()) return 1;
    const qint64 login = reloj.elapsed();
    finfo.show();
    const bool listo =
        QTest::qWaitFor([&] { return power::arrancando == 0 && finfo.isVisible(); }, 120000);
    const qint64 total = reloj.elapsed();
    cpuCliente = procesadorPropio() - cpuCliente;
    cpuDirectorio = procesador(directorio.pid()) - cpuDirectorio;
    const long memoriaDirectorio = memoria(QString::number(directorio.pid()), "VmRSS:");
    if (!listo) {
        std::printf("el arranque no terminó en 120 s\n");
        return 1;
    }
    int enLinea = 0;
    for (int i = 1; i <= finfo.Lista->topLevelItemCount(); ++i)
        if (!lista::atenuado(*lista::item(*finfo.Lista, i))) ++enLinea;
    directorio.detener();
    const qsizetype busquedas = directorio.bitacora().count("/cgi-bin/busnick.pl");

    std::printf("contactos:                 %d (%d en línea según la lista, %d esperados)\n",
                contactos, enLinea, contactos / kCadaCuantos);
    std::printf("consultas a busnick.pl:    %lld\n", qlonglong(busquedas));
    std::printf("login hasta Form_Load:     %lld ms\n", qlonglong(login));
    std::printf("login hasta ventana lista: %lld ms (meta: < 1000 ms)\n", qlonglong(total));
    std::printf("por contacto:              %.2f ms\n", double(total - login) / contactos);
    std::printf("procesador del cliente:    %.0f ms\n", cpuCliente);
    std::printf("procesador del directorio: %.0f ms\n", cpuDirectorio);
    std::printf("memoria (RSS) antes:       %ld kB\n", antes);
    std::printf("memoria (RSS) arrancado:   %ld kB\n", memoria("self", "VmRSS:"));
    std::printf("memoria (pico):            %ld kB\n", memoria("self", "VmHWM:"));
    std::printf("memoria del directorio:    %ld kB (RSS)\n", memoriaDirectorio);
    for (const QString& a : cajas.avisos) std::printf("aviso: %s\n", qPrintable(a));
    return 0;
}
