#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class Consulta;

// The user's record that valida.pl answers, every field closed by ":": nick, names, e-mail,
// telephone, city, country and perhaps more. Gives fields 1..6, a missing one empty.
QStringList leerRegistro(const QString& respuesta);

// The login window: nick and password go to the directory, and the user's record it returns
// becomes the configuration file. Accepted after a successful login; rejected when the
// directory refused the login (the user has been told) or the window was closed.
class Flogin : public QDialog {
    Q_OBJECT
public:
    explicit Flogin(QWidget* parent = nullptr);

    void Ok_Click();

    QLabel* say[2] = {};
    QLineEdit* txt[2] = {};
    QPushButton* Ok = nullptr;
    Consulta* perl = nullptr;

    // Escape and the close box do nothing while the directory is being asked.
    void reject() override;

private:
    bool esperando_ = false;
};
