/*
 * Runs a throwaway PostgreSQL cluster for the directory tests through the server's command-line
 * tools. arrancar does four steps in order: under root it gives the temporary folder to the
 * postgres user, then it runs initdb, starts the server through reanudar, and creates the
 * directorio database. detener, also called by the destructor, stops the cluster with pg_ctl.
 * enMarcha_ records whether a start succeeded, so a stop is only attempted after one.
 */
#include "postgres.h"

#include <unistd.h>

#include <QDir>
#include <QProcess>
#include <QTcpServer>

namespace {

const QString kBin = QStringLiteral("/usr/lib/postgresql/15/bin/");

// Binds port 0 so the system picks a free port, then returns it. The listener closes when s goes
// out of scope, leaving the number for the cluster.
quint16 puertoLibre() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

}  // namespace

// Runs before the members are destroyed, so the cluster stops before its temporary folder is
// removed.
ClusterPostgres::~ClusterPostgres() { detener(); }

bool ClusterPostgres::correr(const QString& programa, const QStringList& argumentos,
                             QString* error) {
    QProcess p;
    // Merged channels put the tool's output and errors into the one text that goes into error.
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (::geteuid() == 0)
        p.start(QStringLiteral("runuser"),
                QStringList{"-u", "postgres", "--", kBin + programa} + argumentos);
    else
        p.start(kBin + programa, argumentos);
    // A timeout of 60 seconds, a crash or a nonzero exit code all count as failure.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = programa + ": " + p.errorString() + "\n" + QString::fromLocal8Bit(p.readAll());
        return false;
    }
    return true;
}

bool ClusterPostgres::arrancar(QString* error) {
    if (!carpeta_.isValid()) {
        *error = QStringLiteral("sin carpeta temporal");
        return false;
    }
    // Under root the tools run as postgres, which must own the folder to write the data and the
    // log there.
    if (::geteuid() == 0) {
        QProcess chown;
        chown.start(QStringLiteral("chown"), {"postgres:postgres", carpeta_.path()});
        if (!chown.waitForFinished() || chown.exitCode() != 0) {
            *error = QStringLiteral("no se pudo dar la carpeta a postgres");
            return false;
        }
    }
    const QString datos = carpeta_.filePath(QStringLiteral("datos"));
    puerto_ = puertoLibre();
    // Trust authentication for the postgres user lets createdb and the url connect without a
    // password.
    if (!correr("initdb",
                {"-D", datos, "-A", "trust", "-U", "postgres", "-E", "UTF8", "--no-locale",
                 "--no-sync"},
                error))
        return false;
    if (!reanudar(error)) return false;
    return correr(
        "createdb",
        {"-h", "127.0.0.1", "-p", QString::number(puerto_), "-U", "postgres", "directorio"}, error);
}

// The port and socket folder come from this cluster. Fsync, synchronous commit and full page
// writes are off, so nothing waits on disk flushes. The -w -t 60 options make pg_ctl wait up to 60
// s for the server to accept connections.
bool ClusterPostgres::reanudar(QString* error) {
    const QString opciones = QStringLiteral(
                                 "-c listen_addresses=127.0.0.1 -p %1 -k %2 -c fsync=off "
                                 "-c synchronous_commit=off -c full_page_writes=off")
                                 .arg(puerto_)
                                 .arg(carpeta_.path());
    if (!correr("pg_ctl",
                {"-D", carpeta_.filePath("datos"), "-l", carpeta_.filePath("log"), "-w", "-t", "60",
                 "-o", opciones, "start"},
                error))
        return false;
    enMarcha_ = true;
    return true;
}

void ClusterPostgres::detener() {
    // Errors from stopping are dropped, and the cluster is marked stopped either way.
    if (!enMarcha_) return;
    QString error;
    correr("pg_ctl", {"-D", carpeta_.filePath("datos"), "-m", "fast", "-w", "stop"}, &error);
    enMarcha_ = false;
}

QString ClusterPostgres::url() const {
    return QStringLiteral("postgresql://postgres@127.0.0.1:%1/directorio").arg(puerto_);
}
