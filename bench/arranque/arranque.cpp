// Start-up of the client against a directory on loopback with 1,000 contacts: the time from
// the click on "&Aceptar" in the login window to the main window shown again after the
// contact check, and the client's memory once started.
//
//   cmake --build <build> --target arranque && QT_QPA_PLATFORM=offscreen
//   <build>/bench/arranque/arranque
//
// An optional argument gives the number of contacts. The directory is the in-process test
// server, so its own work and memory are counted with the client's.
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "aplicacion.h"
#include "cajasprueba.h"
#include "finfo.h"
#include "power.h"
#include "servidorprueba.h"

namespace {

// A line of /proc/self/status in kilobytes, e.g. "VmRSS".
long memoria(const char* campo) {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(campo)) return l.mid(qstrlen(campo) + 1).trimmed().split(' ')[0].toLong();
    return -1;
}

// Processor time of the whole process so far, in milliseconds: on a busy machine it says more
// than the wall clock.
double procesador() {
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

    QTemporaryDir dir;
    power::carpeta = dir.path();
    QFile archivo(power::archivo("usuarios.dat"));
    if (!archivo.open(QIODevice::WriteOnly)) return 1;
    for (int i = 1; i <= contactos; ++i)
        archivo.write(QStringLiteral("c%1:Contacto %1:c%1@x.example:\r\n").arg(i).toLatin1());
    archivo.close();

    ServidorPrueba servidor;
    servidor.responder("/cgi-bin/valida.pl", "yo:Yo:yo@x.example:1:Lima:Peru:");
    servidor.responder("/cgi-bin/addnick.pl", "ok");
    // Every other contact is on line.
    servidor.responderEnOrden("/cgi-bin/busnick.pl", QList<QByteArray>(contactos, "c:127.0.0.9"));
    servidor.responder("/cgi-bin/publicidad.pl", "Linea uno\nLinea dos\n");
    servidor.responder("/cgi-bin/quorvex.pl", "todos:Hola:\r\n");
    power::ajustes.directorio = servidor.base();
    power::ajustes.puerto = 0;
    power::ajustes.direccion = QHostAddress::LocalHost;

    const long antes = memoria("VmRSS:");
    CajasPrueba cajas;
    QElapsedTimer reloj;
    double cpuInicio = 0;
    cajas.alMostrar = [&reloj, &cpuInicio](QDialog& d) {
        d.findChild<QLineEdit*>("txt0")->setText("yo");
        d.findChild<QLineEdit*>("txt1")->setText("123");
        reloj.start();
        cpuInicio = procesador();
        QTest::mouseClick(d.findChild<QPushButton*>("Ok"), Qt::LeftButton);
    };

    Finfo finfo;
    if (!finfo.Form_Load()) return 1;
    const qint64 login = reloj.elapsed();
    finfo.show();
    const bool listo =
        QTest::qWaitFor([&] { return power::arrancando == 0 && finfo.isVisible(); }, 120000);
    const qint64 total = reloj.elapsed();
    const double cpu = procesador() - cpuInicio;
    if (!listo) {
        std::printf("el arranque no terminó en 120 s\n");
        return 1;
    }

    std::printf("contactos:                 %d\n", contactos);
    std::printf("peticiones al directorio:  %lld\n", qlonglong(servidor.peticiones.size()));
    std::printf("login hasta Form_Load:     %lld ms\n", qlonglong(login));
    std::printf("login hasta ventana lista: %lld ms (meta: < 1000 ms)\n", qlonglong(total));
    std::printf("tiempo de procesador:      %.0f ms (cliente y directorio juntos)\n", cpu);
    std::printf("por contacto:              %.2f ms\n", double(total - login) / qMax(1, contactos));
    std::printf("memoria (RSS) antes:       %ld kB\n", antes);
    std::printf("memoria (RSS) arrancado:   %ld kB\n", memoria("VmRSS:"));
    std::printf("memoria (pico):            %ld kB\n", memoria("VmHWM:"));
    for (const QString& a : cajas.avisos) std::printf("aviso: %s\n", qPrintable(a));
    return 0;
}
