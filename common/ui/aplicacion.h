#pragma once

class QApplication;

// Spanish throughout, Qt's own buttons included ("Sí", "No", "Aceptar", "Cancelar").
void prepararAplicacion(QApplication& app, const char* nombre);
