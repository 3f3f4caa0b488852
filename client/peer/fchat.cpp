#include "fchat.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTreeWidget>

#include "cajas.h"
#include "finfo.h"
#include "lista.h"
#include "power.h"
#include "promociones.h"
#include "rotulo.h"
#include "sock.h"

namespace {

// Enough lines to scroll back through a long talk; a peer that floods the window only
// pushes the oldest lines out.
constexpr int kLineasGuardadas = 1000;
// Laying out one very long line takes the box seconds, so a longer run of text without a
// line break is shown as several lines of this length.
constexpr int kLargoLinea = 100;
// More than the box keeps would be pushed out at once: only this tail can be seen.
constexpr qsizetype kCabe = qsizetype(kLineasGuardadas) * kLargoLinea;

QPlainTextEdit* caja(QWidget* padre, const char* nombre, const QRect& donde) {
    auto* t = new QPlainTextEdit(padre);
    t->setObjectName(nombre);
    t->setGeometry(donde);
    t->setReadOnly(true);
    t->setMaximumBlockCount(kLineasGuardadas);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return t;
}

void agregarLinea(QPlainTextEdit& t, QString texto) {
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (texto.size() > kCabe) texto = texto.right(kCabe);
    QString partido;
    partido.reserve(texto.size() + texto.size() / kLargoLinea);
    qsizetype corrido = 0;
    for (const QChar c : texto) {
        if (c == '\n') {
            corrido = 0;
        } else if (corrido++ == kLargoLinea) {
            partido += '\n';
            corrido = 1;
        }
        partido += c;
    }
    t.appendPlainText(partido);
    t.moveCursor(QTextCursor::End);
    t.ensureCursorVisible();
}

}  // namespace

Fchat::Fchat(Finfo& finfo, int tag, const QString& nick)
    : QWidget(&finfo, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      finfo_(finfo),
      tag_(tag),
      sock_(finfo.socket(tag)) {
    setObjectName("Fchat");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(nick);
    setFixedSize(312, 262);

    quorvex = new Rotulo(this);
    quorvex->setObjectName("quorvex");
    quorvex->setTextFormat(Qt::PlainText);
    QFont negrita = quorvex->font();
    negrita.setBold(true);
    quorvex->setFont(negrita);
    quorvex->move(0, 0);
    ticker_ = std::make_unique<TickerChat>(*quorvex, *finfo.quorvex);

    txt0 = caja(this, "txt0", QRect(0, 16, 312, 107));
    txt1 = caja(this, "txt1", QRect(0, 128, 312, 107));
    QPalette p = txt1->palette();
    p.setColor(QPalette::Text, p.color(QPalette::Active, QPalette::Highlight));
    txt1->setPalette(p);

    txt2 = new QLineEdit(this);
    txt2->setObjectName("txt2");
    txt2->setGeometry(0, 240, 312, 20);
    // The peer takes "<p>" for a postcard offer, so a chat line never holds "<" or ">".
    txt2->setValidator(new QRegularExpressionValidator(QRegularExpression("[^<>]*"), txt2));
    connect(txt2, &QLineEdit::returnPressed, this, &Fchat::enviar);
    // The transcripts take the focus only when clicked, so a new window opens ready to type.
    txt0->setFocusPolicy(Qt::ClickFocus);
    txt1->setFocusPolicy(Qt::ClickFocus);

    Timer1.setInterval(50);
    connect(&Timer1, &QTimer::timeout, this, &Fchat::Timer1_Timer);
    Timer1.start();
}

bool Fchat::tomarEntrante() {
    if (power::entrante.isEmpty()) return true;
    const qsizetype dos = power::entrante.indexOf(':');
    if (power::entrante.left(dos) != windowTitle()) return false;
    // Each text is a line of its own.
    QString& p = pendiente_ ? * pendiente_ += '\n' : pendiente_.emplace();
    p += QStringView(power::entrante).mid(dos + 1);
    if (p.size() > kCabe) p = p.right(kCabe);
    txt2->setFocus();
    power::entrante.clear();
    return true;
}

void Fchat::mostrarPendiente() {
    if (!pendiente_) return;
    agregarLinea(*txt1, *pendiente_);
    pendiente_.reset();
}

void Fchat::Timer1_Timer() {
    const QDateTime ahora = promociones::ahora();
    ticker_->preparar(ahora);
    const bool seguir = tomarEntrante();
    mostrarPendiente();
    // A line for another window stays for it, and this window's ticker waits a tick.
    if (!seguir) return;
    ticker_->mover(ahora);
}

bool Fchat::enLinea() const {
    Sock* s = finfo_.socket(tag_);
    if (!s || s != sock_ || s->State() != Sock::kConectado) return false;
    const QTreeWidgetItem* it = lista::item(*finfo_.Lista, finfo_.Buscatag(tag_));
    return it && it->text(0) == windowTitle();
}

void Fchat::enviar() {
    const QString texto = txt2->text();
    if (enLinea() && sock_->SendData(texto)) {
        agregarLinea(*txt0, texto);
        txt2->clear();
        return;
    }
    txt2->setEnabled(false);
    // Our socket is released here unless another path already did, or the index now
    // belongs to someone else's connection.
    if (sock_ && finfo_.socket(tag_) == sock_) finfo_.perdida(tag_);
    cajas().aviso(QStringLiteral("Se perdió la conexión"));
}
