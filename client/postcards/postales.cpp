/*
 * Parses the directory's postcard list and a peer's offer, and builds picture addresses from
 * postcard names.
 */
#include "postales.h"

#include "campos.h"

QList<GrupoPostal> leerPostales(const QString& respuesta) {
    // Tables as large as the text can fill: no group and no postcard is left out.
    QStringList grupos = tabla(int(respuesta.count('-')));
    const int n = Separar(respuesta, '-', grupos);
    QList<GrupoPostal> lista;
    for (int i = 1; i <= n; ++i) {
        QString grupo = grupos[i];
        // A missing closing ":" is added so "risa:r1" and "risa:r1:" split the same way.
        if (!grupo.endsWith(':')) grupo += ':';
        QStringList nombres = tabla(int(grupo.count(':')));
        const int m = Separar(grupo, ':', nombres);
        // Replies may put each group on a line of its own.
        GrupoPostal g{nombres[1].trimmed(), {}};
        if (g.nombre.isEmpty()) continue;
        for (int j = 2; j <= m; ++j) {
            const QString postal = nombres[j].trimmed();
            if (!postal.isEmpty()) g.postales << postal;
        }
        lista << g;
    }
    return lista;
}

std::optional<QString> ofertaPostal(const QString& texto) {
    if (!texto.contains(QStringLiteral("<p>"))) return std::nullopt;
    // The payload starts after the first ">" anywhere in the text: "x<p>a1:hola" gives "a1:hola".
    return texto.mid(texto.indexOf('>') + 1);
}

Postal leerPostal(const QString& payload) {
    const qsizetype k = payload.indexOf(':');
    // "hola" with no ":" gives an empty name and the whole payload as text.
    if (k < 0) return {QString(), payload};
    return {payload.left(k), payload.mid(k + 1)};
}

QUrl direccionPostal(const QString& servidor, const QString& nombre, bool vistaPrevia) {
    // Percent-encoding turns a "/" in the name into "%2F". The preview of "a1" gives servidor +
    // "/parlanza/pa1.gif".
    const QString archivo = QString::fromLatin1(QUrl::toPercentEncoding(nombre));
    return QUrl(servidor + "/parlanza/" + (vistaPrevia ? "p" : "") + archivo + ".gif");
}
