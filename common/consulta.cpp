#include "consulta.h"

#include <QEventLoop>
#include <QPointer>

#include "codepage.h"
#include "httpcontrol.h"

std::optional<QString> Consulta::consultar(const QString& servidor, const QString& ruta,
                                           const QString& cuerpo) {
    QPointer<Consulta> vivo(this);
    while (vivo && enCurso_) {
        QEventLoop turno;
        connect(this, &Consulta::libre, &turno, &QEventLoop::quit);
        connect(this, &QObject::destroyed, &turno, &QEventLoop::quit);
        turno.exec();
    }
    if (!vivo) return std::nullopt;

    enCurso_ = true;
    std::optional<QByteArray> recibido;
    // The window may go away while its reply is awaited.
    auto soltar = [&] {
        if (!vivo) return;
        enCurso_ = false;
        emit libre();
    };
    QEventLoop espera;
    HttpControl perl;
    perl.setEspera(esperaMs_);
    // The flag drops as soon as the reply is in, not when this call resumes: a nested caller
    // waiting for its turn must be able to post before the outer loop unwinds.
    connect(&perl, &HttpControl::completado, &espera, [&](const QByteArray& b) {
        recibido = b;
        soltar();
        espera.quit();
    });
    connect(&perl, &HttpControl::fallo, &espera, [&] {
        soltar();
        espera.quit();
    });
    perl.execute(QUrl(servidor + ruta), codepage::codificar(cuerpo));
    espera.exec();
    if (!recibido) return std::nullopt;
    return codepage::decodificar(*recibido);
}
