/*
 * Builds the registration window from the kFormulario table, one label and one box per entry, and
 * sends the form to the directory when Registrar is clicked. registrar checks the password against
 * its confirmation, then the required boxes, then the first seven values. Only after those checks
 * does it post regnick and, on success, write the first six values into the configuration.
 * closeEvent sets cerrada_, which registrar reads after the query so that a window closed while
 * waiting writes nothing. An event filter on the e-mail box empties it when focus leaves it
 * without an "@".
 */
#include "fregistrar.h"

#include <QCloseEvent>
#include <QDir>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QValidator>

#include "ajustes.h"
#include "cajas.h"
#include "configuracion.h"
#include "consulta.h"
#include "cuerpos.h"
#include "reloj.h"

namespace {

struct Campo {
    const char* etiqueta;
    bool requerido;   // bold label; an empty box stops the registration
    bool ancho;       // the box spans the whole row
    bool minusculas;  // letters typed become lower case
    bool clave;       // shows "*", at most 5 characters
};

// Indices are fixed by this order and used directly elsewhere: 0 is Nick, 2 is Email, 6 and 7 are
// the password and its confirmation, and 0..5 are the record written to the configuration.
constexpr Campo kFormulario[Fregistrar::kCampos] = {
    {"Nick", true, false, true, false},     {"Nombres", true, true, false, false},
    {"Email", true, true, false, false},    {"Teléfono", false, false, false, false},
    {"Ciudad", true, false, false, false},  {"País", true, false, false, false},
    {"&Password", true, false, true, true}, {"Confirma Password", true, false, true, true},
};

// Lower-cases whatever enters the box, typed or pasted, and lets the cursor stay put.
class Minusculas : public QValidator {
public:
    using QValidator::QValidator;
    // Never rejects anything: the text is lowered in place and always reported Acceptable.
    State validate(QString& texto, int&) const override {
        texto = texto.toLower();
        return Acceptable;
    }
};

// Used in warnings; the mnemonic marker is dropped, so "&Password" reads "Password".
QString nombreDelCampo(int i) { return QString::fromUtf8(kFormulario[i].etiqueta).remove('&'); }

}  // namespace

Fregistrar::Fregistrar(const QString& carpeta, QWidget* parent)
    : QWidget(parent), carpeta_(carpeta) {
    setObjectName("Fregistrar");
    setWindowTitle(QStringLiteral("Registro en el servidor parlanza"));
    setWindowIcon(QIcon(QStringLiteral(":/iconos/registrar.png")));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto* rejilla = new QGridLayout;
    // A single validator instance serves every box marked minusculas, owned by the window.
    auto* minusculas = new Minusculas(this);
    for (int i = 0; i < kCampos; ++i) {
        const Campo& c = kFormulario[i];
        // The label keeps its "&", so with setBuddy below, Alt+P moves focus to the password box.
        Say[i] = new QLabel(QString::fromUtf8(c.etiqueta), this);
        Say[i]->setObjectName(QStringLiteral("Say%1").arg(i));
        QFont letra = Say[i]->font();
        letra.setBold(c.requerido);
        Say[i]->setFont(letra);
        txt[i] = new QLineEdit(this);
        txt[i]->setObjectName(QStringLiteral("txt%1").arg(i));
        Say[i]->setBuddy(txt[i]);
        if (c.minusculas) txt[i]->setValidator(minusculas);
        if (c.clave) {
            txt[i]->setEchoMode(QLineEdit::Password);
            txt[i]->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // "*"
            txt[i]->setMaxLength(5);
            txt[i]->setFixedWidth(70);
        } else if (!c.ancho) {
            txt[i]->setFixedWidth(110);
        }
    }
    // Labels on the left, one field a row; the confirmation shares the password's row.
    for (int i = 0; i < 6; ++i) {
        rejilla->addWidget(Say[i], i, 0);
        // Fixed-width boxes are pinned left so they do not float in the column; wide boxes take
        // the default alignment and stretch.
        rejilla->addWidget(txt[i], i, 1, kFormulario[i].ancho ? Qt::Alignment() : Qt::AlignLeft);
    }
    auto* claves = new QHBoxLayout;
    claves->addWidget(txt[6]);
    claves->addWidget(Say[7]);
    claves->addWidget(txt[7]);
    claves->addStretch();
    rejilla->addWidget(Say[6], 6, 0);
    rejilla->addLayout(claves, 6, 1);
    // Lets eventFilter see the e-mail box leaving focus.
    txt[2]->installEventFilter(this);

    auto* botones = new QHBoxLayout;
    const QString titulos[2] = {QStringLiteral("&Registrar"), QStringLiteral("&Cancelar")};
    botones->addStretch();
    for (int i = 0; i < 2; ++i) {
        Ok[i] = new QPushButton(titulos[i], this);
        Ok[i]->setObjectName(QStringLiteral("Ok%1").arg(i));
        Ok[i]->setAutoDefault(false);
        // Each button passes its own index: 0 is Registrar, 1 is Cancelar.
        connect(Ok[i], &QPushButton::clicked, this, [this, i] { Ok_Click(i); });
        botones->addWidget(Ok[i]);
    }
    botones->addStretch();
    rejilla->addLayout(botones, 7, 0, 1, 2);
    // The window keeps the size its layout asks for and cannot be resized.
    rejilla->setSizeConstraint(QLayout::SetFixedSize);
    setLayout(rejilla);

    // Tab moves down the boxes in table order, then to Registrar and Cancelar.
    for (int i = 0; i + 1 < kCampos; ++i) setTabOrder(txt[i], txt[i + 1]);
    setTabOrder(txt[kCampos - 1], Ok[0]);
    setTabOrder(Ok[0], Ok[1]);

    Perl = new Consulta(this);
    // The directory address is read once here; later edits to the settings are not seen by this
    // window.
    servidor = leerAjustes(carpeta_).directorio;

    adjustSize();
    // Centres the window on the available area of its screen once its size is known.
    move(screen()->availableGeometry().center() - rect().center());
}

void Fregistrar::Ok_Click(int index) {
    if (index == 1)
        close();
    else
        registrar();
}

void Fregistrar::registrar() {
    // Checked before the required fields, so a mismatch is reported even when other boxes are
    // empty.
    if (txt[6]->text() != txt[7]->text()) {
        cajas().aviso(QStringLiteral("Los password no coinciden"));
        return;
    }
    for (int i = 0; i < kCampos; ++i) {
        if (kFormulario[i].requerido && txt[i]->text().isEmpty()) {
            cajas().aviso(QStringLiteral(
                "Debe llenar todos los campos cuyos nombres se encuentren en negrita"));
            return;
        }
    }
    // These characters would break the configuration line and every directory reply that
    // carries the record, so they never leave the window.
    for (int i = 0; i < 7; ++i) {
        if (!valorDeRegistroValido(txt[i]->text())) {
            cajas().aviso("El campo " + nombreDelCampo(i) +
                          " no puede contener \":\", \"^\" ni saltos de línea.\r\n"
                          "Corríjalo e inténtelo de nuevo.");
            return;
        }
    }

    std::optional<QString> r;
    {
        // The Reloj lives only for this block, so it ends before any message box below appears.
        Reloj reloj;
        // One registration at a time: a second click would only be told the nick is taken.
        Ok[0]->setEnabled(false);
        r = Perl->consultar(
            servidor, QString::fromLatin1(scripts::regnick),
            cuerpos::regnick(txt[0]->text(), txt[1]->text(), txt[2]->text(), txt[3]->text(),
                             txt[4]->text(), txt[5]->text(), txt[6]->text()));
        Ok[0]->setEnabled(true);
    }
    // Cancelled while the directory was being asked: whatever it answered, nothing is written.
    if (cerrada_) return;

    // An empty result means no reply arrived, which is distinct from an error reply.
    if (!r) {
        cajas().aviso("No se pudo completar el registro: el directorio " + servidor +
                      " no respondió.\r\nCompruebe la conexión y la dirección del directorio "
                      "(\"directorio\" en parlanza.conf) e inténtelo de nuevo.");
        return;
    }
    // Any error reply from regnick is taken to mean the nick is already taken.
    if (esError(*r)) {
        cajas().aviso("El nick " + txt[0]->text() + " Ya está en uso eliga otro");
        return;
    }

    cajas().aviso(QStringLiteral(
        "Fue registrado Satisfactoriamente en el servidor, Gracias Por su preferencia"));
    QStringList registro;
    // The password is not part of the record; only boxes 0..5 are written.
    for (int i = 0; i < 6; ++i) registro << txt[i]->text();
    if (!escribirConfiguracion(carpeta_, registro, true)) {
        cajas().aviso("Su cuenta quedó registrada, pero no se pudo escribir el archivo " +
                      QDir(carpeta_).filePath(kArchivoConfiguracion) +
                      ".\r\nLa primera vez que inicie sesión en Parlanza se escribirá de nuevo.");
    }
    close();
}

bool Fregistrar::eventFilter(QObject* objeto, QEvent* evento) {
    // An e-mail without "@" is emptied on leaving its box. Going to another window or
    // opening the box's menu is not leaving it.
    if (objeto == txt[2] && evento->type() == QEvent::FocusOut) {
        const Qt::FocusReason razon = static_cast<QFocusEvent*>(evento)->reason();
        // Focus lost to another window or to a popup keeps the text, so only moving within the
        // form clears it.
        if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason &&
            !txt[2]->text().contains('@'))
            txt[2]->clear();
    }
    return QWidget::eventFilter(objeto, evento);
}

void Fregistrar::closeEvent(QCloseEvent* evento) {
    // Set before the base handler so a registrar still waiting on the directory sees the close
    // once it returns.
    cerrada_ = true;
    QWidget::closeEvent(evento);
}
