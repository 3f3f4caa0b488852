#include <QTreeWidget>

#include "archivocontactos.h"
#include "cajas.h"
#include "configuracion.h"
#include "finfo.h"
#include "fintro.h"
#include "flogin.h"
#include "lista.h"
#include "power.h"
#include "sock.h"

namespace {

// Field i of the last Dividir, or empty when the text had fewer fields: a short record must
// not pick up what an earlier split left behind.
QString campo(int cuenta, int i) { return i <= cuenta ? power::campos[i] : QString(); }

}  // namespace

bool Finfo::Form_Load() {
    Flogin login(this);
    cajas().modal(login);
    if (login.result() != QDialog::Accepted) return false;

    if (power::servidor.isEmpty()) power::servidor = QStringLiteral("http://127.0.0.1");
    ultimapubli = promociones::ahora();
    power::arrancando = 1;

    QString error;
    if (!escucha->Listen(power::ajustes.puerto, power::ajustes.direccion, &error)) {
        cajas().aviso(QStringLiteral("No se pudo escuchar en el puerto %1 (%2).\r\n"
                                     "Parlanza sigue funcionando, pero nadie podrá llamarle.\r\n"
                                     "Para recibir llamadas, ejecute el programa con permiso "
                                     "para usar puertos bajos (setcap cap_net_bind_service=+ep "
                                     "sock) o elija otro puerto con \"puerto\" en parlanza.conf.")
                          .arg(power::ajustes.puerto)
                          .arg(error));
    }

    if (const std::optional<QString> linea = leerConfiguracion(power::carpeta)) {
        const int n = power::Dividir(*linea, ':');
        power::miemail = campo(n, 3);
        power::minick = campo(n, 1);
        power::mizona = campo(n, 5);
    }
    cargarContactos();
    return true;
}

void Finfo::cargarContactos() {
    int contador = 1;
    for (const QString& linea : contactos::leerLineas(power::carpeta)) {
        const int n = power::Dividir(linea, ':');
        if (n == 0) continue;  // a blank or broken line is not a contact
        const int imagen = contador < 10 ? contador : 1;
        lista::agregar(*Lista, campo(n, 1), campo(n, 2), campo(n, 3), imagen, true);
        ++contador;
    }
}

void Finfo::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    // Without a window manager the window may never be activated; the first show starts the
    // sequence all the same, once this show has finished.
    if (!activado_) QMetaObject::invokeMethod(this, &Finfo::Form_Activate, Qt::QueuedConnection);
}

void Finfo::Form_Activate() {
    if (activado_ || power::arrancando != 1) return;
    activado_ = true;

    power::alerta = 3;
    hide();
    auto* splash = new Fintro(this);
    intro = splash;
    splash->show();

    cmdlogin_Click();
    ok_Click();
    cmdpubli_Click();
    cmdquorvex_Click();

    power::arrancando = 0;
    show();
}
