// The directory's reading of a posted form, and what it answers from the values: records a
// client splits again, and lists cut to what a client reads.

#include "formulario.h"

#include <QDate>

#include "apoyo.h"
#include "campos.h"

using formulario::Formulario;

namespace {

// The form written back in its plain shape: every pair as name "=" value.
QByteArray escrito(const Formulario& f) {
    QStringList pares;
    for (const auto& [nombre, valor] : f) pares << nombre + '=' + valor;
    return codepage::codificar(pares.join('&'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
    const QByteArray cuerpo = bytes(datos, largo);

    // One byte is one character and back: no byte of a body is lost or changed.
    const QString decodificado = codepage::decodificar(cuerpo);
    CUMPLE(decodificado.size() == cuerpo.size());
    CUMPLE(codepage::codificar(decodificado) == cuerpo);

    const Formulario f = formulario::leer(cuerpo);
    if (cuerpo.isEmpty()) {
        CUMPLE(f.isEmpty());
        return 0;
    }
    CUMPLE(f.size() == cuerpo.count('&') + 1);
    qsizetype total = 0;
    for (const auto& [nombre, valor] : f) {
        CUMPLE(!nombre.contains('&') && !nombre.contains('='));
        CUMPLE(!valor.contains('&'));
        total += nombre.size() + valor.size();
        // A name answers with the value of its first pair.
        const auto v = formulario::valor(f, nombre);
        CUMPLE(v.has_value());
        for (const auto& [n2, v2] : f)
            if (n2 == nombre) {
                CUMPLE(*v == v2);
                break;
            }
    }
    CUMPLE(total <= cuerpo.size());
    CUMPLE(!formulario::valor(f, u"a&b").has_value());
    // Read again from its plain shape, the form is the same.
    CUMPLE(formulario::leer(escrito(f)) == f);

    QStringList limpios;
    QList<QByteArray> piezas;
    for (const auto& [nombre, valor] : f) {
        if (const std::optional<QDate> d = formulario::leerFecha(valor))
            CUMPLE(d->toString(QStringLiteral("ddMMyyyy")) + ".txt" == valor);
        if (formulario::valorLimpio(valor)) {
            for (QChar c : valor) CUMPLE(c.unicode() >= 0x20 && c != ':' && c != '^');
            limpios << valor;
        }
        piezas << codepage::codificar(valor);
    }

    // A record of clean values reads back field by field with the clients' splitter; a
    // missing field reads as empty.
    if (!limpios.isEmpty()) {
        const QString registro = codepage::decodificar(formulario::registro(limpios));
        QStringList t = tabla(int(limpios.size()));
        const int n = Separar(registro, ':', t);
        for (int i = 1; i <= limpios.size(); ++i)
            CUMPLE((i <= n ? t[i] : QString()) == limpios[i - 1]);
    }

    // Lists never outgrow what a client reads, and hold whole pieces from the first on.
    const QByteArray lista = formulario::juntar(piezas, "^");
    CUMPLE(lista.size() <= formulario::kMaximo);
    QByteArray esperada;
    for (const QByteArray& p : piezas) {
        if (esperada.size() + p.size() + 1 > lista.size()) break;
        esperada += p + '^';
    }
    CUMPLE(lista == esperada);
    const QByteArray lineas = formulario::lineas(limpios, 64);
    CUMPLE(lineas.size() <= 64);
    if (!lineas.isEmpty())
        CUMPLE(lineas == codepage::codificar(limpios.mid(0, lineas.count('\n') + 1).join('\n')));
    return 0;
}
