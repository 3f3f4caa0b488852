#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class Consulta;

// The registration window. The new user's record and password go to the directory; once it
// accepts them, the record (never the password) becomes parlanza.ini in `carpeta`, the
// folder both programs run from, and the window closes, which ends the program.
class Fregistrar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCampos = 8;

    explicit Fregistrar(const QString& carpeta, QWidget* parent = nullptr);

    // 0 "&Registrar", 1 "&Cancelar".
    void Ok_Click(int index);

    // Same index, same field: 0 nick, 1 names, 2 e-mail, 3 telephone, 4 city, 5 country,
    // 6 password, 7 its confirmation.
    QLabel* Say[kCampos] = {};
    QLineEdit* txt[kCampos] = {};
    QPushButton* Ok[2] = {};
    Consulta* Perl = nullptr;
    QString servidor;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void registrar();

    QString carpeta_;
    bool cerrada_ = false;
};
