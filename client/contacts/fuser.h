#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class Consulta;

// One user found in the directory, as the search reply gives it.
struct Usuario {
    QString nick;
    QString nombres;
    QString email;
    bool operator==(const Usuario&) const = default;
};

// The search reply of encuentra.pl: records each closed by "^", a record being nick ":"
// names ":" e-mail, with or without a closing ":" and with any further fields, which are
// ignored. Every closed record is listed, in reply order, however many there are; a record
// short of fields leaves them empty, and text after the last "^" is not a record. The
// negative answer "Error" is for the caller to tell apart.
QList<Usuario> leerUsuarios(const QString& respuesta);

// "Registro de Contactos": finds users in the directory by nick, names or e-mail and adds
// them to the contact file and the main window's list. Below the visible part of the window
// lies a manual way to add a contact, three hidden boxes with their buttons, reachable only
// by the buttons' access keys.
class Fuser : public QDialog {
    Q_OBJECT
public:
    // `principal`: the main window's contact list, where added contacts appear.
    explicit Fuser(QTreeWidget& principal, QWidget* parent = nullptr);

    void txtbusca_Enter();      // searches when asked with Enter
    void Lusuarios_DblClick();  // adds the selected result
    void ok_Click(int Index);   // 0 adds the typed contact; 1 and 2 close
    // 1 when the nick in txt(0) is not in the contact file yet, 0 when it is.
    int valida() const;

    QComboBox* Lista = nullptr;
    QLineEdit* txtbusca = nullptr;
    QTreeWidget* Lusuarios = nullptr;
    QLineEdit* txt[3] = {};
    QPushButton* ok[3] = {};
    Consulta* perl = nullptr;

private:
    void construir();
    void Form_Load();
    // Writes the contact to the file and the main list, refusing what the file cannot
    // hold. False when nothing was added (the user has been told why).
    bool agregar(const QString& nick, const QString& nombres, const QString& email);

    QTreeWidget& principal_;
};
