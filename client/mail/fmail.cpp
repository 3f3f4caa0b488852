/*
 * A modal form that mails the contact selected in the main list: the constructor fills the fixed
 * sender and recipient, "Ok" checks the fields and settings and hands a `Correo` to the member
 * `ws`, and `ws` reports back once through `terminado`. The wait cursor is pushed when a dialogue
 * starts and popped once when it ends, whether by `terminado`, `reject` or destruction. Qt stacks
 * override cursors, so each push needs exactly one pop.
 */
#include "fmail.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "cajas.h"
#include "finfo.h"
#include "lista.h"
#include "power.h"

Fmail::Fmail(Finfo& principal, QWidget* parent) : QDialog(parent) {
    setObjectName("Fmail");
    setWindowTitle(QStringLiteral("Enviar correo"));
    setFixedSize(337, 237);

    const char* rotulos[] = {"De:", "Para:", "Asunto:"};
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(QString::fromUtf8(rotulos[i]), this);
        l->setGeometry(8, 8 + 24 * i, 57, 17);
        txt[i] = new QLineEdit(this);
        txt[i]->setObjectName(QStringLiteral("txt%1").arg(i));
        txt[i]->setGeometry(80, 8 + 24 * i, 249, 19);
        // Only the subject (index 2) can be edited; sender and recipient stay as filled below.
        txt[i]->setReadOnly(i < 2);
    }
    texto = new QPlainTextEdit(this);
    texto->setObjectName("txt3");
    texto->setGeometry(8, 88, 321, 107);
    texto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Command1 = new QPushButton(QStringLiteral("Ok"), this);
    Command1->setObjectName("Command1");
    Command1->setGeometry(88, 208, 89, 25);
    connect(Command1, &QPushButton::clicked, this, &Fmail::Command1_Click);
    Ok = new QPushButton(QStringLiteral("&Cancelar"), this);
    Ok->setObjectName("Ok");
    Ok->setGeometry(184, 208, 89, 25);
    connect(Ok, &QPushButton::clicked, this, &Fmail::Ok_Click);

    // `ws` emits nothing after `cancelar`, so a cancelled send never reaches `terminado` and the
    // cursor is not popped twice.
    connect(&ws, &Smtp::terminado, this, &Fmail::terminado);

    txt[0]->setText(power::miemail);
    // With no contact selected, the recipient stays empty and "Ok" reports the missing address.
    if (const QTreeWidgetItem* contacto = lista::seleccionado(*principal.Lista))
        txt[1]->setText(contacto->text(2));
}

Fmail::~Fmail() {
    // Destroyed mid-send, the cursor pushed in `Command1_Click` would otherwise stay on.
    if (ws.enCurso()) QApplication::restoreOverrideCursor();
}

void Fmail::Command1_Click() {
    // Without this check, a second click would push a second wait cursor that nothing pops.
    if (ws.enCurso()) return;  // one dialogue at a time
    // An empty subject or body is ignored without any message.
    if (txt[2]->text().isEmpty() || texto->toPlainText().isEmpty()) return;
    QString falta;
    // The checks run in this order, so only the first missing item is reported.
    if (power::ajustes.relayHost.isEmpty())
        falta = QStringLiteral("No hay un servidor de correo configurado.");
    else if (txt[0]->text().trimmed().isEmpty())
        falta = QStringLiteral("Su registro no tiene una dirección de correo.");
    else if (txt[1]->text().trimmed().isEmpty())
        falta = QStringLiteral("El contacto no tiene una dirección de correo.");
    if (!falta.isEmpty()) {
        cajas().aviso(falta + QStringLiteral(" El mensaje no se envió."));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The braces fill `Correo` in field order: sender, recipient, subject, text.
    ws.enviar(power::ajustes.relayHost, power::ajustes.relayPuerto,
              {txt[0]->text(), txt[1]->text(), txt[2]->text(), texto->toPlainText()},
              power::ajustes.web);
}

void Fmail::Ok_Click() { reject(); }

void Fmail::reject() {
    if (ws.enCurso()) {
        ws.cancelar();
        // `cancelar` emits nothing, so the cursor is popped here instead.
        QApplication::restoreOverrideCursor();
    }
    QDialog::reject();
}

void Fmail::terminado(Smtp::Fin fin) {
    QApplication::restoreOverrideCursor();
    // Only a delivered mail closes the window; any other outcome leaves it open with what was
    // typed, ready for another try.
    if (fin == Smtp::Fin::Enviado) {
        cajas().aviso(QStringLiteral("Su mensaje fue enviado"));
        accept();
        return;
    }
    cajas().aviso(motivo(fin) + QStringLiteral(" El mensaje no se envió."));
}

QString Fmail::motivo(Smtp::Fin fin) const {
    // Host and port, for example "smtp" and 25 give "smtp:25", shown in the connection failures.
    const QString relay =
        power::ajustes.relayHost + ":" + QString::number(power::ajustes.relayPuerto);
    switch (fin) {
        case Smtp::Fin::Inalcanzable:
            return "No se pudo conectar con el servidor de correo " + relay + ".";
        case Smtp::Fin::Rechazada:
            return "El servidor de correo " + relay + " rechazó la conexión.";
        case Smtp::Fin::Saludo:
            return QStringLiteral("El servidor de correo rechazó el saludo.");
        case Smtp::Fin::Remitente:
            return "El servidor de correo no aceptó el remitente " + txt[0]->text() + ".";
        case Smtp::Fin::Destinatario:
            return "El servidor de correo no aceptó el destinatario " + txt[1]->text() + ".";
        case Smtp::Fin::Mensaje:
            return QStringLiteral("El servidor de correo no aceptó el mensaje.");
        case Smtp::Fin::SinRespuesta:
            return QStringLiteral("El servidor de correo no respondió a tiempo.");
        case Smtp::Fin::Cortada:
            return QStringLiteral("El servidor de correo cortó la conexión.");
        // `terminado` deals with `Enviado` before calling this, so the empty string is never
        // shown.
        case Smtp::Fin::Enviado:
            break;
    }
    return {};
}
