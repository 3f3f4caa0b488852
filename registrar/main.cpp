/*
 * Starts the application and shows the registration window for the folder holding the executable,
 * returning when the event loop ends.
 */
#include <QApplication>

#include "aplicacion.h"
#include "fregistrar.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    prepararAplicacion(app, "registrar");
    Fregistrar ventana(QCoreApplication::applicationDirPath());
    ventana.show();
    return app.exec();
}
