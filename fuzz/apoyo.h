#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "codepage.h"

// What every fuzzer shares. A property that does not hold ends the run like a crash, so
// libFuzzer keeps the input that broke it.

[[noreturn]] inline void incumplida(const char* que, const char* archivo, int linea) {
    std::fprintf(stderr, "%s:%d: no se cumple: %s\n", archivo, linea, que);
    std::abort();
}

#define CUMPLE(condicion) ((condicion) ? void(0) : incumplida(#condicion, __FILE__, __LINE__))

inline QByteArray bytes(const uint8_t* datos, size_t largo) {
    return QByteArray(reinterpret_cast<const char*>(datos), qsizetype(largo));
}

// Whatever the directory, a peer or a form sends is read as Windows-1252.
inline QString texto(const uint8_t* datos, size_t largo) {
    return codepage::decodificar(bytes(datos, largo));
}

// The fields 1..n of a split, each with the delimiter after it: what the text began with.
inline QString cerrados(const QStringList& t, int n, QChar sep) {
    QString r;
    for (int i = 1; i <= n; ++i) r += t[i] + sep;
    return r;
}
