/*
 * Validates and stores a postcard. agregar checks the group and name, the 8 MiB size limit,
 * clashes between names and their "p" previews, and group capacity, all before any conversion. It
 * then calls convertir up to twice: once to turn a non-GIF upload into a GIF, and once to make the
 * preview. convertir runs convert found on PATH, writing the picture to its input and reading the
 * result from its output. Failures come back as Spanish text for the operator; an empty text means
 * the postcard was stored.
 */
#include "postales.h"

#include <QProcess>
#include <QStandardPaths>

#include "almacen.h"
#include "formulario.h"

namespace postales {

namespace {

// Runs convert with `argumentos`, the picture on its input and the result on its output.
std::optional<QByteArray> convertir(const QByteArray& entrada, const QStringList& argumentos,
                                    QString* error) {
    // findExecutable searches PATH and returns an empty string when convert is absent.
    const QString programa = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (programa.isEmpty()) {
        *error = QStringLiteral("Falta ImageMagick (la orden convert).");
        return std::nullopt;
    }
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForStarted()) {
        *error = QStringLiteral("No se pudo ejecutar convert: %1").arg(p.errorString());
        return std::nullopt;
    }
    // All input is written, then the write channel is closed; without that close, convert would
    // keep waiting for more input until the two-minute wait gives up.
    p.write(entrada);
    p.closeWriteChannel();
    // A timeout, a crash or a nonzero exit all count as failure; kill ends a process still running
    // after the 120000 ms wait, and its standard error becomes the message.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        *error = QStringLiteral("La imagen no se pudo convertir: %1")
                     .arg(QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
        return std::nullopt;
    }
    QByteArray salida = p.readAllStandardOutput();
    // A zero exit is not enough: the output must begin with the GIF signature.
    if (!salida.startsWith("GIF8")) {
        *error = QStringLiteral("La imagen no se pudo convertir.");
        return std::nullopt;
    }
    return salida;
}

}  // namespace

bool nombreValido(const QString& nombre) {
    // The size is counted in UTF-16 units; anything from 1 to 64 passes.
    if (nombre.isEmpty() || nombre.size() > 64) return false;
    // isLetterOrNumber alone would accept accented and other non-ASCII letters, hence the 0x7f
    // bound.
    for (QChar c : nombre)
        if (c.unicode() > 0x7f || !(c.isLetterOrNumber() || c == '_')) return false;
    return true;
}

bool grupoValido(const QString& grupo) {
    return !grupo.isEmpty() && grupo.size() <= 64 && formulario::valorLimpio(grupo) &&
           !grupo.contains('-');
}

QString agregar(Almacen& almacen, const QString& grupo, const QString& nombre,
                const QByteArray& original) {
    if (!grupoValido(grupo))
        return QStringLiteral(
            "El grupo debe tener de 1 a 64 caracteres, sin \":\", \"-\", "
            "\"^\" ni saltos de línea.");
    if (!nombreValido(nombre))
        return QStringLiteral(
            "El nombre de la postal debe tener de 1 a 64 letras sin acento, "
            "cifras o \"_\".");
    // The limit applies to the upload as sent. In the clash check below, adding "pamor" while
    // "amor" exists fails on the third test, and adding "amor" while "pamor" exists fails on the
    // second.
    if (original.size() > kMaximo) return QStringLiteral("La imagen pasa de 8 MiB.");
    // The preview of "x" is served as "px": no two names may meet there.
    if (almacen.existePostal(nombre) || almacen.existePostal('p' + nombre) ||
        (nombre.startsWith('p') && almacen.existePostal(nombre.mid(1))))
        return QStringLiteral("Ya hay una postal %1 o una que se confunde con ella.").arg(nombre);
    // A new group is accepted only while fewer than kGrupos exist; an existing group takes another
    // postcard only while it holds fewer than kPorGrupo.
    const QList<Grupo> grupos = almacen.grupos();
    const auto g = std::find_if(grupos.begin(), grupos.end(),
                                [&](const Grupo& x) { return x.nombre == grupo; });
    if (g == grupos.end() && grupos.size() >= kGrupos)
        return QStringLiteral("Ya hay %1 grupos, los que un cliente puede mostrar.").arg(kGrupos);
    if (g != grupos.end() && g->postales.size() >= kPorGrupo)
        return QStringLiteral("El grupo ya tiene %1 postales, las que un cliente puede mostrar.")
            .arg(kPorGrupo);

    QString error;
    // A GIF upload is stored untouched; any other format is read from "-" (standard input),
    // coalesced and written as GIF.
    std::optional<QByteArray> gif = original;
    if (!original.startsWith("GIF8"))
        gif = convertir(original, {"-", "-coalesce", "gif:-"}, &error);
    if (!gif) return error;
    // The preview is made from the stored GIF. Frames are coalesced to full size before resizing,
    // then re-optimised.
    const auto vista = convertir(
        *gif, {"gif:-", "-coalesce", "-resize", "200x200", "-layers", "Optimize", "gif:-"}, &error);
    if (!vista) return error;
    // The store is touched only after both conversions succeed, so a failed upload leaves nothing
    // behind.
    almacen.agregarPostal(grupo, nombre, *gif, *vista);
    return {};
}

}  // namespace postales
