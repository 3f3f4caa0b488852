#include <QCoreApplication>

#include "ordenes.h"

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    return ordenes::ejecutar(app.arguments().mid(1));
}
