/*
 * Gives each program its name and a Spanish locale, and installs Qt's own base translations when
 * they load.
 */
#include "aplicacion.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void prepararAplicacion(QApplication& app, const char* nombre) {
    QLocale::setDefault(QLocale(QLocale::Spanish));
    app.setApplicationName(QString::fromLatin1(nombre));
    app.setApplicationDisplayName(QStringLiteral("Parlanza"));
    auto* qt = new QTranslator(&app);
    // When no qtbase catalogue loads, the translator stays uninstalled, still owned by the
    // application, and Qt's buttons keep their built-in text.
    if (qt->load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(qt);
}
