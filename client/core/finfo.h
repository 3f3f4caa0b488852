#pragma once

#include <QDateTime>
#include <QIcon>
#include <QMap>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include "promociones.h"

class QFrame;
class QLabel;
class QMenu;
class QAction;
class QTreeWidget;
class QTreeWidgetItem;
class Consulta;
class Escucha;
class Sock;
class Bandeja;
class Sonido;

// The client's main window: promotional header, the two tickers, the contact list `Lista`
// and the status line `say`. It owns the peer sockets `ws` (0 listens, the others carry one
// contact each), its directory exchange `perl`, the tray icon and the 50 ms timer `tiempo`.
// Its handlers live in several files, one per concern (start-up, presence, peer link,
// menus, tray, promotions).
class Finfo : public QWidget {
    Q_OBJECT
public:
    explicit Finfo(QWidget* parent = nullptr);
    ~Finfo() override;

    // --- start-up (finfo_arranque.cpp) ---
    // Steps 1-8: login, listen, read the record and the contact list. False: end the program.
    bool Form_Load();
    // Steps 9-16 on the first activation while `arrancando` is 1; nothing afterwards.
    void Form_Activate();
    void cargarContactos();

    // --- presence and lookups (client/directory/presencia.cpp) ---
    void cmdlogin_Click();  // announce the own address
    void ok_Click();        // check every contact
    int buscanick(const QString& nick);
    QString llaman(const QString& ip);
    QString quienes(const QString& nick);

    // --- socket pool and peer link (client/peer/finfo_red.cpp) ---
    int NuevoSock() const;
    int Buscatag(int ntag) const;
    int Encuentra(const QString& cnick) const;
    Sock* socket(int n) const;  // nullptr when element n is not loaded
    Sock& cargarSock(int n);     // loads element n
    void descargarSock(int n);   // closes and unloads element n
    // The lost-connection steps for socket n: close, unload, dim its contact, empty the tag.
    void perdida(int n);
    void ws_ConnectionRequest(int requestID);
    void ws_DataArrival(int index);
    void ChatConect_Click();
    void ChatMes_Click();
    void ChatChat_Click();

    // --- windows opened from the main window (finfo_ventanas.cpp) ---
    void Image1_DblClick();
    void ArcEmail_Click();
    void Chatpostal_Click();
    void AddContacto_Click();
    // Shows the postcard viewer for `postal`, replacing one that is open.
    void mostrarPostal();

    // --- main window menus (finfo_menu.cpp) ---
    void Lista_MouseUp(Qt::MouseButton boton, const QPoint& donde);
    void Lista_DblClick();
    void Delcontacto_Click();
    // Which entries the contact menu shows for the selected contact (for the menu and tests).
    QStringList entradasMenu() const;

    // --- tray and notifications (finfo_bandeja.cpp) ---
    void PonerIcono();
    void QuitarIcono();
    void ArcRes_Click();
    void ArcSal_Click();
    void bandeja_Activated(QSystemTrayIcon::ActivationReason razon);
    void pasoNotificacion();

    // --- advertising and bulletin (finfo_publi.cpp) ---
    void cmdpubli_Click();
    void cmdquorvex_Click();
    void pasoTickers();
    void tiempo_Timer();

    // Controls and state that other windows and tests reach.
    QTreeWidget* Lista = nullptr;
    QLabel* say = nullptr;
    QLabel* publicidad = nullptr;
    QLabel* quorvex = nullptr;
    QFrame* frame = nullptr;
    QLabel* Image1 = nullptr;
    QMenu* Chat = nullptr;
    QMenu* Arch = nullptr;
    QAction* ArcEmail = nullptr;
    QAction* ChatMes = nullptr;
    QAction* Chatpostal = nullptr;
    QAction* ChatChat = nullptr;
    QAction* ChatConect = nullptr;
    QAction* AddContacto = nullptr;
    QAction* Delcontacto = nullptr;
    QAction* ArcRes = nullptr;
    QAction* ArcSal = nullptr;
    QIcon fig[6];
    Consulta* perl = nullptr;
    Escucha* escucha = nullptr;  // ws(0)
    QTimer tiempo;
    QDateTime ultimapubli;
    QPointer<QWidget> intro;  // the splash window while start-up runs
    Bandeja* bandeja = nullptr;
    Sonido* sonidos = nullptr;
    int cuadro = 0;
    int arribaPubli = promociones::kAbajo;  // top of `publicidad` in its frame, in twips
    bool bandejaFallida = false;  // "Unable to add icon..." has been shown
    bool cambioFallido = false;   // the last change of the tray icon failed and was shown

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void changeEvent(QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void showEvent(QShowEvent* evento) override;  // finfo_arranque.cpp

private:
    void construir();
    void Form_Resize();  // finfo_bandeja.cpp
    QMap<int, Sock*> ws_;  // peer sockets, index >= 1
    bool activado_ = false;  // the start-up sequence of Form_Activate has begun
};
