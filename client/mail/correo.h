#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

// One mail from the user to a contact, as the relay is given it.
struct Correo {
    QString de;    // the sender's address
    QString para;  // the recipient's address
    QString asunto;
    QString texto;  // lines as typed
};

namespace correo {

// A header or command value is one line: CR and LF are dropped, so that no value can add a
// header or a command of its own.
QString unaLinea(const QString& valor);

// The message block sent after "data", in Windows-1252, every line ended by CR LF:
//
//   From: <de>
//   To: <para>
//   Subject: <asunto>            (non-ASCII subjects as encoded words, so readers get
//   Date: <fecha>                 the accents right)
//   Message-ID: <<id>>
//   MIME-Version: 1.0
//   Content-Type: text/plain; charset=windows-1252
//   Content-Transfer-Encoding: 8bit
//                                (empty line: the headers end here)
//   <texto>
//   Mensaje enviado usando Parlanza <web>
//   .
//
// A line sent that begins with "." gets one more in front. When a line of the text is too
// long for a relay, the text and the footer go in quoted-printable instead of 8bit.
QByteArray bloque(const Correo& c, const QString& web, const QDateTime& fecha, const QString& id);

// Takes one whole reply off the front of `pendiente` and gives its code; a reply of several
// lines ("250-...", then "250 ...") gives the code of its last. A line that is not a reply
// gives 0. Nothing while the reply is not all in; `pendiente` is then left as it was.
std::optional<int> tomarRespuesta(QByteArray& pendiente);

}  // namespace correo
