#include "correo.h"

#include <QStringList>
#include <algorithm>
#include <cctype>

#include "codepage.h"

namespace correo {

namespace {

QByteArray asuntoCodificado(const QString& asunto) {
    const QByteArray bytes = codepage::codificar(asunto);
    bool ascii = true;
    for (char c : bytes) ascii = ascii && uchar(c) < 0x80;
    if (ascii) return bytes;
    // Short encoded words, one per folded line, keep every line within the limits.
    QList<QByteArray> palabras;
    for (qsizetype i = 0; i < bytes.size(); i += 30)
        palabras << "=?windows-1252?B?" + bytes.mid(i, 30).toBase64() + "?=";
    return palabras.join("\r\n ");
}

// Relays refuse a line over 998 bytes before its CR LF, and a typed paragraph is one line.
constexpr qsizetype kLineaMaxima = 998;
constexpr qsizetype kAnchoCitado = 76;

// One line in quoted-printable, which a mail reader turns back into exactly these bytes:
// pieces of at most 76 characters, each but the last ending in the soft break "=".
QList<QByteArray> citada(const QByteArray& linea) {
    QList<QByteArray> piezas{QByteArray()};
    for (qsizetype i = 0; i < linea.size(); ++i) {
        const uchar c = linea[i];
        // A space or tab that ends the line would be lost on the way: only these go escaped.
        const bool blanco = (c == ' ' || c == '\t') && i + 1 < linea.size();
        const QByteArray s = (c > ' ' && c < 0x7f && c != '=') || blanco
                                 ? QByteArray(1, char(c))
                                 : '=' + QByteArray(1, char(c)).toHex().toUpper();
        if (piezas.last().size() + s.size() > kAnchoCitado - 1) {
            piezas.last() += '=';
            piezas << QByteArray();
        }
        piezas.last() += s;
    }
    return piezas;
}

}  // namespace

QString unaLinea(const QString& valor) {
    QString limpio = valor;
    limpio.remove('\r').remove('\n');
    return limpio;
}

QByteArray bloque(const Correo& c, const QString& web, const QDateTime& fecha, const QString& id) {
    QByteArray b;
    b += "From: " + codepage::codificar(unaLinea(c.de)) + "\r\n";
    b += "To: " + codepage::codificar(unaLinea(c.para)) + "\r\n";
    b += "Subject: " + asuntoCodificado(unaLinea(c.asunto)) + "\r\n";
    b += "Date: " + fecha.toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    b += "Message-ID: <" + unaLinea(id).toLatin1() + ">\r\n";
    b += "MIME-Version: 1.0\r\n";
    b += "Content-Type: text/plain; charset=windows-1252\r\n";
    QString texto = c.texto;
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
    QList<QByteArray> lineas;
    for (const QString& linea : texto.split('\n')) lineas << codepage::codificar(linea);
    lineas << "Mensaje enviado usando Parlanza " + codepage::codificar(unaLinea(web));
    const bool citar = std::any_of(lineas.cbegin(), lineas.cend(),
                                   [](const QByteArray& l) { return l.size() > kLineaMaxima; });
    b += citar ? "Content-Transfer-Encoding: quoted-printable\r\n"
               : "Content-Transfer-Encoding: 8bit\r\n";
    b += "\r\n";
    for (const QByteArray& linea : lineas) {
        for (const QByteArray& enviada : citar ? citada(linea) : QList<QByteArray>{linea}) {
            // A line of its own "." would end the block early: the relay takes the extra one off.
            if (enviada.startsWith('.')) b += '.';
            b += enviada + "\r\n";
        }
    }
    b += ".\r\n";
    return b;
}

std::optional<int> tomarRespuesta(QByteArray& pendiente) {
    qsizetype inicio = 0;
    while (true) {
        const qsizetype fin = pendiente.indexOf('\n', inicio);
        if (fin < 0) return std::nullopt;
        const QByteArray linea = pendiente.mid(inicio, fin - inicio).trimmed();
        inicio = fin + 1;
        const bool codigo = linea.size() >= 3 && std::isdigit(uchar(linea[0])) &&
                            std::isdigit(uchar(linea[1])) && std::isdigit(uchar(linea[2]));
        const char tras = linea.size() > 3 ? linea[3] : ' ';
        if (codigo && tras == '-') continue;  // more lines of the same reply follow
        pendiente.remove(0, inicio);
        return codigo && tras == ' ' ? linea.left(3).toInt() : 0;
    }
}

}  // namespace correo
