#include <QApplication>

#include "aplicacion.h"
#include "finfo.h"
#include "power.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    prepararAplicacion(app, "sock");
    // The main window hides itself during start-up and in the tray; the splash or a chat
    // window closing then must not end the program. It ends by "&Salir" or its close box.
    app.setQuitOnLastWindowClosed(false);
    power::carpeta = QCoreApplication::applicationDirPath();
    power::ajustes = leerAjustes(power::carpeta);
    Finfo finfo;
    if (!finfo.Form_Load()) return 0;
    // The start-up sequence hides the main window first thing and shows it at its end. Shown
    // here, the window would be mapped, withdrawn and mapped again within milliseconds, and
    // a window manager may lose the last map: the window stays unmapped while Qt counts it as
    // shown, and the user is left without a main window. The sequence shows it once instead.
    finfo.Form_Activate();
    return app.exec();
}
