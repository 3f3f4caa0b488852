/*
 * The functions over the shared state: splitting into `campos` and `datos`, building paths in the
 * program's folder, and putting every variable back to its first value.
 */
#include "power.h"

#include <QDir>

#include "campos.h"

namespace power {

int Dividir(const QString& texto, QChar delim) { return Separar(texto, delim, campos); }

int Separa2(const QString& cadEnt, QChar sep) {
    datos = tabla(15);
    return SepararPrimeraLinea(cadEnt, sep, datos);
}

QString archivo(const QString& nombre) { return QDir(carpeta).filePath(nombre); }

void reiniciar() {
    servidor.clear();
    sonido.clear();
    arrancando = 0;
    avisos = QStringList(11);
    campos = QStringList(16);
    datos = QStringList(16);
    miemail.clear();
    minick.clear();
    mizona.clear();
    entrante.clear();
    chattag = 0;
    alerta = 3;
    postal.clear();
    // These values match the initial values in power.h, so a reset start sees what a fresh process
    // sees.
    ajustes = Ajustes{};
}

}  // namespace power
