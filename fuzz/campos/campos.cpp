// The field splitters over any text: Separar into a table of any room, SepararPrimeraLinea,
// and Dividir into the program-wide `campos`.
//
// Input: the delimiter byte, a byte giving the room (0..31), then the text.

#include "campos.h"

#include "apoyo.h"
#include "power.h"

namespace {

// Slots a split must not write hold a mark no field can equal: fields never hold `sep`.
QStringList marcada(int room, QChar sep) {
    QStringList t = tabla(room);
    for (int i = 0; i <= room; ++i) t[i] = QString(sep) + QString::number(i);
    return t;
}

// What holds for one split of `cadEnt` into `t`, which held `antes`.
void comprobar(const QString& cadEnt, QChar sep, const QStringList& antes, const QStringList& t,
               int n) {
    const int room = int(antes.size()) - 1;
    CUMPLE(t.size() == antes.size());
    CUMPLE(n >= 0 && n <= room);
    CUMPLE(t[0] == antes[0]);
    for (int i = n + 1; i <= room; ++i) CUMPLE(t[i] == antes[i]);
    for (int i = 1; i <= n; ++i) CUMPLE(!t[i].contains(sep));
    // Joined again, the fields give back the start of the text.
    const QString hecho = cerrados(t, n, sep);
    CUMPLE(cadEnt.startsWith(hecho));
    // With room to spare, what is left holds no further closed field: no delimiter, or a
    // lone one in the last two positions.
    const QString resto = cadEnt.mid(hecho.size());
    if (n < room) CUMPLE(!resto.contains(sep) || resto.size() <= 1);
    // A text with a delimiter in it gives at least one field when there is room for one.
    if (room >= 1 && cadEnt.contains(sep)) CUMPLE(n >= 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
    if (largo < 2) return 0;
    const QChar sep = texto(datos, 1).at(0);
    const int room = datos[1] % 32;
    const QString cadEnt = texto(datos + 2, largo - 2);

    const QStringList antes = marcada(room, sep);
    QStringList t = antes;
    const int n = Separar(cadEnt, sep, t);
    comprobar(cadEnt, sep, antes, t, n);

    // The first line alone, the line feed and what follows it left out.
    const qsizetype lf = cadEnt.indexOf(QChar('\n'));
    const QString linea = lf < 0 ? cadEnt : cadEnt.left(lf);
    QStringList p = antes;
    const int np = SepararPrimeraLinea(cadEnt, sep, p);
    comprobar(linea, sep, antes, p, np);
    QStringList q = antes;
    CUMPLE(np == Separar(linea, sep, q) && p == q);

    // Dividir is Separar into `campos`, whose slots above the count keep earlier fields.
    power::campos = marcada(15, sep);
    const QStringList previos = power::campos;
    const int nd = power::Dividir(cadEnt, sep);
    comprobar(cadEnt, sep, previos, power::campos, nd);
    CUMPLE(power::campos.size() == 16);
    return 0;
}
