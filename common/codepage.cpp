#include "codepage.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

namespace codepage {

QByteArray codificar(const QString& texto) {
    QStringEncoder encoder("windows-1252", QStringConverter::Flag::Stateless);
    if (!encoder.isValid()) return texto.toLatin1();
    QByteArray bytes = encoder.encode(texto);
    if (!bytes.contains('\x1a')) return bytes;
    // The converter marks what the code page lacks with SUB; a reader is better served by
    // the "?" that the first clients sent. One byte stands for each code point.
    const QList<uint> puntos = texto.toUcs4();
    if (puntos.size() != bytes.size()) return bytes;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\x1a' && puntos[i] != 0x1a) bytes[i] = '?';
    return bytes;
}

QString decodificar(const QByteArray& bytes) {
    QStringDecoder decoder("windows-1252", QStringConverter::Flag::Stateless);
    if (!decoder.isValid()) return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

}  // namespace codepage
