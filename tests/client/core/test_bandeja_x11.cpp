#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QTreeWidget>
#include <QtTest>
#include <csignal>

#include "bandeja.h"
#include "cajasprueba.h"
#include "finfo.h"
#include "lista.h"
#include "power.h"
#include "servidorprueba.h"

// The tray under a real X server: Xvfb with the trayer tray host on a free display, both
// started before the application connects and stopped when the test ends. They also die
// with this process if it is killed or crashes, so no run leaves them behind.
namespace {

pid_t lanzar(const char* programa, const QList<QByteArray>& args, int fdAbierto = -1) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    for (int fd = 3; fd < 256; ++fd)
        if (fd != fdAbierto) close(fd);
    std::vector<char*> argv{const_cast<char*>(programa)};
    for (const QByteArray& a : args) argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);
    execvp(programa, argv.data());
    _exit(127);
}

void parar(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 50 && waitpid(pid, nullptr, WNOHANG) == 0; ++i) usleep(100 * 1000);
    if (waitpid(pid, nullptr, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    pid = -1;
}

class PantallaX {
public:
    ~PantallaX() {
        parar(trayer_);
        parar(xvfb_);
    }

    // Starts both; the display name goes to DISPLAY. False with the reason in `error`.
    bool arrancar(QString& error) {
        int tubo[2];
        if (pipe(tubo) != 0) return false;
        // Xvfb picks a free display itself and writes its number once it accepts clients.
        xvfb_ = lanzar("Xvfb",
                       {"-displayfd", QByteArray::number(tubo[1]), "-screen", "0", "800x600x24",
                        "-nolisten", "tcp"},
                       tubo[1]);
        close(tubo[1]);
        QByteArray numero;
        pollfd p{tubo[0], POLLIN, 0};
        char c;
        while (poll(&p, 1, 20000) > 0 && read(tubo[0], &c, 1) == 1 && c != '\n') numero += c;
        close(tubo[0]);
        if (numero.isEmpty()) {
            error = "Xvfb no arrancó (paquete xvfb)";
            return false;
        }
        qputenv("DISPLAY", ":" + numero);
        trayer_ = lanzar("trayer",
                         {"--edge", "top", "--align", "right", "--widthtype", "request", "--height",
                          "32", "--SetDockType", "false", "--SetPartialStrut", "false"});
        return true;
    }

private:
    pid_t xvfb_ = -1;
    pid_t trayer_ = -1;
};

// Qt keeps the tray icon in a top-level window of its own.
WId ventanaDelIcono() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QSystemTrayIconSys")) return w->winId();
    return 0;
}

// Whether the window's parent is no longer the root window, i.e. the tray embedded it.
bool enLaBandeja(WId ventana) {
    QProcess p;
    p.start("xwininfo", {"-tree", "-id", QString::number(ventana)});
    if (!p.waitForFinished(10000)) return false;
    QString raiz, padre;
    for (const QString& l : QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n')) {
        if (l.contains("Root window id:")) raiz = l.simplified().section(' ', 3, 3);
        if (l.contains("Parent window id:")) padre = l.simplified().section(' ', 3, 3);
    }
    return !padre.isEmpty() && padre != raiz && padre != "0x0";
}

int colores(const QImage& imagen) {
    QSet<QRgb> vistos;
    for (int y = 0; y < imagen.height(); ++y)
        for (int x = 0; x < imagen.width(); ++x) vistos << imagen.pixel(x, y);
    return vistos.size();
}

QString artefacto(const QString& nombre) {
    const QString carpeta = QCoreApplication::applicationDirPath() + "/artefactos";
    QDir().mkpath(carpeta);
    return carpeta + '/' + nombre;
}

}  // namespace

class TestBandejaX11 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void minimizarYVolver();
};

void TestBandejaX11::initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    QTRY_VERIFY2_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(),
                              "trayer no ofrece la bandeja (paquete trayer)", 20000);
}

void TestBandejaX11::minimizarYVolver() {
    power::reiniciar();
    CajasPrueba cajas;
    ServidorPrueba servidor;
    servidor.responder("/cgi-bin/publicidad.pl",
                       "Autos usados a buen precio\nCursos de cocina\nViajes a la playa\n");
    servidor.responder("/cgi-bin/quorvex.pl",
                       "todos:Feria del libro este s\xe1"
                       "bado en el parque:");
    power::servidor = servidor.base();

    Finfo finfo;
    lista::agregar(*finfo.Lista, "ana", "Ana Ruiz", "ana@x.example", 1, false);
    lista::agregar(*finfo.Lista, "pepe", "Pepe Perez", "pepe@x.example", 2, true);
    finfo.cmdpubli_Click();
    finfo.cmdquorvex_Click();
    finfo.move(20, 60);
    finfo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&finfo));

    // Both tickers under way, the advertising line half-way up its frame.
    finfo.arribaPubli = promociones::kArriba;
    QTRY_VERIFY(finfo.publicidad->text() != "Soluciones creativas en el web");
    QTRY_VERIFY_WITH_TIMEOUT(finfo.publicidad->y() < 20, 10000);
    QVERIFY(finfo.quorvex->x() < 0);
    const QString captura = artefacto("finfo_tickers.png");
    QVERIFY(finfo.screen()->grabWindow(finfo.winId()).save(captura));
    qInfo("Captura de la ventana principal: %s", qPrintable(captura));

    finfo.showMinimized();
    QTRY_VERIFY(!finfo.isVisible());
    QVERIFY(finfo.bandeja->presente());
    QVERIFY(cajas.avisos.isEmpty());
    // The icon's own window has been taken into the tray host's panel.
    const WId icono = ventanaDelIcono();
    QVERIFY(icono);
    QTRY_VERIFY_WITH_TIMEOUT(enLaBandeja(icono), 10000);
    // The tray's corner, once the icon has painted itself there.
    QImage esquina;
    QTRY_VERIFY_WITH_TIMEOUT(
        colores(esquina = finfo.screen()->grabWindow(0, 700, 0, 100, 40).toImage()) > 2, 10000);
    esquina.save(artefacto("bandeja.png"));

    const int r =
        QProcess::execute("xdotool", {"mousemove", "--window", QString::number(icono), "8", "8",
                                      "click", "--repeat", "2", "--delay", "80", "1"});
    QCOMPARE(r, 0);
    QTRY_VERIFY_WITH_TIMEOUT(finfo.isVisible(), 10000);
    QVERIFY(!(finfo.windowState() & Qt::WindowMinimized));
    QVERIFY(!finfo.bandeja->presente());
    QVERIFY(cajas.avisos.isEmpty());
}

int main(int argc, char* argv[]) {
    PantallaX pantalla;
    QString error;
    if (!pantalla.arrancar(error)) {
        fprintf(stderr, "FAIL: %s\n", qPrintable(error));
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TestBandejaX11 prueba;
    return QTest::qExec(&prueba, argc, argv);
}

#include "test_bandeja_x11.moc"
