#include "bitacora.h"

#include <cstdio>
#include <ctime>

namespace bitacora {

namespace {

// One log line put together in place: a request's line costs no allocation.
class Linea {
public:
    void poner(QByteArrayView v) {
        const qsizetype n = qMin(v.size(), qsizetype(sizeof texto_) - largo_);
        std::copy_n(v.data(), n, texto_ + largo_);
        largo_ += n;
    }
    void poner(char c) { poner(QByteArrayView(&c, 1)); }
    // An address or a name: Latin-1 only, anything else shows as "?".
    void poner(QStringView v) {
        for (QChar c : v) poner(c.unicode() < 0x100 ? char(c.unicode()) : '?');
    }
    // `n` in decimal, at least `cifras` digits.
    void numero(qint64 n, int cifras = 1) {
        char d[24];
        int i = 0;
        do {
            d[i++] = char('0' + n % 10);
            n /= 10;
        } while (n > 0 || i < cifras);
        while (i > 0) poner(d[--i]);
    }
    // The time as 2026-03-05T10:04:59.123Z. The part up to the second is written once a
    // second per thread.
    void sello() {
        timespec t{};
        clock_gettime(CLOCK_REALTIME, &t);
        thread_local time_t segundo = -1;
        thread_local char hastaSegundo[20];
        if (t.tv_sec != segundo) {
            tm g{};
            gmtime_r(&t.tv_sec, &g);
            Linea l;
            l.numero(g.tm_year + 1900, 4);
            l.poner('-');
            l.numero(g.tm_mon + 1, 2);
            l.poner('-');
            l.numero(g.tm_mday, 2);
            l.poner('T');
            l.numero(g.tm_hour, 2);
            l.poner(':');
            l.numero(g.tm_min, 2);
            l.poner(':');
            l.numero(g.tm_sec, 2);
            std::copy_n(l.texto_, sizeof hastaSegundo, hastaSegundo);
            segundo = t.tv_sec;
        }
        poner(QByteArrayView(hastaSegundo, sizeof hastaSegundo - 1));
        poner('.');
        numero(t.tv_nsec / 1000000, 3);
        poner('Z');
    }
    // One call per line keeps the lines of several threads whole: stdio locks the stream.
    void escribir() {
        poner('\n');
        std::fwrite(texto_, 1, size_t(largo_), stderr);
    }
    const char* texto() const { return texto_; }
    qsizetype largo() const { return largo_; }

private:
    char texto_[400];
    qsizetype largo_ = 0;
};

}  // namespace

void peticion(const QString& origen, QByteArrayView metodo, QByteArrayView ruta, int estado,
              qint64 nanosegundos) {
    QByteArrayView camino = ruta;
    if (const qsizetype q = camino.indexOf('?'); q >= 0) camino = camino.first(q);
    Linea l;
    // A request cut short before its first line was whole has neither: "-" stands for them.
    const auto campo = [&l](QByteArrayView v, qsizetype largo) {
        l.poner(' ');
        l.poner(v.isEmpty() ? QByteArrayView("-") : v.first(qMin(v.size(), largo)));
    };
    l.sello();
    l.poner(' ');
    l.poner(QStringView(origen));
    campo(metodo, 16);
    campo(camino, 200);
    l.poner(' ');
    l.numero(estado);
    l.poner(' ');
    const qint64 micro = (nanosegundos + 500) / 1000;
    l.numero(micro / 1000);
    l.poner('.');
    l.numero(micro % 1000, 3);
    l.poner("ms");
    l.escribir();
}

void aviso(const QString& texto) {
    Linea l;
    l.sello();
    l.poner(' ');
    const QByteArray linea = QByteArray(l.texto(), l.largo()) + texto.toUtf8() + '\n';
    std::fwrite(linea.constData(), 1, size_t(linea.size()), stderr);
    vaciar();
}

void usarBuffer() {
    static char buffer[64 * 1024];
    std::setvbuf(stderr, buffer, _IOFBF, sizeof buffer);
}

void vaciar() { std::fflush(stderr); }

QString origen(const QHostAddress& a) {
    bool v4 = false;
    const quint32 ip = a.toIPv4Address(&v4);
    if (!v4) return a.toString();
    Linea l;
    for (int i = 3; i >= 0; --i) {
        l.numero((ip >> (8 * i)) & 0xff);
        if (i > 0) l.poner('.');
    }
    return QString::fromLatin1(l.texto(), l.largo());
}

}  // namespace bitacora
