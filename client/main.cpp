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
    finfo.show();
    return app.exec();
}
