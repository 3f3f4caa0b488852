#pragma once

#include <QString>
#include <QTemporaryDir>

// A PostgreSQL 15 cluster of its own for a test, in a temporary folder, listening on
// 127.0.0.1 only, with one empty database. PostgreSQL refuses to run as root, so under root
// its programs run as the `postgres` user.
class ClusterPostgres {
public:
    ~ClusterPostgres();
    // Makes the cluster and its database, and starts it.
    bool arrancar(QString* error);
    // Stops it, or starts it again, keeping its data.
    void detener();
    bool reanudar(QString* error);
    // postgresql://postgres@127.0.0.1:<port>/directorio
    QString url() const;

private:
    bool correr(const QString& programa, const QStringList& argumentos, QString* error);

    QTemporaryDir carpeta_;
    quint16 puerto_ = 0;
    bool enMarcha_ = false;
};
