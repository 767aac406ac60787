/*
 * Shows HTML help from a folder in a modeless QTextBrowser dialog with Indietro and Chiudi
 * buttons. showContext asks pageFor for <context>.html. If that file exists the browser loads it;
 * otherwise a generated page says so and links to whatever indexFor finds. m_missing records which
 * of the two is showing, so currentPage returns empty for the generated page. The sourceChanged
 * handler keeps m_missing and the window title in step as the user follows links.
 */
#include "HelpViewer.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ui {

HelpViewer::HelpViewer(QWidget* parent)
    : QDialog(parent) {
    setObjectName(u"HelpViewer"_s);
    setWindowTitle(u"Aiuto"_s);
    setModal(false);
    resize(720, 560);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(u"txtAiuto"_s);
    m_browser->setOpenExternalLinks(true);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this](const QUrl& source) {
        // An empty source means generated HTML is showing. Following the index link from that page
        // loads a real file and clears the flag.
        m_missing = source.isEmpty();
        const QString title = m_browser->documentTitle();
        setWindowTitle(title.isEmpty() ? u"Aiuto"_s : u"Aiuto - "_s + title);
    });

    auto* indietro = new QPushButton(u"Indietro"_s, this);
    indietro->setObjectName(u"cmdIndietro"_s);
    indietro->setEnabled(false);
    // Indietro is enabled only while the browser has a page to go back to.
    connect(m_browser, &QTextBrowser::backwardAvailable, indietro, &QPushButton::setEnabled);
    connect(indietro, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    auto* chiudi = new QPushButton(u"Chiudi"_s, this);
    chiudi->setObjectName(u"cmdChiudi"_s);
    connect(chiudi, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(indietro);
    buttons->addStretch();
    buttons->addWidget(chiudi);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_browser);
    layout->addLayout(buttons);
}

QString HelpViewer::pageFor(const QString& helpFolder, int context) {
    // For example, folder "help" and context 12 give the absolute path of help/12.html. A missing
    // file, or a directory with that name, gives an empty string.
    const QFileInfo fi(QDir(helpFolder).filePath(QString::number(context) + u".html"_s));
    return fi.isFile() ? fi.absoluteFilePath() : QString();
}

QString HelpViewer::indexFor(const QString& helpFolder, const QString& indexPage) {
    const QDir dir(helpFolder);
    QStringList candidates;
    if (!indexPage.isEmpty())
        candidates << dir.filePath(indexPage); // an absolute path stays as it is
    // The configured page is tried first, then indice.html, then index.html, and the first one
    // that is a regular file wins.
    candidates << dir.filePath(u"indice.html"_s) << dir.filePath(u"index.html"_s);
    for (const QString& path : candidates) {
        const QFileInfo fi(path);
        if (fi.isFile())
            return fi.absoluteFilePath();
    }
    return {};
}

bool HelpViewer::showContext(const QString& helpFolder, int context, const QString& indexPage) {
    const QString page = pageFor(helpFolder, context);
    m_missing = page.isEmpty();
    if (!m_missing) {
        m_browser->setSource(QUrl::fromLocalFile(page));
        return true;
    }
    // Saying so beats showing the index as if it were the answer.
    const QString index = indexFor(helpFolder, indexPage);
    QString html =
        u"<html><head><title>Pagina non disponibile</title></head><body>"
        u"<h2>Pagina di aiuto non disponibile</h2>"
        u"<p>Per questa finestra non c'è ancora una pagina di aiuto (argomento %1).</p>"_s.arg(context);
    if (!index.isEmpty())
        html += u"<p>Gli argomenti disponibili sono nell'<a href=\"%1\">indice della guida</a>.</p>"_s.arg(
            QUrl::fromLocalFile(index).toString());
    html += u"</body></html>"_s;
    // Clearing the history keeps Indietro from returning to an earlier context's page. The empty
    // source makes source() empty while the generated text shows.
    m_browser->clearHistory();
    m_browser->setSource(QUrl());
    m_browser->setHtml(html);
    // Set after the browser calls, so this is the title left showing.
    setWindowTitle(u"Aiuto - Pagina non disponibile"_s);
    return false;
}

QString HelpViewer::currentPage() const {
    return m_missing ? QString() : m_browser->source().toLocalFile();
}

} // namespace ui
