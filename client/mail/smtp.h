#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include "correo.h"

// One mail handed to a relay over SMTP, in the background. The dialogue, each step waiting
// for the relay's answer:
//
//   (connect)                    220 greeting
//   EHLO [our address]           250; when refused, HELO [our address], 250
//   mail from:<sender>           250
//   rcpt to:<recipient>          250 or 251
//   data                         354
//   the block (correo.h)         250: the relay has the mail
//   QUIT                         221, then the connection is closed
//
// Every reply code is read and the first refusal ends the dialogue. Each wait lasts at most
// the time-out; a relay that never answers ends it as surely as one that refuses. The end is
// told once, through `terminado`; a cancelled dialogue tells nothing.
class Smtp : public QObject {
    Q_OBJECT
public:
    enum class Fin {
        Enviado,       // the relay took the mail
        Inalcanzable,  // no connection to the relay
        Rechazada,     // the relay greeted with a refusal
        Saludo,        // EHLO and HELO refused
        Remitente,     // the sender refused
        Destinatario,  // the recipient refused
        Mensaje,       // "data" or the block refused
        SinRespuesta,  // no answer within the time-out
        Cortada,       // the relay closed the connection mid-dialogue
    };
    Q_ENUM(Fin)

    explicit Smtp(QObject* parent = nullptr);
    ~Smtp() override;

    void setEspera(int ms) { espera_.setInterval(ms); }
    void enviar(const QString& host, quint16 puerto, const Correo& correo, const QString& web);
    void cancelar();
    bool enCurso() const { return tcp_ != nullptr; }

signals:
    void terminado(Smtp::Fin fin);

private:
    enum class Paso { Saludo, Ehlo, Helo, Remitente, Destinatario, Datos, Bloque, Quit };

    void leer();
    void responder(int codigo);
    void mandar(Paso siguiente, const QByteArray& bytes);
    void vencida();
    void fallo();
    void soltar();
    void terminar(Fin fin);
    QByteArray saludo(const char* orden) const;

    QPointer<QTcpSocket> tcp_;
    QTimer espera_;
    Paso paso_ = Paso::Saludo;
    bool conectada_ = false;
    QByteArray pendiente_;
    QByteArray de_, para_, bloque_;
};
