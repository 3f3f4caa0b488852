#include "campos.h"

int Separar(const QString& cadEnt, QChar sep, QStringList& ctodos) {
    const qsizetype room = ctodos.size() - 1;
    const qsizetype largo = cadEnt.size();
    qsizetype inicio = 0;
    int n = 0;
    // The length test comes after a field is taken, so the first field is always tried and
    // a delimiter in either of the last two positions ends the loop.
    do {
        const qsizetype p = cadEnt.indexOf(sep, inicio);
        if (p < 0 || n >= room) break;
        ++n;
        ctodos[n] = cadEnt.mid(inicio, p - inicio);
        inicio = p + 1;
    } while (inicio < largo - 1);
    return n;
}

int SepararPrimeraLinea(const QString& cadEnt, QChar sep, QStringList& ctodos) {
    const qsizetype lf = cadEnt.indexOf(QChar('\n'));
    return Separar(lf < 0 ? cadEnt : cadEnt.left(lf), sep, ctodos);
}

QStringList tabla(int room) { return QStringList(room + 1); }
