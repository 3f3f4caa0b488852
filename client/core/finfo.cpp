/*
 * Builds the main window's widgets, menus, tray icon and sockets, and routes its window events to
 * handlers kept in the other Finfo files. The constructor lays everything out, then starts the 50
 * ms timer whose ticks run tiempo_Timer. An event filter on the list's viewport and on Image1
 * turns mouse releases into a queued Lista_MouseUp, and double clicks into Image1_DblClick.
 * Window-state changes go to Form_Resize, activation to Form_Activate, and closing the window runs
 * ArcSal_Click.
 */
#include "finfo.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidget>

#include "bandeja.h"
#include "consulta.h"
#include "etiqueta.h"
#include "rotulo.h"
#include "sock.h"
#include "sonido.h"

namespace {

// The window was laid out in twips; 15 twips make a pixel at 96 dots per inch.
QRect twips(int izquierda, int arriba, int ancho, int alto) {
    // Integer division truncates: twips(120, 240, 6000, 255) gives QRect(8, 16, 400, 17).
    return QRect(izquierda / 15, arriba / 15, ancho / 15, alto / 15);
}

const QColor kNaranjaClaro(255, 192, 128);

}  // namespace

Finfo::Finfo(QWidget* parent) : QWidget(parent) {
    // construir runs before the timer starts, so the first tick finds every widget in place.
    construir();
    tiempo.setInterval(50);
    connect(&tiempo, &QTimer::timeout, this, &Finfo::tiempo_Timer);
    tiempo.start();
}

Finfo::~Finfo() = default;

void Finfo::construir() {
    setObjectName("Finfo");
    setWindowTitle(QStringLiteral("Parlanza"));
    setWindowIcon(QIcon(QStringLiteral(":/iconos/sock.png")));
    setFixedSize(431, 364);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto* barra = new QFrame(this);  // Shape1
    // The orange band sits at 0,16 and is 433 by 17 pixels, under the first caption.
    barra->setGeometry(twips(0, 240, 6495, 255));
    barra->setAutoFillBackground(true);
    QPalette pb = barra->palette();
    pb.setColor(QPalette::Window, kNaranjaClaro);
    barra->setPalette(pb);
    etiqueta(this, QStringLiteral("Descubra nuestra concepción del Web"),
             twips(120, 240, 6000, 255), palette().color(QPalette::HighlightedText));
    etiqueta(this, QStringLiteral("Quorvex"), twips(1680, 600, 1800, 360), kNaranjaClaro, 13.5);
    // Kept inside the window's right edge: in bold it is wider than its place on the grid.
    etiqueta(this, QStringLiteral("Soluciones creativas en el web"), QRect(208, 48, 216, 17),
             kNaranjaClaro)
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Both lines take the band's palette and so share its orange.
    for (const QRect& r : {QRect(104, 80, 328, 2), QRect(8, 152, 432, 2)}) {  // Line1, Line2
        auto* linea = new QFrame(this);
        linea->setGeometry(r);
        linea->setAutoFillBackground(true);
        linea->setPalette(pb);
    }

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(twips(0, 720, 1500, 1545));
    // The picture is scaled to the label's 100 by 103 pixels, keeping its proportions.
    Image1->setPixmap(QPixmap(QStringLiteral(":/cabecera.png"))
                          .scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    Image1->setToolTip(QStringLiteral("DobleClick aquí"));
    // The filter below catches the double click on it.
    Image1->installEventFilter(this);

    frame = new QFrame(this);
    frame->setGeometry(twips(1560, 1320, 4935, 855));
    // These coordinates are the frame's own, not the window's.
    publicidad = etiqueta<Rotulo>(frame, QStringLiteral("Soluciones creativas en el web"),
                                  twips(120, 840, 4695, 615), kNaranjaClaro);
    publicidad->setObjectName("publicidad");
    publicidad->setWordWrap(true);

    quorvex = etiqueta<Rotulo>(this, QString(), twips(0, 0, 7995, 195), QColor(0, 0, 192));
    quorvex->setObjectName("quorvex");

    Lista = new QTreeWidget(this);
    Lista->setObjectName("Lista");
    Lista->setGeometry(8, 160, 415, 161);
    Lista->setHeaderLabels({QStringLiteral("Buu"), QStringLiteral("Completo"),
                            QStringLiteral("email"), QStringLiteral("ip")});
    Lista->setRootIsDecorated(false);
    Lista->setIconSize(QSize(32, 32));
    // Nick, name and e-mail get room to be read; the address takes what is left.
    for (const auto& [columna, ancho] : {std::pair{0, 88}, {1, 96}, {2, 118}, {3, 90}})
        Lista->setColumnWidth(columna, ancho);
    Lista->setUniformRowHeights(true);  // one height for every row keeps a long list quick
    // Without a context menu, right clicks reach Lista_MouseUp only through the filter.
    Lista->setContextMenuPolicy(Qt::NoContextMenu);
    // The filter sits on the viewport, where the mouse events over the rows arrive.
    Lista->viewport()->installEventFilter(this);
    connect(Lista, &QTreeWidget::itemDoubleClicked, this, [this] { Lista_DblClick(); });

    say = etiqueta(this, QString(), twips(120, 4920, 6135, 255), kNaranjaClaro);
    say->setObjectName("say");

    Chat = new QMenu(QStringLiteral("Chat"), this);
    ArcEmail = Chat->addAction(QStringLiteral("&Email"), this, &Finfo::ArcEmail_Click);
    ChatMes = Chat->addAction(QStringLiteral("&Mensaje"), this, &Finfo::ChatMes_Click);
    Chatpostal = Chat->addAction(QStringLiteral("&Minipostal"), this, &Finfo::Chatpostal_Click);
    ChatChat = Chat->addAction(QStringLiteral("&Chat"), this, &Finfo::ChatChat_Click);
    ChatConect = Chat->addAction(QStringLiteral("&Conectar"), this, &Finfo::ChatConect_Click);
    Chat->addSeparator();
    AddContacto =
        Chat->addAction(QStringLiteral("&Adicionar Contacto"), this, &Finfo::AddContacto_Click);
    Delcontacto =
        Chat->addAction(QStringLiteral("&Eliminar Contacto"), this, &Finfo::Delcontacto_Click);

    Arch = new QMenu(QStringLiteral("Archivo"), this);
    ArcRes = Arch->addAction(QStringLiteral("&Restaurar"), this, &Finfo::ArcRes_Click);
    ArcSal = Arch->addAction(QStringLiteral("&Salir"), this, &Finfo::ArcSal_Click);

    // fig[0] is the resting tray icon; pasoNotificacion cycles fig[0] to fig[2] for a call and
    // fig[3] to fig[5] for a message.
    for (int i = 0; i < 6; ++i) fig[i] = QIcon(QStringLiteral(":/bandeja/%1.png").arg(i));

    bandeja = new Bandeja(this);
    connect(bandeja, &Bandeja::activado, this, &Finfo::bandeja_Activated);
    sonidos = new Sonido(this);

    perl = new Consulta(this);
    // escucha stands for socket 0, and each of its connection requests goes to
    // ws_ConnectionRequest.
    escucha = new Escucha(this);
    connect(escucha, &Escucha::ConnectionRequest, this, &Finfo::ws_ConnectionRequest);
}

bool Finfo::eventFilter(QObject* objeto, QEvent* evento) {
    // The release is not consumed, so the list still handles the click itself.
    if (objeto == Lista->viewport() && evento->type() == QEvent::MouseButtonRelease) {
        auto* m = static_cast<QMouseEvent*>(evento);
        // Let the list select the row under the pointer first: the menu follows it.
        QMetaObject::invokeMethod(
            this,
            [this, b = m->button(), p = m->globalPosition().toPoint()] { Lista_MouseUp(b, p); },
            Qt::QueuedConnection);
    } else if (objeto == Image1 && evento->type() == QEvent::MouseButtonDblClick) {
        // The double click is consumed, so the label itself never receives it.
        Image1_DblClick();
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

void Finfo::changeEvent(QEvent* evento) {
    // Both checks run on every event. Form_Activate returns at once after its first run, so later
    // activations do nothing there.
    if (evento->type() == QEvent::WindowStateChange) Form_Resize();
    if (evento->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
    QWidget::changeEvent(evento);
}

// Closing the main window ends the program as "&Salir" does.
void Finfo::closeEvent(QCloseEvent* evento) {
    // The event is accepted before ArcSal_Click, which takes the tray icon away when present and
    // quits the application.
    evento->accept();
    ArcSal_Click();
}
