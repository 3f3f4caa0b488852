// Two benches of real clients on loopback, each client a process of its own that runs the
// client's windows and peer link as `sock` does, logged in to a running directory.
//
//   charla latencia DIRECTORIO PUERTO [LINEAS]
//     ana on 127.0.0.2 (this process) calls beto on 127.0.0.3 (a second process it starts),
//     both open their chat windows, and ana sends LINEAS lines (1000), pressing Enter in her
//     chat window. For each line: the time from that Enter to the moment beto's chat window
//     starts painting it, and to the moment beto's client read its bytes. One line at a
//     time: the next goes a random 0 to 50 ms after beto reported the last, so lines land at
//     every point of the receiving window's 50 ms tick, as typed lines do.
//
//   charla reposo DIRECTORIO PUERTO NICK=IP...
//     ana on 127.0.0.2 with these contacts, each on line at IP (a second process listens
//     there on PUERTO), connects to each and opens a chat window with each, prints "listo"
//     and stays idle until ended, for its processor time to be read from outside.
//
// Both need the sample users of `directorio demo` and QT_QPA_PLATFORM=offscreen when there is
// no display; bench/medir.sh runs them. Both processes read the same monotonic clock, so
// times taken in one and the other compare directly.
#include <sys/prctl.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTest>
#include <QTextBlock>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>

#include "aplicacion.h"
#include "cliente.h"
#include "fchat.h"
#include "finfo.h"
#include "sock.h"

namespace {

const QHostAddress kAna(QStringLiteral("127.0.0.2"));
const QHostAddress kBeto(QStringLiteral("127.0.0.3"));
constexpr int kCalentamiento = 20;  // lines sent first and not counted
constexpr int kTick = 50;           // ms, the chat window's timer
constexpr int kPlazo = 5000;        // ms a line may take before the run is called failed
const QRegularExpression kNumero(QStringLiteral("línea (\\d+) "));

qint64 ahora() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// This program again, in another role, ended with its parent.
void lanzar(QProcess& p, const QStringList& argumentos) {
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), argumentos);
}

bool esperarLinea(QProcess& p, const QByteArray& linea) {
    while (p.waitForReadyRead(60000) || p.canReadLine())
        if (p.canReadLine() && p.readLine().trimmed() == linea) return true;
    std::fprintf(stderr, "el proceso auxiliar no dijo \"%s\"\n", linea.constData());
    return false;
}

void decir(const char* linea) {
    std::printf("%s\n", linea);
    std::fflush(stdout);
}

// Beto's side: reports each new line of the chat window when the window paints it, as
// "number read-time painted-time".
class Marcador : public QObject {
public:
    Marcador(QPlainTextEdit& caja, Sock& sock) : caja_(caja) {
        caja.viewport()->installEventFilter(this);
        connect(&caja, &QPlainTextEdit::textChanged, this, &Marcador::leer);
        // After the client's own handler, which was connected first.
        connect(&sock, &Sock::DataArrival, this, [this] { llegada_ = ahora(); });
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::Paint || nuevas_.isEmpty()) return false;
        const qint64 t = ahora();
        for (int n : std::as_const(nuevas_))
            std::printf("%d %lld %lld\n", n, qlonglong(llegada_), qlonglong(t));
        std::fflush(stdout);
        nuevas_.clear();
        return false;
    }

private:
    void leer() {
        int mayor = ultima_;
        for (QTextBlock b = caja_.document()->lastBlock(); b.isValid(); b = b.previous()) {
            const auto m = kNumero.match(b.text());
            const int n = m.hasMatch() ? m.captured(1).toInt() : -1;
            if (n <= ultima_) break;
            nuevas_.prepend(n);
            mayor = std::max(mayor, n);
        }
        ultima_ = mayor;
    }

    QPlainTextEdit& caja_;
    QList<int> nuevas_;
    int ultima_ = -1;
    qint64 llegada_ = 0;
};

int receptor(const QString& directorio, quint16 puerto) {
    Cliente beto(directorio, kBeto, puerto, {"ana"});
    if (!beto.entrar("beto", "beto1")) return 1;
    decir("entrado");
    if (!beto.esperarLlamada("ana")) return 1;
    Fchat* chat = beto.charla("ana");
    if (!chat) return 1;
    Marcador marcador(*chat->txt1, *beto.socket("ana"));
    decir("listo");
    return QApplication::exec();
}

// Ana's side: one line at a time, each when beto has shown the one before.
class Emisor : public QObject {
public:
    Emisor(Fchat& chat, QProcess& receptor, int lineas)
        : chat_(chat), receptor_(receptor), total_(kCalentamiento + lineas), envio_(total_) {
        connect(&receptor_, &QProcess::readyReadStandardOutput, this, &Emisor::leer);
        plazo_.setSingleShot(true);
        connect(&plazo_, &QTimer::timeout, this, [this] {
            std::fprintf(stderr, "la línea %d no se mostró en %d ms\n", enviadas_ - 1, kPlazo);
            QApplication::exit(1);
        });
    }

    void siguiente() {
        QTimer::singleShot(azar_.bounded(kTick), Qt::PreciseTimer, this, &Emisor::enviar);
    }

    QList<double> mostrada, leida;  // ms from Enter, counted lines only

private:
    void enviar() {
        const int n = enviadas_++;
        chat_.txt2->setText(QStringLiteral("Hola, ésta es la línea %1 de la charla").arg(n));
        envio_[n] = ahora();
        QTest::keyClick(chat_.txt2, Qt::Key_Return);
        plazo_.start(kPlazo);
    }

    void leer() {
        while (receptor_.canReadLine()) {
            const QList<QByteArray> c = receptor_.readLine().trimmed().split(' ');
            const int n = c.value(0).toInt();
            if (c.size() != 3 || n < 0 || n >= enviadas_) continue;
            if (n >= kCalentamiento) {
                mostrada.append((c[2].toLongLong() - envio_[n]) / 1e6);
                leida.append((c[1].toLongLong() - envio_[n]) / 1e6);
            }
            if (n != enviadas_ - 1) continue;
            plazo_.stop();
            if (enviadas_ == total_)
                QApplication::exit(0);
            else
                siguiente();
        }
    }

    Fchat& chat_;
    QProcess& receptor_;
    const int total_;
    QList<qint64> envio_;
    int enviadas_ = 0;
    QTimer plazo_;
    QRandomGenerator azar_{7575};
};

// The value below which `fraccion` of the values fall (nearest rank).
double percentil(QList<double> v, double fraccion) {
    std::sort(v.begin(), v.end());
    const qsizetype i = qsizetype(std::ceil(fraccion * double(v.size()))) - 1;
    return v.value(std::clamp<qsizetype>(i, 0, v.size() - 1));
}

int latencia(const QString& directorio, quint16 puerto, int lineas) {
    QProcess otro;
    lanzar(otro, {"receptor", directorio, QString::number(puerto)});
    if (!esperarLinea(otro, "entrado")) return 1;
    Cliente ana(directorio, kAna, puerto, {"beto"});
    if (!ana.entrar("ana", "ana12") || !ana.conectar("beto")) return 1;
    Fchat* chat = ana.charla("beto");
    if (!chat || !esperarLinea(otro, "listo")) return 1;

    Emisor emisor(*chat, otro, lineas);
    emisor.siguiente();
    const int r = QApplication::exec();
    otro.terminate();
    otro.waitForFinished();
    if (r != 0) return r;
    std::printf("líneas medidas: %lld (y %d antes, sin contar)\n",
                qlonglong(emisor.mostrada.size()), kCalentamiento);
    std::printf("Enter -> línea pintada: mediana %.2f ms  p99 %.2f ms  máximo %.2f ms\n",
                percentil(emisor.mostrada, 0.5), percentil(emisor.mostrada, 0.99),
                percentil(emisor.mostrada, 1));
    std::printf("Enter -> bytes leídos:  mediana %.2f ms  p99 %.2f ms  máximo %.2f ms\n",
                percentil(emisor.leida, 0.5), percentil(emisor.leida, 0.99),
                percentil(emisor.leida, 1));
    return 0;
}

// Stand-ins for contacts on line: they listen at their addresses and hold what connects.
int pares(quint16 puerto, const QStringList& direcciones) {
    for (const QString& d : direcciones) {
        auto* s = new QTcpServer(qApp);
        if (!s->listen(QHostAddress(d), puerto)) {
            std::fprintf(stderr, "no se pudo escuchar en %s:%u\n", qPrintable(d), puerto);
            return 1;
        }
    }
    decir("listo");
    return QApplication::exec();
}

int reposo(const QString& directorio, quint16 puerto, const QStringList& contactos) {
    QStringList nicks, direcciones;
    for (const QString& c : contactos) {
        nicks << c.section('=', 0, 0);
        direcciones << c.section('=', 1);
    }
    QProcess otros;
    lanzar(otros, QStringList{"pares", QString::number(puerto)} + direcciones);
    if (!esperarLinea(otros, "listo")) return 1;
    Cliente ana(directorio, kAna, puerto, nicks);
    if (!ana.entrar("ana", "ana12")) return 1;
    for (const QString& n : nicks)
        if (!ana.conectar(n) || !ana.charla(n)) return 1;
    decir("listo");
    return QApplication::exec();
}

int uso() {
    std::fprintf(stderr,
                 "uso: charla latencia DIRECTORIO PUERTO [LINEAS]\n"
                 "     charla reposo DIRECTORIO PUERTO NICK=IP...\n");
    return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    prepararAplicacion(app, "sock");
    app.setQuitOnLastWindowClosed(false);
    const QStringList a = app.arguments().mid(1);
    const QString orden = a.value(0);
    // The helper roles end with the process that started them, however it ends.
    if (orden == "receptor" || orden == "pares") prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (orden == "pares" && a.size() >= 3) return pares(a[1].toUShort(), a.mid(2));
    if (a.size() < 3) return uso();
    const quint16 puerto = a[2].toUShort();
    if (orden == "latencia") return latencia(a[1], puerto, a.size() > 3 ? a[3].toInt() : 1000);
    if (orden == "receptor") return receptor(a[1], puerto);
    if (orden == "reposo" && a.size() > 3) return reposo(a[1], puerto, a.mid(3));
    return uso();
}
