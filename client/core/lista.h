#pragma once

#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

// The contact list `Lista` of the main window: one row per contact with the nick as its
// text, columns 1..3 names, e-mail and IP address, a picture number (1..10), a dimmed flag
// (off line, not yet checked, or connection lost) and a tag: the index of the contact's
// peer socket as decimal text, empty when none. Positions count from 1; 0 means none.
namespace lista {

inline constexpr int kImagenes = 10;

QTreeWidgetItem* agregar(QTreeWidget& l, const QString& nick, const QString& nombres,
                         const QString& email, int imagen, bool atenuado);
// Picture number of a contact added at run time: items before it + 1, or 1 past ten.
int imagenNueva(const QTreeWidget& l);

QTreeWidgetItem* item(const QTreeWidget& l, int posicion);  // nullptr when out of range
int posicion(const QTreeWidget& l, const QTreeWidgetItem* it);
QTreeWidgetItem* seleccionado(const QTreeWidget& l);  // nullptr when none

QString tag(const QTreeWidgetItem& it);
void setTag(QTreeWidgetItem& it, const QString& tag);
bool atenuado(const QTreeWidgetItem& it);
void setAtenuado(QTreeWidgetItem& it, bool si);
int imagen(const QTreeWidgetItem& it);

}  // namespace lista
