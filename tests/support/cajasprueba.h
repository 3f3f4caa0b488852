#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "cajas.h"

// Message boxes for tests: every box is recorded, questions and input boxes are answered
// from queues (a question with no answer queued gets No, an input box the empty text), and
// a modal window is handed to `alMostrar` (when set) and then closed.
class CajasPrueba : public Cajas {
public:
    CajasPrueba() { usarCajas(this); }
    ~CajasPrueba() override { usarCajas(nullptr); }

    void aviso(const QString& texto) override { avisos << texto; }
    bool pregunta(const QString& texto) override {
        preguntas << texto;
        return !respuestas.isEmpty() && respuestas.takeFirst();
    }
    QString entrada(const QString& indicacion) override {
        indicaciones << indicacion;
        return entradas.isEmpty() ? QString() : entradas.takeFirst();
    }
    void modal(QDialog& ventana) override {
        modales << ventana.objectName();
        if (alMostrar) alMostrar(ventana);
    }

    QStringList avisos, preguntas, indicaciones, modales;
    QList<bool> respuestas;
    QStringList entradas;
    std::function<void(QDialog&)> alMostrar;
};
