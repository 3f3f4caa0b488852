/*
 * Each contact's state lives on its own row, in three user roles of column 0, so a row carries
 * everything the rest of the client needs and nothing is kept beside the tree. Setting the dimmed
 * flag also swaps the row's icon and text colour, and the icons come from a cache built on first
 * use. Positions convert between the list's counting from 1 and Qt's indices from 0.
 */
#include "lista.h"

#include <QApplication>
#include <QHash>
#include <QIcon>
#include <QPalette>
#include <QTreeWidget>

namespace lista {

namespace {
// All three roles are read and written on column 0 only, whatever column is clicked.
constexpr int kTag = Qt::UserRole;
constexpr int kAtenuado = Qt::UserRole + 1;
constexpr int kImagen = Qt::UserRole + 2;

// The dimmed icon copies each size the picture offers, rendered in the disabled style, into the
// normal mode, so the view shows it ghosted even though the row itself stays enabled.
QIcon hacerIcono(int n, bool atenuado) {
    const QIcon base(QStringLiteral(":/contactos/%1.png").arg(n));
    if (!atenuado) return base;
    // The list shows an off-line contact ghosted: the picture in the disabled style.
    QIcon gris;
    for (const QSize& s : base.availableSizes())
        gris.addPixmap(base.pixmap(s, QIcon::Disabled), QIcon::Normal);
    return gris;
}

// Every row shows one of ten pictures in one of two looks: decode each once, not per row
// and per check (a start-up with a thousand contacts sets each row twice).
const QIcon& icono(int n, bool atenuado) {
    static QHash<int, QIcon> hechos;
    // Two keys per picture: picture 3 plain is 6 and picture 3 dimmed is 7, so no two looks
    // collide.
    const int clave = n * 2 + (atenuado ? 1 : 0);
    auto it = hechos.find(clave);
    if (it == hechos.end()) it = hechos.insert(clave, hacerIcono(n, atenuado));
    return *it;
}
}  // namespace

QTreeWidgetItem* agregar(QTreeWidget& l, const QString& nick, const QString& nombres,
                         const QString& email, int imagen, bool atenuado) {
    // The address column starts empty; the presence check fills it when the contact answers.
    auto* it = new QTreeWidgetItem(&l, QStringList{nick, nombres, email, QString()});
    // The picture must be stored before setAtenuado, which reads it back through imagen() to
    // choose the icon.
    it->setData(0, kImagen, imagen);
    setAtenuado(*it, atenuado);
    return it;
}

int imagenNueva(const QTreeWidget& l) {
    // Counted before the row is added: with 3 rows the new one gets 4, with 10 rows n is 11 and it
    // gets 1, and so does every later one.
    const int n = l.topLevelItemCount() + 1;
    return n > kImagenes ? 1 : n;
}

QTreeWidgetItem* item(const QTreeWidget& l, int posicion) {
    // Position 0, a negative one or one past the count gives nullptr rather than reaching Qt.
    if (posicion < 1 || posicion > l.topLevelItemCount()) return nullptr;
    return l.topLevelItem(posicion - 1);
}

int posicion(const QTreeWidget& l, const QTreeWidgetItem* it) {
    // A row that is not in this list gets -1 from Qt, which turns into 0, the same as no row.
    return it ? l.indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(it)) + 1 : 0;
}

QTreeWidgetItem* seleccionado(const QTreeWidget& l) {
    const auto sel = l.selectedItems();
    return sel.isEmpty() ? nullptr : sel.first();
}

QString tag(const QTreeWidgetItem& it) { return it.data(0, kTag).toString(); }

void setTag(QTreeWidgetItem& it, const QString& tag) { it.setData(0, kTag, tag); }

bool atenuado(const QTreeWidgetItem& it) { return it.data(0, kAtenuado).toBool(); }

void setAtenuado(QTreeWidgetItem& it, bool si) {
    it.setData(0, kAtenuado, si);
    // The palette is read on each call, so a row takes the colours current when its flag last
    // changed.
    it.setIcon(0, icono(imagen(it), si));
    const QPalette p = QApplication::palette();
    const QBrush color = si ? p.brush(QPalette::Disabled, QPalette::Text)
                            : p.brush(QPalette::Active, QPalette::Text);
    // All four columns follow the flag, not just the nick.
    for (int c = 0; c < 4; ++c) it.setForeground(c, color);
}

int imagen(const QTreeWidgetItem& it) { return it.data(0, kImagen).toInt(); }

}  // namespace lista
