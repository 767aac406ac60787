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
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = m_browser->documentTitle();
        setWindowTitle(title.isEmpty() ? u"Aiuto"_s : u"Aiuto - "_s + title);
    });

    auto* indietro = new QPushButton(u"Indietro"_s, this);
    indietro->setObjectName(u"cmdIndietro"_s);
    indietro->setEnabled(false);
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

QString HelpViewer::pageFor(const QString& helpFolder, int context, const QString& indexPage) {
    const QDir dir(helpFolder);
    QStringList candidates{dir.filePath(QString::number(context) + u".html"_s)};
    if (!indexPage.isEmpty())
        candidates << dir.filePath(indexPage); // an absolute path stays as it is
    candidates << dir.filePath(u"indice.html"_s) << dir.filePath(u"index.html"_s);
    for (const QString& path : candidates) {
        const QFileInfo fi(path);
        if (fi.isFile())
            return fi.absoluteFilePath();
    }
    return {};
}

bool HelpViewer::showContext(const QString& helpFolder, int context, const QString& indexPage) {
    const QString page = pageFor(helpFolder, context, indexPage);
    if (page.isEmpty()) {
        m_browser->clearHistory();
        m_browser->setSource(QUrl());
        m_browser->setHtml(u"<p>Pagina di aiuto non disponibile (argomento %1).</p>"_s.arg(context));
        setWindowTitle(u"Aiuto"_s);
        return false;
    }
    m_browser->setSource(QUrl::fromLocalFile(page));
    return true;
}

QString HelpViewer::currentPage() const {
    return m_browser->source().toLocalFile();
}

} // namespace ui
