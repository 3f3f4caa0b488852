#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QProcess>
#include <QString>
#include <QStringList>

// A real `directorio` process for tests, started from the programs' folder (PARLANZA_BIN).
class ProcesoDirectorio {
public:
    ~ProcesoDirectorio();

    // Runs `directorio servir --puerto 0 --base <base> <extra>` and waits for its
    // "escuchando" line. False, with the reason in `error`, when it does not come up.
    bool arrancar(const QString& base, const QStringList& extra, QString* error);
    // SIGTERM, then waits; the exit code, or -1 when the process had to be killed.
    int detener();

    quint16 puerto() const { return puerto_; }
    qint64 pid() const { return p_.processId(); }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(puerto_); }
    // What the server logged so far (standard error).
    QByteArray bitacora();

private:
    QProcess p_;
    QByteArray log_;
    quint16 puerto_ = 0;
};

// Runs one administration command to its end: its exit code, and its output in `salida`.
int ordenDirectorio(const QStringList& argumentos, QByteArray* salida = nullptr);

// One HTTP exchange over a fresh connection from `desde`, bytes exactly as given.
struct RespuestaHttp {
    int estado = 0;  // 0: no answer
    QByteArray cabeceras;
    QByteArray cuerpo;
};
RespuestaHttp enviarCrudo(quint16 puerto, const QByteArray& peticion,
                          const QHostAddress& desde = QHostAddress::LocalHost);
// A form post as the clients make it; `cuerpo` goes out in Windows-1252.
RespuestaHttp post(quint16 puerto, const QString& ruta, const QString& cuerpo,
                   const QHostAddress& desde = QHostAddress::LocalHost);
RespuestaHttp get(quint16 puerto, const QString& ruta);
