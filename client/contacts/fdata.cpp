/*
 * Builds the fixed-size dialog showing a contact's list item: column 0 in the title, column 1 as
 * the name and column 2 as the email, in labels named Say0 to Say3, with a default "&Aceptar"
 * button that accepts the dialog.
 */
#include "fdata.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidgetItem>

#include "ventana.h"

namespace {
QLabel* rotulo(QWidget* padre, int i, const QString& texto, const QRect& donde) {
    auto* l = new QLabel(texto, padre);
    l->setObjectName(QStringLiteral("Say%1").arg(i));
    // Plain text, so a name or email is shown as typed and never read as markup.
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(donde);
    return l;
}
}  // namespace

Fdata::Fdata(const QTreeWidgetItem& contacto, QWidget* parent) : QDialog(parent) {
    ventanaFija(*this, "Fdata", QStringLiteral("Quién es ") + contacto.text(0), {312, 130});
    setBackgroundRole(QPalette::Window);

    Say[0] = rotulo(this, 0, QStringLiteral("Nombre"), QRect(16, 8, 57, 17));
    Say[1] = rotulo(this, 1, contacto.text(1), QRect(80, 8, 217, 49));
    // The name label is 49 high, so a long name wraps onto up to about three lines.
    Say[1]->setWordWrap(true);
    Say[1]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Say[2] = rotulo(this, 2, QStringLiteral("Email"), QRect(16, 64, 57, 17));
    Say[3] = rotulo(this, 3, contacto.text(2), QRect(80, 64, 225, 17));

    auto* ok = new QPushButton(QStringLiteral("&Aceptar"), this);
    ok->setObjectName("Ok");
    ok->setGeometry(112, 96, 81, 25);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
