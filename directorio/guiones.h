#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include "formulario.h"

class Almacen;

// The ten scripts of the directory, as the clients call them. Each takes the form as posted
// and the caller's address, and answers a short Windows-1252 text; "Error" alone is the
// negative answer. Replies, script by script:
//
//   regnick.pl     nick nombres email tel ciudad pais paswd  "Ok" | "Error" (taken, missing
//                  or unfit field)
//   valida.pl      nick paswd         "nick:nombres:email:tel:ciudad:pais:" | "Error"
//   addnick.pl     nick ip fec        "Ok" | "Error"; only after a login of that nick from
//                                     the same address in the last ten minutes
//   busnick.pl     nick fec           "nick:ip:" | "Error"
//   busip.pl       nick(=ip) fec      "ip:nick:" | "Error"
//   devuelve.pl    nick fec           "nick:nombres:email:tel:ciudad:pais:\n" | "Error"
//   publicidad.pl  -                  up to ten lines joined by "\n"
//   quorvex.pl     -                  "destino:texto:" (destino "todos" or a city)
//   encuentra.pl   campo valor        up to ten "nick:nombres:email:^" | "Error"
//   minipostal.pl  -                  "grupo:postal:postal:...:-" for each group
namespace guiones {

struct Reglas {
    int intentos = 5;           // failed logins for one nick, or from one address,
    int ventana = 60;           // within this many seconds, refuse further tries unchecked
    int vigenciaIngreso = 600;  // seconds a login lets its address announce the nick
};

struct Respuesta {
    int estado = 200;
    QByteArray cuerpo;
};

// "busnick.pl" and the like: whether it is one of the ten.
bool existe(QStringView guion);

class Guiones {
public:
    Guiones(Almacen& almacen, Reglas reglas) : almacen_(almacen), reglas_(reglas) {}

    // May throw FalloBase when the database fails.
    Respuesta atender(QStringView guion, const QByteArray& cuerpo, const QString& origen);

private:
    using Formulario = formulario::Formulario;
    QByteArray regnick(const Formulario& f);
    QByteArray valida(const Formulario& f, const QString& origen);
    QByteArray addnick(const Formulario& f, const QString& origen);
    QByteArray busnick(const Formulario& f);
    QByteArray busip(const Formulario& f);
    QByteArray devuelve(const Formulario& f);
    QByteArray publicidad();
    QByteArray quorvex();
    QByteArray encuentra(const Formulario& f);
    QByteArray minipostal();

    Almacen& almacen_;
    Reglas reglas_;
};

}  // namespace guiones
