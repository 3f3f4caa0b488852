#pragma once

#include <QByteArray>
#include <QString>

// Files and the peer wire carry one byte per character in Windows-1252, the code page the
// first clients were written for. A character the code page lacks goes out as "?".
namespace codepage {
QByteArray codificar(const QString& texto);
QString decodificar(const QByteArray& bytes);
}  // namespace codepage
