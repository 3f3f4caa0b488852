#pragma once

#include <QObject>
#include <QString>
#include <optional>

// One window's exchange with the directory: post a form to servidor + path and wait for the
// reply text, letting other events run meanwhile. The reply is at most 1024 bytes of
// Windows-1252 text; nothing (std::nullopt) means the exchange failed, which callers can
// tell from every reply, "Error" included.
//
// A second exchange asked for while one is on the wire waits until the first reply has
// arrived before it posts, and each call returns only its own reply.
class Consulta : public QObject {
    Q_OBJECT
public:
    explicit Consulta(QObject* parent = nullptr) : QObject(parent) {}

    std::optional<QString> consultar(const QString& servidor, const QString& ruta,
                                     const QString& cuerpo);
    bool ocupada() const { return enCurso_; }
    void setEspera(int ms) { esperaMs_ = ms; }

signals:
    void libre();

private:
    bool enCurso_ = false;
    int esperaMs_ = 15000;
};

// "Error" alone, exactly, is the directory's negative answer.
inline bool esError(const QString& respuesta) { return respuesta == QStringLiteral("Error"); }
