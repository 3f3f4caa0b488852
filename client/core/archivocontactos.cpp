/*
 * Reads and writes the contact file of a given folder, opening it afresh by path on each call and
 * passing its bytes through codepage. Lines are split on CR LF, CR or LF. Lookup and removal
 * compare the first ":" field of each line. Adding appends at the end, and removal rewrites the
 * whole file through a temporary copy.
 */
#include "archivocontactos.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cstdio>
#include <unistd.h>

#include "campos.h"
#include "codepage.h"

namespace contactos {

namespace {
QString ruta(const QString& carpeta) { return QDir(carpeta).filePath(kArchivo); }

QString primerCampo(const QString& linea) {
    QStringList c = tabla(15);
    // A line from which Separar returns no field gives an empty nick.
    return Separar(linea, ':', c) >= 1 ? c[1] : QString();
}
}  // namespace

QStringList leerLineas(const QString& carpeta) {
    QFile f(ruta(carpeta));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QString texto = codepage::decodificar(f.readAll());
    // CR LF, a lone CR or a lone LF each end a line; no empty line stands between CR and LF.
    QStringList lineas = texto.split(QRegularExpression("\r\n|\r|\n"));
    // A file ending in CR LF splits into a last empty string, which is dropped. For example,
    // "a:b:c:\r\n" gives ["a:b:c:", ""]. Empty lines inside the file are kept.
    if (!lineas.isEmpty() && lineas.last().isEmpty()) lineas.removeLast();
    return lineas;
}

bool agregar(const QString& carpeta, const QString& nick, const QString& nombres,
             const QString& email) {
    QFile f(ruta(carpeta));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    // Values are joined as given. A ":" or line break inside one would shift the fields when the
    // line is read back, which valoresValidos tests for.
    const QByteArray linea = codepage::codificar(nick + ':' + nombres + ':' + email + ":\r\n");
    // Only a complete write of the line counts as success.
    return f.write(linea) == linea.size();
}

bool contiene(const QString& carpeta, const QString& nick) {
    for (const QString& l : leerLineas(carpeta))
        if (primerCampo(l) == nick) return true;
    return false;
}

bool quitar(const QString& carpeta, const QString& nick) {
    if (!QFile::exists(ruta(carpeta))) return true;
    QFile origen(ruta(carpeta));
    if (!origen.open(QIODevice::ReadOnly)) return false;
    const QString texto = codepage::decodificar(origen.readAll());
    origen.close();
    QByteArray copia;
    // Empty lines are skipped here, so the rewrite also drops blank lines, and every kept line
    // ends in CR LF.
    for (const QString& l : texto.split(QRegularExpression("\r\n|\r|\n"), Qt::SkipEmptyParts))
        if (primerCampo(l) != nick) copia += codepage::codificar(l + "\r\n");
    // The copy goes to tmp.000, fully written and closed, before it is renamed over the
    // contact file in one step; until then the old file is whole.
    const QString temporal = QDir(carpeta).filePath(kTemporal);
    QFile destino(temporal);
    if (!destino.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // flush hands Qt's buffer to the descriptor, and fsync puts it on disk before the rename.
    const bool escrito = destino.write(copia) == copia.size() && destino.flush() &&
                         ::fsync(destino.handle()) == 0;
    destino.close();
    if (!escrito || ::rename(QFile::encodeName(temporal).constData(),
                             QFile::encodeName(ruta(carpeta)).constData()) != 0) {
        QFile::remove(temporal);
        return false;
    }
    return true;
}

bool valoresValidos(const QString& nick, const QString& nombres, const QString& email) {
    // Empty values pass; a value such as "a:b" fails.
    for (const QString& v : {nick, nombres, email})
        if (v.contains(':') || v.contains('\r') || v.contains('\n')) return false;
    return true;
}

}  // namespace contactos
