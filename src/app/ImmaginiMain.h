#pragma once

#include <QCursor>
#include <QPixmap>
#include <QStringView>

namespace app {

// The pictures of the main window's command buttons, the banner and the pointer shown over
// commands, drawn in code. Cached by name; an unknown name gives a blank face.
QPixmap immagineMain(QStringView nome);
// The greyed face of a picture (for disabled buttons).
QPixmap immagineGrigia(const QPixmap& p);
// The banner with the four logos of the header, at the given size.
QPixmap bannerIntestazione(QSize size);
// The pointer shown over the commands (ImgMouse).
QCursor cursoreComando();

} // namespace app
