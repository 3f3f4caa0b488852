#pragma once

#include <QIcon>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>

// The client's icon in the notification area: added when the main window is minimized,
// changed while it signals a call or a message, removed when the window comes back. Each
// operation answers whether it took effect, so the window can tell the user when it did
// not. Tests replace the three operations to watch the frames go by.
class Bandeja : public QObject {
    Q_OBJECT
public:
    // The tray keeps at most 63 characters of a tooltip.
    static constexpr int kTipMaximo = 63;
    static QString cortar(const QString& tip) { return tip.left(kTipMaximo); }

    explicit Bandeja(QObject* parent = nullptr);

    virtual bool agregar(const QIcon& icono, const QString& tip);
    virtual bool cambiar(const QIcon& icono, const QString& tip);
    virtual bool quitar();
    bool presente() const { return presente_; }
    // Where the icon stands on the screen; empty while it is not shown.
    QRect lugar() const { return icono_.geometry(); }

signals:
    // A left double click, or a right click asking for the menu (the other buttons and a
    // single left click mean nothing to the client).
    void activado(QSystemTrayIcon::ActivationReason razon);

protected:
    void setPresente(bool si) { presente_ = si; }

private:
    QSystemTrayIcon icono_;
    bool presente_ = false;
};
