/*
 * Builds the login dialog by hand at fixed places and sends its nick and password to the
 * directory. The reply becomes the configuration record. `esperando_` marks a request under way:
 * during it a second click is ignored, the close box and Escape are refused, and the button is
 * greyed.
 */
#include "flogin.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "cajas.h"
#include "campos.h"
#include "configuracion.h"
#include "consulta.h"
#include "cuerpos.h"
#include "etiqueta.h"
#include "power.h"
#include "reloj.h"
#include "ventana.h"

namespace {

const QColor kNaranja(255, 128, 0);

QLineEdit* campo(QWidget* padre, const char* nombre, const QRect& donde) {
    auto* t = new QLineEdit(padre);
    t->setObjectName(QLatin1String(nombre));
    t->setGeometry(donde);
    return t;
}

// The record's slots 1..30, as the directory's reply fills them.
constexpr int kCamposRespuesta = 30;

}  // namespace

QStringList leerRegistro(const QString& respuesta) {
    // The split fills slots from 1; `mid(1, 6)` returns slots 1..6 as items 0..5. Fields past the
    // sixth are dropped, and a missing field stays empty.
    QStringList registro = tabla(kCamposRespuesta);
    Separar(respuesta, ':', registro);
    return registro.mid(1, 6);
}

Flogin::Flogin(QWidget* parent) : QDialog(parent) {
    ventanaFija(*this, "Flogin", QStringLiteral("Verificar identidad"),
                {198, 97});  // 2970 x 1455 twips

    say[0] = etiqueta(this, QStringLiteral("Nick"), QRect(8, 8, 72, 20), kNaranja, 9.75);
    say[0]->setObjectName("say0");
    txt[0] = campo(this, "txt0", QRect(84, 8, 106, 22));
    say[1] = etiqueta(this, QStringLiteral("&Password"), QRect(8, 38, 72, 20), kNaranja, 9.75);
    say[1]->setObjectName("say1");
    txt[1] = campo(this, "txt1", QRect(84, 38, 106, 22));
    txt[1]->setEchoMode(QLineEdit::Password);
    txt[1]->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // "*"
    txt[1]->setMaxLength(5);
    // The "&" in the label makes Alt+P move the focus to the password field.
    say[1]->setBuddy(txt[1]);

    Ok = new QPushButton(QStringLiteral("&Aceptar"), this);
    Ok->setObjectName("Ok");
    Ok->setGeometry(104, 66, 86, 25);
    // Ok does not become the default button when it takes the focus.
    Ok->setAutoDefault(false);
    connect(Ok, &QPushButton::clicked, this, &Flogin::Ok_Click);

    setTabOrder(txt[0], txt[1]);
    setTabOrder(txt[1], Ok);
    perl = new Consulta(this);
}

void Flogin::Ok_Click() {
    // Read again on every click, so a changed setting takes effect at the next try; an empty
    // setting falls back to a fixed default.
    power::servidor = power::ajustes.directorio.isEmpty() ? QStringLiteral("http://127.0.0.1")
                                                          : power::ajustes.directorio;
    const QString nick = txt[0]->text();
    const QString paswd = txt[1]->text();
    // Empty fields or a request under way: nothing happens and no message is shown.
    if (nick.isEmpty() || paswd.isEmpty() || esperando_) return;

    std::optional<QString> r;
    {
        Reloj reloj;
        // The flag is set and the button disabled only for the exchange; both are back before any
        // message, so the dialog can be closed again.
        esperando_ = true;
        Ok->setEnabled(false);
        r = perl->consultar(power::servidor, QString::fromLatin1(scripts::valida),
                            cuerpos::valida(nick, paswd));
        Ok->setEnabled(true);
        esperando_ = false;
    }

    // Without a reply the dialog stays open for another try; a refused login closes it instead.
    if (!r) {
        cajas().aviso("No se pudo consultar el directorio en " + power::servidor +
                      ".\r\nCompruebe la conexión y la dirección del directorio (\"directorio\" "
                      "en parlanza.conf) e inténtelo de nuevo.");
        return;
    }
    if (esError(*r)) {
        cajas().aviso("Lo siento " + nick + " la autentificación falló\r\n" +
                      " Su nick o password no son correctos o talvez no este registrado\r\n" +
                      " Si desea registrarse ejecuta el programa registrar");
        // This reaches QDialog::reject because `esperando_` was already cleared.
        reject();
        return;
    }

    // If the file cannot be written the dialog stays open and is not accepted.
    if (!escribirConfiguracion(power::carpeta, leerRegistro(*r), false)) {
        cajas().aviso("No se pudo escribir el archivo de configuración " +
                      power::archivo(kArchivoConfiguracion) +
                      ".\r\nCompruebe que la carpeta del programa admite escritura.");
        return;
    }
    accept();
}

void Flogin::reject() {
    // Escape and the close box both come through here.
    if (!esperando_) QDialog::reject();
}
