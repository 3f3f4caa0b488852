#pragma once

#include <QDialog>

class QLabel;
class QTreeWidgetItem;

// The details of a contact of the list: full name and e-mail, as the list holds them.
class Fdata : public QDialog {
    Q_OBJECT
public:
    Fdata(const QTreeWidgetItem& contacto, QWidget* parent = nullptr);

    QLabel* Say[4] = {};
};
