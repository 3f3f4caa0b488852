// A contact that floods the client: first megabytes of text at once, then short texts many
// times a second, all into an open chat window. Prints how long the flood takes to show, the
// longest the user interface stood still meanwhile (the largest gap between ticks of a 10 ms
// timer), and the client's memory afterwards.
//
//   cmake --build <build> --target inundacion && QT_QPA_PLATFORM=offscreen
//   <build>/bench/inundacion/inundacion [megabytes] [texts per second] [seconds]
//
// The peer is a plain socket in the same process, bound to 127.0.0.3; the client listens on
// 127.0.0.2.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>
#include <cstdio>

#include "aplicacion.h"
#include "cajasprueba.h"
#include "fchat.h"
#include "finfo.h"
#include "lista.h"
#include "power.h"
#include "servidorprueba.h"
#include "sock.h"

namespace {

long memoriaKb() {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:")) return l.mid(6).trimmed().split(' ')[0].toLong();
    return -1;
}

// The largest gap between ticks of a 10 ms timer since the last reset.
class Pulso {
public:
    Pulso() {
        QObject::connect(&timer_, &QTimer::timeout,
                         [this] { peor_ = qMax(peor_, reloj_.restart()); });
        timer_.start(10);
        reloj_.start();
    }
    qint64 tomar() {
        const qint64 p = qMax(peor_, reloj_.elapsed());
        peor_ = 0;
        reloj_.restart();
        return p;
    }

private:
    QTimer timer_;
    QElapsedTimer reloj_;
    qint64 peor_ = 0;
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    prepararAplicacion(app, "sock");
    const int megas = argc > 1 ? QByteArray(argv[1]).toInt() : 8;
    const int porSegundo = argc > 2 ? QByteArray(argv[2]).toInt() : 500;
    const int segundos = argc > 3 ? QByteArray(argv[3]).toInt() : 3;

    QTemporaryDir dir;
    power::carpeta = dir.path();
    ServidorPrueba directorio;
    directorio.responder("/cgi-bin/busip.pl", "127.0.0.3:ana");
    power::servidor = directorio.base();
    CajasPrueba cajas;
    Finfo finfo;
    if (!finfo.escucha->Listen(0, QHostAddress("127.0.0.2"))) return 1;
    lista::agregar(*finfo.Lista, "ana", "Ana", "ana@x.example", 1, true);

    QTcpSocket peer;
    peer.bind(QHostAddress("127.0.0.3"), 0);
    peer.connectToHost(QHostAddress("127.0.0.2"), finfo.escucha->puerto());
    if (!QTest::qWaitFor([&] { return !lista::tag(*lista::item(*finfo.Lista, 1)).isEmpty(); }))
        return 1;
    finfo.Lista->setCurrentItem(lista::item(*finfo.Lista, 1));
    finfo.ChatChat_Click();
    Fchat* chat = finfo.findChild<Fchat*>();
    const long antes = memoriaKb();

    Pulso pulso;
    QElapsedTimer reloj;
    reloj.start();
    const QByteArray mega(1 << 20, 'x');
    for (int i = 0; i < megas; ++i) peer.write(mega);
    peer.write("FIN");
    const bool llego = QTest::qWaitFor(
        [&] { return chat->txt1->document()->lastBlock().text().endsWith("FIN"); }, 120000);
    std::printf("%d MB at once: %s in %lld ms, longest stall %lld ms\n", megas,
                llego ? "shown" : "NOT shown", reloj.elapsed(), pulso.tomar());

    // Ten rounds a second would be too coarse; a 10 ms timer sends its share each round.
    int enviados = 0;
    QTimer envio;
    QObject::connect(&envio, &QTimer::timeout, [&] {
        for (int k = 0; k < qMax(1, porSegundo / 100); ++k)
            peer.write("texto " + QByteArray::number(++enviados));
    });
    reloj.restart();
    envio.start(10);
    QTest::qWait(segundos * 1000);
    envio.stop();
    const QString ultimo = "texto " + QString::number(enviados);
    const bool todos = QTest::qWaitFor(
        [&] { return chat->txt1->document()->lastBlock().text().endsWith(ultimo); }, 30000);
    std::printf("%d short texts in %d s (%d asked per second): %s, longest stall %lld ms\n",
                enviados, segundos, porSegundo, todos ? "all shown" : "NOT all shown",
                pulso.tomar());
    std::printf("memory: %ld kB before the flood, %ld kB after; transcript %d lines\n", antes,
                memoriaKb(), chat->txt1->document()->blockCount());
    return llego && todos ? 0 : 1;
}
