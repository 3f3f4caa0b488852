#include <QApplication>

#include "aplicacion.h"
#include "finfo.h"
#include "power.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    prepararAplicacion(app, "sock");
    power::carpeta = QCoreApplication::applicationDirPath();
    power::ajustes = leerAjustes(power::carpeta);
    Finfo finfo;
    if (!finfo.Form_Load()) return 0;
    finfo.show();
    return app.exec();
}
