#pragma once

#include <QDialog>

class QLabel;

// Who is calling: the directory record of a caller who is not a contact, as it stands in
// `datos` (nick, names, e-mail, city and country; the telephone is not shown).
class Fguest : public QDialog {
    Q_OBJECT
public:
    explicit Fguest(QWidget* parent = nullptr);

    QLabel* say[10] = {};
};
