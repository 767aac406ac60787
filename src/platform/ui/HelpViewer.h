#pragma once

#include <QDialog>
#include <QString>

class QTextBrowser;

namespace ui {

// The help pages: one HTML page per help context number in the help folder
// (<folder>/<context>.html). A context without a page says so and links to the index (the help
// file named in the settings, else <folder>/indice.html or <folder>/index.html).
// Modeless; links between pages work, web links open in the desktop's browser.
class HelpViewer final : public QDialog {
    Q_OBJECT
public:
    explicit HelpViewer(QWidget* parent = nullptr);

    // The page of a context number; empty when it has none.
    static QString pageFor(const QString& helpFolder, int context);
    // The index page; empty when there is none.
    static QString indexFor(const QString& helpFolder, const QString& indexPage = {});

    // Shows the page of a context; false when it has none (the viewer then says so).
    bool showContext(const QString& helpFolder, int context, const QString& indexPage = {});
    QString currentPage() const;
    QTextBrowser* browser() const { return m_browser; }

private:
    QTextBrowser* m_browser = nullptr;
    bool m_missing = false; // the shown text says that a context has no page
};

} // namespace ui
