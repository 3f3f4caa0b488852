#include "configuracion.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include "codepage.h"

bool escribirConfiguracion(const QString& carpeta, const QStringList& registro, bool crlf) {
    QString linea;
    // A line break inside a field, which only a faulty or hostile directory could send,
    // would cut the record short for every reader: it goes in as a space.
    for (int i = 0; i < 6; ++i)
        linea += QString(registro.value(i)).replace('\r', ' ').replace('\n', ' ') + ':';
    if (crlf) linea += QStringLiteral("\r\n");
    QSaveFile f(QDir(carpeta).filePath(kArchivoConfiguracion));
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(codepage::codificar(linea));
    return f.commit();
}

std::optional<QString> leerConfiguracion(const QString& carpeta) {
    QFile f(QDir(carpeta).filePath(kArchivoConfiguracion));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    QString texto = codepage::decodificar(f.readAll());
    const qsizetype fin = texto.indexOf(QRegularExpression("[\r\n]"));
    return fin < 0 ? texto : texto.left(fin);
}

bool valorDeRegistroValido(const QString& valor) {
    return !valor.contains(':') && !valor.contains('^') && !valor.contains('\r') &&
           !valor.contains('\n');
}
