#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The directory's promotions: up to ten advertising lines (publicidad.pl) and one bulletin
// addressed to everybody or to one city (quorvex.pl), both asked with the same fixed body.
//
// publicidad.pl answers lines separated by LF; a CR before the LF stays in its line.
// quorvex.pl answers target ":" text ":" on its first line; the target is "todos" or a city.
namespace promociones {

inline constexpr int kAvisos = 10;
inline constexpr qint64 kRefresco = 10 * 60;   // seconds between two fetches
inline constexpr qint64 kRenovacion = 5 * 60;  // seconds between two copies in a chat window

// Puts the lines of an advertising reply in slots 1.. of `avisos` and returns how many.
// The reply gets a CR LF of its own first, so a last line without LF still counts and a
// reply ending in LF gives one more line holding a lone CR. Lines past slot ten are
// dropped; slots above the count keep what they held.
int leerPublicidad(const QString& respuesta, QStringList& avisos);

// The caption the bulletin reply gives a user of city `zona`: the text when the target is
// "todos" or `zona` (letter case counts), otherwise, and when there is no target at all,
// "Gracias por usar Parlanza".
QString leerBoletin(const QString& respuesta, const QString& zona);

// The clock of the refresh and of the renewal, read on every tick. Only the time gone by
// is taken from it; read in UTC it needs no time zone, which local time looks up again on
// every reading.
inline QDateTime ahora() { return QDateTime::currentDateTimeUtc(); }

// Whether `segundos` have gone by from `desde` to `ahora`; never while `desde` is unset.
bool vencido(const QDateTime& desde, const QDateTime& ahora, qint64 segundos);

// A whole number from 1 to n, each equally likely.
int azar(int n);

// One step of a ticker: where the label goes, and whether it went round, which is when
// a ticker shows its next line.
struct Paso {
    int lugar;
    bool vuelta;
};

// A label sliding left a pixel a step: its new left edge. Once the label has left its
// window on the left, it comes back with its left edge as far from the window's left edge
// as it is wide. The test is "past", not "exactly at": a caption that changes while the
// label is under way may leave it narrower than the distance already travelled.
Paso pasoIzquierda(int izquierda, int ancho);

// The advertising label rises through its frame, in twips: it enters at the bottom and,
// once gone at the top, starts again at the bottom.
inline constexpr int kAbajo = 840;
inline constexpr int kArriba = -860;
inline constexpr int kSubida = 10;
Paso pasoArriba(int arriba);

}  // namespace promociones
