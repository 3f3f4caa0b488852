#include <QCoreApplication>

#include "ordenes.h"

int main(int argc, char* argv[]) {
    // Qt's own event loop rather than GLib's: GLib wakes its loop through a pipe every time a
    // socket is watched or unwatched, a few times per request, and the server has no use for
    // anything GLib offers.
    qputenv("QT_NO_GLIB", "1");
    QCoreApplication app(argc, argv);
    return ordenes::ejecutar(app.arguments().mid(1));
}
