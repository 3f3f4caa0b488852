#pragma once

#include <QObject>
#include <QString>

// Plays a wave file once and returns at once. A file that is missing or cannot be played,
// or a machine without a sound output, plays nothing and says nothing: a lost ring must
// never stop the client. Tests replace `tocar` to see what was handed over.
class Sonido : public QObject {
    Q_OBJECT
public:
    explicit Sonido(QObject* parent = nullptr) : QObject(parent) {}
    virtual void tocar(const QString& ruta);
    // How many sounds are loading or playing right now.
    int sonando() const;
};
