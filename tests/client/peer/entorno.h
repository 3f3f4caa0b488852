#pragma once

#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include "archivoprueba.h"
#include "cajasprueba.h"
#include "finfo.h"
#include "lista.h"
#include "power.h"
#include "servidorprueba.h"
#include "sock.h"

// A main window listening on 127.0.0.2 (a port the system picks), a scripted directory on
// 127.0.0.1, scripted boxes and a folder of its own. Peers are plain sockets bound to other
// loopback addresses, so the directory can tell them apart by address.
class Entorno {
public:
    Entorno() {
        power::reiniciar();
        power::carpeta = dir.path();
        power::servidor = directorio.base();
        power::ajustes.direccion = QHostAddress(QStringLiteral("127.0.0.2"));
        finfo = std::make_unique<Finfo>();
        // The tray's tick resets `alerta` and plays `sonido`; the tests read both as left.
        finfo->tiempo.stop();
        QVERIFY(finfo->escucha->Listen(0, power::ajustes.direccion));
        power::ajustes.puerto = finfo->escucha->puerto();
    }

    QTreeWidgetItem* contacto(const QString& nick, const QString& tag = {}) {
        QTreeWidgetItem* it =
            lista::agregar(*finfo->Lista, nick, nick + " Nombres", nick + "@correo.example",
                           lista::imagenNueva(*finfo->Lista), tag.isEmpty());
        lista::setTag(*it, tag);
        return it;
    }
    QTreeWidgetItem* item(const QString& nick) const {
        return lista::item(*finfo->Lista, finfo->Encuentra(nick));
    }
    void seleccionar(const QString& nick) { finfo->Lista->setCurrentItem(item(nick)); }

    void escribir(const char* nombre, const QByteArray& datos) {
        QFile f(power::archivo(nombre));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(datos);
    }
    QByteArray leer(const char* nombre) const { return leerArchivo(power::archivo(nombre)); }

    // A peer at `desde` calls the window; the call is pending once this returns.
    std::unique_ptr<QTcpSocket> llamar(const char* desde) {
        auto s = std::make_unique<QTcpSocket>();
        s->bind(QHostAddress(QString::fromLatin1(desde)), 0);
        s->connectToHost(power::ajustes.direccion, power::ajustes.puerto);
        return s;
    }
    // Contact `nick` calls from `desde` and is taken on socket 1 at once.
    std::unique_ptr<QTcpSocket> conectado(const QString& nick, const char* desde = "127.0.0.3") {
        if (!item(nick)) contacto(nick);
        directorio.responder("/cgi-bin/busip.pl", QByteArray(desde) + ":" + nick.toLatin1());
        auto peer = llamar(desde);
        [&] { QTRY_VERIFY(!lista::tag(*item(nick)).isEmpty()); }();
        [&] { QTRY_COMPARE(peer->state(), QAbstractSocket::ConnectedState); }();
        return peer;
    }

    QTemporaryDir dir;
    ServidorPrueba directorio;
    CajasPrueba cajas;
    std::unique_ptr<Finfo> finfo;
};
