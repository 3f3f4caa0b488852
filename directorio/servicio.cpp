/*
 * Runs the service. The main thread opens its own store and purges it. It then starts the server
 * threads one at a time, waiting on each one's startup result before starting the next. Every
 * thread has its own store, Servidor and Puerta, all on the same port. The main event loop then
 * drives three timers: a log flush every 200 ms, a checkpoint every second and a purge every hour.
 * SIGTERM and SIGINT are turned into a byte on a socket pair that the loop watches, so quitting
 * happens in ordinary code. The threads are then stopped and joined, and the store is closed.
 */
#include "servicio.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <future>
#include <memory>

#include "almacen.h"
#include "bitacora.h"
#include "servidor.h"

namespace {

// The handler writes to [0] and the notifier reads [1]; both stay -1 until servir creates the
// pair.
int senal[2] = {-1, -1};

// The handler only calls write, which may be used in a signal handler; the byte's value does not
// matter, only that [1] becomes readable.
void alRecibir(int) {
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(senal[0], &c, 1);
}

// One thread's startup result: a nonempty error means it failed, otherwise puerto is the port it
// actually listens on.
struct Arranque {
    quint16 puerto = 0;
    QString error;
};

// One server thread: its own database connection, HTTP server and listening socket.
class Hilo : public QThread {
public:
    Hilo(const OpcionesServicio& o, quint16 puerto) : o_(o), puerto_(puerto) {}
    // Must be taken before start, and only once per thread.
    std::future<Arranque> listo() { return promesa_.get_future(); }

protected:
    // Every path sets the promise exactly once, so servir's wait on listo() always returns. On
    // failure run returns without exec and the thread ends.
    void run() override {
        Arranque a;
        auto almacen = Almacen::abrir(o_.base, &a.error);
        if (!almacen) return promesa_.set_value(a);
        // Servidor and Puerta live on run's stack, so they belong to this thread and are destroyed
        // once exec returns after quit.
        Servidor servidor(*almacen, o_.reglas);
        Puerta puerta(o_.puerta, servidor);
        if (!puerta.abrir(o_.direccion, puerto_, &a.error)) return promesa_.set_value(a);
        // When 0 was asked for, serverPort gives the port the system chose.
        a.puerto = puerta.serverPort();
        promesa_.set_value(a);
        exec();
    }

private:
    OpcionesServicio o_;
    quint16 puerto_;
    std::promise<Arranque> promesa_;
};

QString direccionPublicada(const OpcionesServicio& o, quint16 puerto) {
    QString host = o.direccion.toString();
    if (o.direccion == QHostAddress::Any)
        host = QStringLiteral("0.0.0.0");
    else if (o.direccion.protocol() == QAbstractSocket::IPv6Protocol)
        host = '[' + host + ']';
    return QStringLiteral("%1://%2:%3").arg(o.puerta.tls ? "https" : "http", host).arg(puerto);
}

// Qt's own warnings join the log, one line each. A lost database connection makes its
// driver complain once for every statement it had ready; that says nothing new.
void alAvisoDeQt(QtMsgType, const QMessageLogContext&, const QString& texto) {
    if (texto.startsWith(QLatin1String("Unable to free statement"))) return;
    bitacora::aviso(QString(texto).replace('\n', ' ').trimmed());
}

// Cutoffs are taken from the current time in seconds: yesterday's date, and now minus each of the
// two rule durations. A database failure is logged and the store resumed, so the hourly timer
// keeps working.
void purgar(Almacen& a, const guiones::Reglas& r) {
    const qint64 ahora = QDateTime::currentSecsSinceEpoch();
    try {
        // Clients a day ahead or behind still work on yesterday's and tomorrow's pages.
        a.purgar(QDate::currentDate().addDays(-1), ahora - r.vigenciaIngreso, ahora - r.ventana);
    } catch (const FalloBase& e) {
        a.reanudar();
        bitacora::aviso(QStringLiteral("no se pudo purgar: %1").arg(QString::fromUtf8(e.what())));
    }
}

}  // namespace

int servir(const OpcionesServicio& o) {
    // The pair exists before any handler is installed, so a signal never writes to -1. SA_RESTART
    // restarts system calls the signal interrupts.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, senal) != 0) return 1;
    struct sigaction sa {};
    sa.sa_handler = alRecibir;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    // Writes to a peer that has gone away return an error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    qInstallMessageHandler(alAvisoDeQt);

    QString error;
    // This connection serves only the main thread's purges and checkpoints.
    auto almacen = Almacen::abrir(o.base, &error);
    if (!almacen) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    purgar(*almacen, o.reglas);

    std::vector<std::unique_ptr<Hilo>> hilos;
    // All threads are told to quit before any is waited on, so they wind down together.
    auto parar = [&] {
        for (auto& h : hilos) h->quit();
        for (auto& h : hilos) h->wait();
    };
    quint16 puerto = o.puerto;
    // The first thread uses o.puerto, which may be 0.
    for (int i = 0; i < o.hilos; ++i) {
        auto h = std::make_unique<Hilo>(o, puerto);
        auto listo = h->listo();
        h->start();
        const Arranque a = listo.get();
        // The thread is kept even when it failed, so parar joins it as well.
        hilos.push_back(std::move(h));
        if (!a.error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(a.error));
            parar();
            return 1;
        }
        // The first thread may have been given a port by the system; the rest share it.
        puerto = a.puerto;
    }

    QSocketNotifier aviso(senal[1], QSocketNotifier::Read);
    QObject::connect(&aviso, &QSocketNotifier::activated, qApp, &QCoreApplication::quit);
    QTimer bitacoraAlDia;
    QObject::connect(&bitacoraAlDia, &QTimer::timeout, &bitacora::vaciar);
    bitacoraAlDia.start(std::chrono::milliseconds(200));
    QTimer control;
    // A checkpoint failure only resumes the store; the next tick tries again.
    QObject::connect(&control, &QTimer::timeout, [&] {
        try {
            almacen->puntoDeControl();
        } catch (const FalloBase&) {
            almacen->reanudar();
        }
    });
    control.start(std::chrono::seconds(1));
    QTimer limpieza;
    QObject::connect(&limpieza, &QTimer::timeout, [&] { purgar(*almacen, o.reglas); });
    limpieza.start(std::chrono::hours(1));

    bitacora::usarBuffer();
    const QString dir = direccionPublicada(o, puerto);
    bitacora::aviso(
        QStringLiteral("directorio en marcha en %1 con %2 hilos").arg(dir).arg(o.hilos));
    // Flushed so that a process reading this pipe sees the line at once.
    std::printf("Directorio escuchando en %s\n", qPrintable(dir));
    std::fflush(stdout);

    QCoreApplication::exec();

    // The threads are joined before the main store is closed.
    parar();
    almacen.reset();
    bitacora::aviso(QStringLiteral("directorio detenido"));
    return 0;
}
