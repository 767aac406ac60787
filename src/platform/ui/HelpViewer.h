#pragma once

#include <QDialog>
#include <QString>

class QTextBrowser;

namespace ui {

// The help pages: one HTML page per help context number in the help folder
// (<folder>/<context>.html); the index page when a context has none (the help file named in
// the settings, else <folder>/indice.html or <folder>/index.html).
// Modeless; links between pages work, web links open in the desktop's browser.
class HelpViewer final : public QDialog {
    Q_OBJECT
public:
    explicit HelpViewer(QWidget* parent = nullptr);

    // The page a context number shows: its own page, else the index, else empty.
    static QString pageFor(const QString& helpFolder, int context, const QString& indexPage = {});

    // Shows the page of a context; false when the folder has neither that page nor an index
    // (the viewer then says that the page is missing).
    bool showContext(const QString& helpFolder, int context, const QString& indexPage = {});
    QString currentPage() const;
    QTextBrowser* browser() const { return m_browser; }

private:
    QTextBrowser* m_browser = nullptr;
};

} // namespace ui
