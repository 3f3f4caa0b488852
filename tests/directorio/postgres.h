#pragma once

#include <QString>
#include <QTemporaryDir>

// A PostgreSQL 15 cluster of its own for a test, in a temporary folder, listening on
// 127.0.0.1 only, with one empty database. PostgreSQL refuses to run as root, so under root
// its programs run as the `postgres` user.
class ClusterPostgres {
public:
    ~ClusterPostgres();
    bool arrancar(QString* error);
    void detener();
    // postgresql://postgres@127.0.0.1:<port>/directorio
    QString url() const;

private:
    bool correr(const QString& programa, const QStringList& argumentos, QString* error);

    QTemporaryDir carpeta_;
    quint16 puerto_ = 0;
    bool enMarcha_ = false;
};
