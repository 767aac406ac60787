#pragma once

// What the tests of the edition sheet's window share.

#include "courses/Corsi.h"
#include "platform/ui/PictureButton.h"

#include <QString>

// The box of an application already transmitted.
inline const QString kBloccata =
    QStringLiteral("Comunicazione già TRASMESSA\r\nNon sarà possibile modificarne i dati");

inline ui::PictureButton* pulsante(const courses::Corsi& w, const QString& nome) {
    return w.findChild<ui::PictureButton*>(nome);
}
