/*
 * Sets up the server a load test runs against, and reads a process's memory and open files from
 * /proc. montar fills a fresh SQLite file in a temporary folder with `directorio demo`, starts the
 * server on it, and reads the sample accounts from the demo's output. It logs each account in and
 * announces it, then records the answers of seven fixed queries taken before any load runs. A
 * failing step stops montar with a reason in `error`.
 */
#include "banco.h"

#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "codepage.h"
#include "cuerpos.h"

namespace {

// Fails with a message when the hard limit can't be read or is under 1024. Otherwise it sets the
// soft limit to exactly 1024, lowering it if it was higher. A failing setrlimit returns false and
// leaves `error` as it was.
bool limitarArchivos(QString* error) {
    rlimit r{};
    if (getrlimit(RLIMIT_NOFILE, &r) != 0 || r.rlim_max < 1024) {
        *error = QStringLiteral("hacen falta 1024 archivos abiertos");
        return false;
    }
    r.rlim_cur = 1024;
    return setrlimit(RLIMIT_NOFILE, &r) == 0;
}

}  // namespace

bool Banco::montar(QString* error) {
    if (!carpeta.isValid() || !limitarArchivos(error)) return false;
    QByteArray demo;
    // The captured output is the error text when the demo fails and the account list the regular
    // expression reads when it succeeds.
    if (ordenDirectorio({"demo", "--base", archivo()}, &demo) != 0) {
        *error = "demo: " + QString::fromUtf8(demo);
        return false;
    }
    if (!servidor.arrancar(archivo(), {}, error)) return false;
    const quint16 puerto = servidor.puerto();
    // "  ana / ana12": the sample accounts as the demo lists them.
    const QRegularExpression muestra(QStringLiteral("^\\s+(\\S+) / (\\S+)$"),
                                     QRegularExpression::MultilineOption);
    for (const auto& m : muestra.globalMatch(QString::fromUtf8(demo))) {
        const QString nick = m.captured(1);
        const auto r = post(puerto, scripts::valida, cuerpos::valida(nick, m.captured(2)));
        // The record ends in ':', so splitting gives an empty last piece. For example, six fields
        // plus the closing colon give seven pieces, and removeLast leaves the six the check below
        // expects.
        QStringList campos = codepage::decodificar(r.cuerpo).split(':');
        campos.removeLast();
        const Cuenta c{campos, m.captured(2), QStringLiteral("10.0.0.%1").arg(cuentas.size() + 1)};
        if (campos.size() != 6 ||
            post(puerto, scripts::addnick, cuerpos::addnick(nick, c.ip, dia)).cuerpo != "Ok") {
            *error = "no entra ni se anuncia " + nick;
            return false;
        }
        cuentas.append(c);
    }
    // Nothing the load registers matches these searches.
    const QList<std::pair<const char*, QString>> preguntas{
        {scripts::publicidad, cuerpos::promocion()},
        {scripts::quorvex, cuerpos::promocion()},
        {scripts::minipostal, cuerpos::minipostal()},
        {scripts::encuentra, cuerpos::encuentra("nick", "ana")},
        {scripts::encuentra, cuerpos::encuentra("nombres", "ez")},
        {scripts::encuentra, cuerpos::encuentra("email", "parlanza")},
        {scripts::encuentra, cuerpos::encuentra("nick", "zzz")},
    };
    for (const auto& [guion, cuerpo] : preguntas) {
        // Whatever each query answers now becomes its expected answer for the whole load, so only
        // the status is checked here.
        const auto r = post(puerto, guion, cuerpo);
        if (r.estado != 200) {
            *error = QStringLiteral("%1 no contesta").arg(guion);
            return false;
        }
        fijas.append({guion, cuerpo, r.cuerpo, {}});
    }
    // A demo output with no matching line leaves no accounts, which also fails montar.
    if (cuentas.isEmpty()) *error = "la demo no dejó cuentas";
    return !cuentas.isEmpty();
}

qint64 memoriaKiB(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:")) return l.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

int archivosAbiertos(qint64 pid) {
    // Sockets show as links to nowhere, which only QDir::System lists.
    const QDir fd(QStringLiteral("/proc/%1/fd").arg(pid));
    return int(fd.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}
