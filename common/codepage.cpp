#include "codepage.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

namespace codepage {

// Converters are costly to make and cheap to reuse; stateless ones carry nothing between
// calls. One per thread, since the directory converts on several.
QByteArray codificar(const QString& texto) {
    thread_local QStringEncoder encoder("windows-1252", QStringConverter::Flag::Stateless);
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
    thread_local QStringDecoder decoder("windows-1252", QStringConverter::Flag::Stateless);
    if (!decoder.isValid()) return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

}  // namespace codepage
