#include "consulta.h"

#include <QCoreApplication>
#include <QPointer>

#include "codepage.h"
#include "httpcontrol.h"

namespace {

// Lets events run until `hecho` says so. Posted events are flushed by hand on every pass: a
// wait that begins inside a posted event (a queued socket signal, a deferred call) is not
// handed, by the glib event dispatcher, what was posted before it began, and the exchange it
// waits for would sit still until its time ran out.
template <typename Hecho>
void esperar(Hecho hecho) {
    while (!hecho()) {
        QCoreApplication::sendPostedEvents();
        if (hecho()) break;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

}  // namespace

std::optional<QString> Consulta::consultar(const QString& servidor, const QString& ruta,
                                           const QString& cuerpo) {
    QPointer<Consulta> vivo(this);
    esperar([&] { return !vivo || !enCurso_; });
    if (!vivo) return std::nullopt;

    enCurso_ = true;
    std::optional<QByteArray> recibido;
    bool terminada = false;
    // The window may go away while its reply is awaited.
    auto soltar = [&] {
        if (!vivo) return;
        enCurso_ = false;
        emit libre();
    };
    HttpControl perl;
    perl.setEspera(esperaMs_);
    // The flag drops as soon as the reply is in, not when this call resumes: a nested caller
    // waiting for its turn must be able to post before the outer loop unwinds.
    connect(&perl, &HttpControl::completado, [&](const QByteArray& b) {
        recibido = b;
        terminada = true;
        soltar();
    });
    connect(&perl, &HttpControl::fallo, [&] {
        terminada = true;
        soltar();
    });
    perl.execute(QUrl(servidor + ruta), codepage::codificar(cuerpo));
    esperar([&] { return terminada; });
    if (!recibido) return std::nullopt;
    return codepage::decodificar(*recibido);
}
