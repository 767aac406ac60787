/*
 * Keeps a tool button's icon in step with picture names looked up in Immagini, and maps the
 * caption placement to a Qt tool button style. Every change of the normal or disabled name
 * rebuilds the whole icon through updateIcon.
 */
#include "PictureButton.h"

#include "Immagini.h"

#include <QIcon>

using namespace Qt::StringLiterals;

namespace ui {

PictureButton::PictureButton(QWidget* parent)
    : QToolButton(parent) {
    setIconSize(QSize(32, 32));
    setAutoRaise(false);
    setFocusPolicy(Qt::StrongFocus);
    // This sets the button style to match m_placement's default, since that default alone does not
    // change the style.
    setCaptionPlacement(Caption::Below);
}

PictureButton::PictureButton(const QString& caption, const QString& picture, QWidget* parent)
    : PictureButton(parent) {
    setText(caption);
    setPicture(picture);
}

void PictureButton::setPicture(const QString& name) {
    m_picture = name;
    updateIcon();
}

void PictureButton::setDisabledPicture(const QString& name) {
    m_disabledPicture = name;
    updateIcon();
}

QString PictureButton::disabledPicture() const {
    if (!m_disabledPicture.isEmpty())
        return m_disabledPicture;
    // Without an explicit disabled name it falls back to the picture's name plus "D", for example
    // "Save" gives "SaveD"; with no picture it is empty.
    return m_picture.isEmpty() ? QString() : m_picture + u'D';
}

void PictureButton::setCaptionPlacement(Caption placement) {
    m_placement = placement;
    switch (placement) {
    case Caption::Below:
        setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        break;
    case Caption::Beside:
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        break;
    case Caption::None:
        setToolButtonStyle(Qt::ToolButtonIconOnly);
        break;
    }
}

void PictureButton::updateIcon() {
    const QPixmap normal = Immagini::picture(m_picture);
    // With no normal face there is no icon at all, and the disabled name is not looked up.
    if (normal.isNull()) {
        setIcon(QIcon());
        return;
    }
    QPixmap grey = Immagini::picture(disabledPicture());
    // When no disabled picture is found, a greyed copy of the normal face is used instead.
    if (grey.isNull())
        grey = Immagini::greyed(normal);
    QIcon icon;
    icon.addPixmap(normal, QIcon::Normal);
    // The active mode gets the same face as the normal one.
    icon.addPixmap(normal, QIcon::Active);
    icon.addPixmap(grey, QIcon::Disabled);
    setIcon(icon);
}

} // namespace ui
