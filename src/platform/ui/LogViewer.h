#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

namespace ui {

// Windows-1252 to Unicode (bytes 0x80-0x9F carry the typographic characters; the five
// bytes without a character there become U+FFFD).
QString decodeWindows1252(const QByteArray& bytes);

// A modal, read-only viewer of a text file written in Windows-1252 (the program's logs).
class LogViewer final : public QDialog {
    Q_OBJECT
public:
    explicit LogViewer(QWidget* parent = nullptr);

    // Reads the file; false when it cannot be read (the viewer then stays empty).
    bool load(const QString& path);
    QString path() const { return m_path; }
    QString text() const;

private:
    QString m_path;
    QPlainTextEdit* m_text = nullptr;
    QPushButton* m_chiudi = nullptr;
};

} // namespace ui
