#include "sonido.h"

#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

void Sonido::tocar(const QString& ruta) {
    if (!QFileInfo(ruta).isFile() || QMediaDevices::defaultAudioOutput().isNull()) return;
    // One player per sound, so a message arriving during a ring is heard too; each goes
    // away when it has finished or failed.
    auto* efecto = new QSoundEffect(this);
    connect(efecto, &QSoundEffect::statusChanged, efecto, [efecto] {
        if (efecto->status() == QSoundEffect::Error) efecto->deleteLater();
    });
    connect(efecto, &QSoundEffect::playingChanged, efecto, [efecto] {
        if (!efecto->isPlaying()) efecto->deleteLater();
    });
    efecto->setSource(QUrl::fromLocalFile(ruta));
    efecto->play();
}

int Sonido::sonando() const { return findChildren<QSoundEffect*>().size(); }
