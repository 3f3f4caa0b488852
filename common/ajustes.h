#pragma once

#include <QHostAddress>
#include <QString>

// The settings file "parlanza.conf" (INI) in the program's folder. Every key is optional:
//
//   directorio = http://host[:port]   the directory address (default: the vendor web address)
//   relay      = host[:port]          the mail relay (default port 25)
//   web        = http://...           the vendor web address, which ends every mail
//   puerto     = 75                   the TCP port of the peer link, the same for every peer
//   direccion  = 127.0.0.2            the local IPv4 address to listen on, connect from and
//                                     announce (default: all addresses / the first
//                                     non-loopback IPv4 address of the machine)
struct Ajustes {
    static constexpr const char* kWebPorDefecto = "http://www.parlanza.example";

    QString directorio = kWebPorDefecto;
    QString relayHost;
    quint16 relayPuerto = 25;
    QString web = kWebPorDefecto;
    quint16 puerto = 75;
    QHostAddress direccion;  // null: any address

    // The address this client announces to the directory.
    QString direccionAnunciada() const;
};

inline constexpr const char* kArchivoAjustes = "parlanza.conf";

Ajustes leerAjustes(const QString& carpeta);
