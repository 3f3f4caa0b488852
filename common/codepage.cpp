#include "codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace codepage {

QByteArray codificar(const QString& texto) {
    QStringEncoder encoder("windows-1252", QStringConverter::Flag::Stateless);
    if (!encoder.isValid()) return texto.toLatin1();
    return encoder.encode(texto);
}

QString decodificar(const QByteArray& bytes) {
    QStringDecoder decoder("windows-1252", QStringConverter::Flag::Stateless);
    if (!decoder.isValid()) return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

}  // namespace codepage
