/*
 * Posts chains of form steps to the directory, all chains at once and each chain one step at a
 * time: a step's reply, if it succeeds and starts with the expected bytes, sends that chain's next
 * step from inside the reply handler. A shared count of chains still running reaches zero when
 * every chain has ended or failed, and the event loop is spun until then, for at most 30 minutes.
 * `error` must come in empty, or every chain ends before sending anything and the call returns
 * false.
 */
#include "semilla.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <functional>

#include "codepage.h"

namespace semilla {

bool correr(const QString& base, const QList<QList<Paso>>& cadenas, QString* error) {
    // The manager keeps six connections to the server busy and queues the rest, so every
    // server thread always has a hash to work on.
    QNetworkAccessManager red;
    qsizetype pendientes = cadenas.size();
    std::function<void(qsizetype, qsizetype)> enviar = [&](qsizetype c, qsizetype p) {
        // Past the last step, or after any chain has failed, the chain sends nothing more and
        // counts itself off.
        if (p == cadenas[c].size() || !error->isEmpty()) {
            --pendientes;
            return;
        }
        const Paso& paso = cadenas[c][p];
        QNetworkRequest peticion(QUrl(base + QLatin1String(paso.ruta)));
        peticion.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        QNetworkReply* r = red.post(peticion, codepage::codificar(paso.cuerpo));
        // Tied to `red`, so the handler cannot run once the manager is gone; it re-reads the step
        // by index rather than holding `paso`.
        QObject::connect(r, &QNetworkReply::finished, &red, [&, r, c, p] {
            r->deleteLater();
            const Paso& hecho = cadenas[c][p];
            const QByteArray respuesta = r->readAll();
            if (r->error() == QNetworkReply::NoError && respuesta.startsWith(hecho.espera))
                return enviar(c, p + 1);
            if (error->isEmpty())
                *error = QStringLiteral("%1 con %2 respondió \"%3\" (%4)")
                             .arg(QLatin1String(hecho.ruta), hecho.cuerpo,
                                  QString::fromLatin1(respuesta.left(80)), r->errorString());
            // A failed chain stops here, and the other chains stop at their next step because
            // `error` is now set.
            --pendientes;
        });
    };
    for (qsizetype c = 0; c < cadenas.size(); ++c) enviar(c, 0);
    if (!QTest::qWaitFor([&] { return pendientes == 0; }, 30 * 60 * 1000) && error->isEmpty())
        *error = QStringLiteral("el directorio no respondió en 30 minutos");
    return error->isEmpty();
}

}  // namespace semilla
