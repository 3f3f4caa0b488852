#pragma once

#include <QString>
#include <QStringList>

#include "ajustes.h"

// The program-wide state of the client, shared by every window. Windows hand data to each
// other through these variables rather than through calls: an incoming chat line waits in
// `entrante` for the chat window of its sender, an accepted postcard in `postal` for the
// viewer, a sound in `sonido` and an alert kind in `alerta` for the tray timer. Only the
// user-interface thread touches them.
namespace power {

inline QString servidor;               // base address of the directory, no trailing slash
inline QString sonido;                 // wave file waiting for the tray timer, or empty
inline int arrancando = 0;             // 1 while the start-up sequence runs
inline QStringList avisos{QStringList(11)};   // advertising lines, slots 1..10
inline QStringList campos{QStringList(16)};   // fields of the last Dividir, slots 1..15
inline QStringList datos{QStringList(16)};    // a caller's directory record, slots 1..15
inline QString miemail;                // own e-mail, field 3 of the configuration record
inline QString minick;                 // own nick, field 1
inline QString mizona;                 // own city, field 5: the bulletin target
inline QString entrante;               // last incoming chat line: nick ":" text
inline int chattag = 0;                // socket index handed to a chat window being opened
inline int alerta = 3;                 // 0 someone is calling, 1 new message, 3 nothing
inline QString postal;                 // payload of the last accepted postcard

// What the platform adds: the program's folder, where its files live, and its settings.
inline QString carpeta;
inline Ajustes ajustes;

// Splits `texto` at `delim` into `campos` and returns the count (see campos.h).
int Dividir(const QString& texto, QChar delim);

// Fills `datos` with the fields of the first line of a directory user record and returns
// the count. The record belongs to one caller: nothing of an earlier record stays behind.
int Separa2(const QString& cadEnt, QChar sep);

// The full path of a file in the program's folder.
QString archivo(const QString& nombre);

// Back to the state of a fresh start; for tests that run several starts in one process.
void reiniciar();

}  // namespace power
