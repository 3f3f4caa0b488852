#include "correo.h"

#include <QStringList>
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
    b += "Content-Transfer-Encoding: 8bit\r\n";
    b += "\r\n";
    QString texto = c.texto;
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
    for (const QString& linea : texto.split('\n')) {
        // A line of its own "." would end the block early: the relay takes the extra one off.
        if (linea.startsWith('.')) b += '.';
        b += codepage::codificar(linea) + "\r\n";
    }
    b += "Mensaje enviado usando Parlanza " + codepage::codificar(unaLinea(web)) + "\r\n";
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
