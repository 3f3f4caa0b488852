#pragma once

#include <QByteArray>
#include <QDate>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QObject>
#include <QRandomGenerator>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QTcpSocket;

// An account as the load knows it.
struct Cuenta {
    QStringList campos;  // nick, nombres, email, tel, ciudad, pais
    QString paswd;
    QString ip;  // the address it announces
    const QString& nick() const { return campos[0]; }
};

// One request and the one answer the script must give it.
struct Pregunta {
    const char* guion = nullptr;  // scripts::...
    QString cuerpo;
    QByteArray respuesta;
    std::function<void()> alAcertar;
};

// valida.pl for `c`, answered with its record.
Pregunta ingreso(const Cuenta& c);

// Load on a real directory from 127.0.0.1: `conexiones` keep-alive connections, each with one
// request on the wire at a time and the next sent as soon as its answer is in, plus
// `efimeras` connections that carry one request each and are opened anew, as the clients do.
//
// A request fails when, before its whole answer arrives, the connection cannot be opened or
// is closed, or 15 s pass (what a client waits); or when the answer is not an HTTP/1.1 200
// with Content-Type text/plain; charset=windows-1252 and a Content-Length its body matches;
// or when the body is not, byte for byte, what the script must say at that moment.
//
// The requests mix the ten scripts. `altas` accounts are registered along the first two
// thirds of the run, each by one connection: regnick, then valida and addnick, after which
// it is looked up like the accounts the load started with.
class Carga : public QObject {
    Q_OBJECT
public:
    struct Plan {
        int conexiones = 500;
        int efimeras = 20;
        int altas = 0;
        std::chrono::milliseconds duracion{0};
        // Asked once each, before anything else; with no duracion the run ends with them.
        QList<Pregunta> cola;
    };

    // `presentes` are logged in and announced from 127.0.0.1 on `dia`; `fijas` answer the
    // same all through the run.
    Carga(quint16 puerto, Plan plan, QList<Cuenta> presentes, QList<Pregunta> fijas,
          const QDate& dia);
    ~Carga() override;

    void empezar();
    // The server is about to die: nothing more is sent, and what fails from now on is not
    // counted; answers already on their way still are.
    void caer();

    bool terminada() const { return terminada_; }
    qint64 segundos() const { return reloj_.elapsed() / 1000; }
    qint64 hechas() const { return latencias_.size(); }
    int fallidas() const { return fallidas_; }
    // Each failure's reason with how often it happened, and the first few in full.
    const QMap<QString, int>& motivos() const { return motivos_; }
    const QStringList& muestras() const { return muestras_; }
    const QMap<QByteArray, qint64>& porGuion() const { return porGuion_; }
    // Accounts whose regnick was answered "Ok".
    const QList<Cuenta>& registradas() const { return registradas_; }
    // Fewest keep-alive connections open at once once all had opened, and how many of them
    // had an answer: a connection stays open from its first answer to the end unless a
    // request on it fails, so with no failure the server held all of them at once.
    int abiertasMinimo() const { return abiertasMinimo_; }
    int atendidas() const;
    // regnick requests written, answered or not.
    int altasPedidas() const { return altasPedidas_; }
    // Latency of the answered requests at the given fraction (0.5, 0.99, 1).
    qint64 latenciaMs(double fraccion) const;

signals:
    void fin();

private:
    struct Conexion;
    void abrir(Conexion& c);
    void enviar(Conexion& c);
    void leer(Conexion& c);
    void fallar(Conexion& c, const QString& motivo);
    void vigilar();
    void darAlta();
    void cerrarSiHecho();
    Pregunta mezcla();

    quint16 puerto_;
    Plan plan_;
    QList<Cuenta> presentes_;
    QList<Pregunta> fijas_;
    QDate dia_;
    std::vector<std::unique_ptr<Conexion>> conexiones_;
    QRandomGenerator azar_{8};
    QElapsedTimer reloj_;
    QTimer vigia_;
    QTimer altas_;
    int altasDadas_ = 0;
    int altasPedidas_ = 0;
    bool parando_ = false;  // no more requests
    bool caida_ = false;
    bool terminada_ = false;
    bool todasAbiertas_ = false;
    int abiertasMinimo_ = 0;

    std::vector<qint64> latencias_;  // microseconds
    int fallidas_ = 0;
    QMap<QString, int> motivos_;
    QStringList muestras_;
    QMap<QByteArray, qint64> porGuion_;
    QList<Cuenta> registradas_;
};
