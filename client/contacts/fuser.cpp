/*
 * Runs the contact registration dialog. A search typed in txtbusca goes through Consulta to the
 * directory, and leerUsuarios turns the reply into rows of Lusuarios. A double click on a row, or
 * the hidden manual boxes, then add a contact. Both ways check the nick with valida against the
 * contact file, then call agregar. agregar checks the values, appends the line with
 * contactos::agregar, and only after that adds the row to the main window's list. Every message to
 * the user goes through cajas().
 */
#include "fuser.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "archivocontactos.h"
#include "cajas.h"
#include "campos.h"
#include "consulta.h"
#include "cuerpos.h"
#include "lista.h"
#include "power.h"
#include "reloj.h"
#include "ventana.h"

namespace {

const QString kRepetido = QStringLiteral(
    "Verifique que ha llenado correctamente TODOS los campos\r\n"
    "El nick debe ser único para cada contacto");

// The pointer is the whole screen's: while any exchange of the client shows the hourglass,
// a search would start a second wait inside the first.
bool relojPuesto() {
    const QCursor* c = QApplication::overrideCursor();
    return c && c->shape() == Qt::WaitCursor;
}

}  // namespace

QList<Usuario> leerUsuarios(const QString& respuesta) {
    // The table is sized from the count of "^". The loop reads indexes 1 to n as Separar returns
    // them.
    QStringList registros = tabla(int(respuesta.count('^')));
    const int n = Separar(respuesta, '^', registros);
    QList<Usuario> usuarios;
    for (int i = 1; i <= n; ++i) {
        QString r = registros[i];
        // A record without its closing ":" gets one, so "ana:Ana:a@b" splits like "ana:Ana:a@b:".
        if (!r.endsWith(':')) r += ':';
        // qMax keeps c[3] in reach for a short record such as "ana:", whose missing fields stay
        // empty.
        QStringList c = tabla(qMax(3, int(r.count(':'))));
        Separar(r, ':', c);
        usuarios.append({c[1], c[2], c[3]});
    }
    return usuarios;
}

Fuser::Fuser(QTreeWidget& principal, QWidget* parent) : QDialog(parent), principal_(principal) {
    // The widgets must exist before Form_Load fills the field combo.
    construir();
    Form_Load();
}

// Places in pixels at 96 dots per inch. The window shows only its top part: the manual
// area and the three buttons lie below it.
void Fuser::construir() {
    ventanaFija(*this, "Fuser", QStringLiteral("Registro de Contactos"), {333, 154});

    auto etiqueta = [this](const QString& texto, const QRect& donde) {
        auto* l = new QLabel(texto, this);
        l->setGeometry(donde);
        return l;
    };
    QLabel* campo = etiqueta(QStringLiteral("Campo de búsqueda"), {8, 8, 113, 17});
    // The boxes start where the longer label ends, whatever the font makes of it.
    const int x = qMax(120, 8 + campo->sizeHint().width() + 4);
    campo->resize(x - 12, 17);
    Lista = new QComboBox(this);
    Lista->setObjectName("Lista");
    Lista->setGeometry(x, 8, 97, 21);
    etiqueta(QStringLiteral("Valor"), {8, 32, 57, 17});
    txtbusca = new QLineEdit(this);
    txtbusca->setObjectName("txtbusca");
    // The search box always ends at 321, so it is 201 wide when x is 120.
    txtbusca->setGeometry(x, 32, 321 - x, 21);
    connect(txtbusca, &QLineEdit::returnPressed, this, &Fuser::txtbusca_Enter);

    Lusuarios = new QTreeWidget(this);
    Lusuarios->setObjectName("Lusuarios");
    Lusuarios->setGeometry(8, 64, 313, 81);
    Lusuarios->setHeaderLabels(
        {QStringLiteral("Nick"), QStringLiteral("Nombres"), QStringLiteral("Email")});
    Lusuarios->setRootIsDecorated(false);
    connect(Lusuarios, &QTreeWidget::itemDoubleClicked, this, &Fuser::Lusuarios_DblClick);

    const QStringList nombres{QStringLiteral("Nick"), QStringLiteral("Nombres"),
                              QStringLiteral("Email")};
    const int anchos[3] = {97, 193, 193};
    for (int i = 0; i < 3; ++i) {
        etiqueta(nombres[i], {8, 200 + 24 * i, 60, 17})->hide();
        txt[i] = new QLineEdit(this);
        txt[i]->setObjectName(QStringLiteral("txt%1").arg(i));
        txt[i]->setGeometry(72, 200 + 24 * i, anchos[i], 19);
        txt[i]->hide();
    }
    const QString titulos[3] = {QStringLiteral("&Aceptar"), QStringLiteral("&Cancelar"),
                                QStringLiteral("&Aceptar")};
    const QRect lugares[3] = {{40, 176, 81, 25}, {136, 168, 81, 25}, {16, 280, 81, 25}};
    for (int i = 0; i < 3; ++i) {
        ok[i] = new QPushButton(titulos[i], this);
        ok[i]->setObjectName(QStringLiteral("ok%1").arg(i));
        ok[i]->setGeometry(lugares[i]);
        // Enter belongs to the search box, never to a button out of sight.
        ok[i]->setAutoDefault(false);
        // The index captured by the lambda tells ok_Click which button was pressed.
        connect(ok[i], &QPushButton::clicked, this, [this, i] { ok_Click(i); });
    }

    perl = new Consulta(this);
}

void Fuser::Form_Load() {
    // The chosen entry's text is sent as is as the search field. Index 0, "nick", is the default.
    Lista->addItems({QStringLiteral("nick"), QStringLiteral("nombres"), QStringLiteral("email")});
    Lista->setCurrentIndex(0);
}

void Fuser::txtbusca_Enter() {
    // Fewer than four characters never reach the directory, so "anna" is the shortest search sent.
    // The hourglass check keeps a search from nesting inside another wait.
    if (txtbusca->text().size() < 4 || relojPuesto()) return;
    std::optional<QString> r;
    {
        // The block ends the Reloj right after the exchange, before any message box appears.
        Reloj reloj;
        r = perl->consultar(power::servidor, scripts::encuentra,
                            cuerpos::encuentra(Lista->currentText(), txtbusca->text()));
    }
    if (!isVisible()) return;  // closed while the directory answered
    // With no reply at all, the earlier results stay in the list.
    if (!r) {
        cajas().aviso(
            QStringLiteral("No se pudo consultar el directorio.\r\n"
                           "Inténtelo de nuevo más tarde."));
        return;
    }
    // The negative answer both warns and clears the earlier results.
    if (esError(*r)) {
        cajas().aviso(QStringLiteral("No se encontró ninguna coincidencia"));
        Lusuarios->clear();
        return;
    }
    // Rows are added in reply order.
    Lusuarios->clear();
    for (const Usuario& u : leerUsuarios(*r))
        new QTreeWidgetItem(Lusuarios, QStringList{u.nick, u.nombres, u.email});
}

void Fuser::Lusuarios_DblClick() {
    const QTreeWidgetItem* fila = Lusuarios->currentItem();
    // A current item can remain with nothing selected, so both conditions are checked.
    if (!fila || !fila->isSelected()) return;
    if (!cajas().pregunta(QStringLiteral("Desea Adicionar"))) return;
    // valida reads the nick from txt[0], so the row's nick is put there first. It stays there, and
    // the success message reads it back.
    txt[0]->setText(fila->text(0));
    if (!valida()) {
        cajas().aviso(QStringLiteral("Ya existe en su lista de contactos :-("));
        return;
    }
    if (agregar(fila->text(0), fila->text(1), fila->text(2)))
        cajas().aviso(txt[0]->text() + QStringLiteral(" Fue agregado a su base de datos"));
}

void Fuser::ok_Click(int Index) {
    // Every index but 0 rejects the dialog without adding anything.
    if (Index != 0) {
        reject();
        return;
    }
    // The boxes are out of sight: an empty nick here is a button reached by its access key.
    if (txt[0]->text().isEmpty() || !valida()) {
        cajas().aviso(kRepetido);
        return;
    }
    // The dialog closes only when the contact was stored.
    if (agregar(txt[0]->text(), txt[1]->text(), txt[2]->text())) accept();
}

// contiene compares exactly, so "Ana" and "ana" count as different nicks.
int Fuser::valida() const { return contactos::contiene(power::carpeta, txt[0]->text()) ? 0 : 1; }

bool Fuser::agregar(const QString& nick, const QString& nombres, const QString& email) {
    // An empty nick is refused here as well, because the double-click path does not check it
    // before calling.
    if (nick.isEmpty()) {
        cajas().aviso(kRepetido);
        return false;
    }
    if (!contactos::valoresValidos(nick, nombres, email)) {
        cajas().aviso(QStringLiteral(
            "No se puede adicionar este contacto: su nick, nombres o email llevan \":\" o "
            "saltos de línea."));
        return false;
    }
    // The file is written before the main list, so a failed write leaves the list unchanged.
    if (!contactos::agregar(power::carpeta, nick, nombres, email)) {
        cajas().aviso(QStringLiteral("No se pudo guardar el contacto en el archivo de contactos."));
        return false;
    }
    lista::agregar(principal_, nick, nombres, email, lista::imagenNueva(principal_), true);
    return true;
}
