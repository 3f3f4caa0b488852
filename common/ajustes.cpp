/*
 * Reads the optional INI settings into an Ajustes whose member defaults stand in for every missing
 * key, and works out the address to announce. A port is kept only when it parses to 1..65535; a
 * bad or absent value leaves the default.
 */
#include "ajustes.h"

#include <QDir>
#include <QNetworkInterface>
#include <QSettings>

namespace {

// "host" or "host:port"; a port that does not parse leaves the default.
void hostYPuerto(const QString& valor, QString& host, quint16& puerto) {
    // The split is at the last colon: "mx:2525" gives host "mx" and port 2525, while "mx:abc"
    // keeps host "mx" and the default port 25.
    const qsizetype dos = valor.lastIndexOf(':');
    if (dos < 0) {
        host = valor;
        return;
    }
    host = valor.left(dos);
    bool ok = false;
    const uint p = valor.mid(dos + 1).toUInt(&ok);
    if (ok && p > 0 && p < 65536) puerto = quint16(p);
}

}  // namespace

QString Ajustes::direccionAnunciada() const {
    if (!direccion.isNull()) return direccion.toString();
    // With no configured address, the first non-loopback IPv4 address in the order Qt lists the
    // interfaces; loopback only when there is none.
    for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) return a.toString();
    }
    return QStringLiteral("127.0.0.1");
}

Ajustes leerAjustes(const QString& carpeta) {
    Ajustes a;
    QSettings ini(QDir(carpeta).filePath(kArchivoAjustes), QSettings::IniFormat);
    a.web = ini.value("web", a.web).toString().trimmed();
    // The directory defaults to the vendor web address, whatever that was set to.
    a.directorio = ini.value("directorio", a.web).toString().trimmed();
    while (a.directorio.endsWith('/')) a.directorio.chop(1);
    hostYPuerto(ini.value("relay").toString().trimmed(), a.relayHost, a.relayPuerto);
    bool ok = false;
    const uint p = ini.value("puerto", 75).toUInt(&ok);
    if (ok && p > 0 && p < 65536) a.puerto = quint16(p);
    const QString dir = ini.value("direccion").toString().trimmed();
    if (!dir.isEmpty()) {
        QHostAddress h(dir);
        // An IPv6 or unparsable value is dropped, leaving the null address that means any address.
        if (h.protocol() == QAbstractSocket::IPv4Protocol) a.direccion = h;
    }
    return a;
}
