#pragma once

#include <QPixmap>
#include <QString>
#include <QToolButton>

namespace ui {

// A button whose face is a picture of Immagini, above or beside its caption, or alone.
// While disabled it shows its greyed face: the picture named by setDisabledPicture, or the
// picture's own greyed variant ("<name>D").
class PictureButton final : public QToolButton {
    Q_OBJECT
public:
    enum class Caption { Below, Beside, None };

    explicit PictureButton(QWidget* parent = nullptr);
    PictureButton(const QString& caption, const QString& picture, QWidget* parent = nullptr);

    void setPicture(const QString& name);
    QString picture() const { return m_picture; }
    void setDisabledPicture(const QString& name);
    QString disabledPicture() const;
    // The name of the face the button shows now, as its state gives it.
    QString shownPicture() const { return isEnabled() ? m_picture : disabledPicture(); }

    void setCaptionPlacement(Caption placement);
    Caption captionPlacement() const { return m_placement; }

private:
    void updateIcon();

    QString m_picture;
    QString m_disabledPicture;
    Caption m_placement = Caption::Below;
};

} // namespace ui
