/*
 * Shows a text file in a modal, read-only dialog, after decoding its bytes as Windows-1252 with
 * decodeWindows1252. load() records the path and titles the window before it reads, then fills the
 * text area. text() returns what the area holds. The only control is the close button, which
 * accepts the dialog.
 */
#include "LogViewer.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ui {

QString decodeWindows1252(const QByteArray& bytes) {
    static constexpr char16_t High[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, // 88-8F
        0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178, // 98-9F
    };
    QString out;
    // Each byte yields exactly one UTF-16 unit, so the string is sized once and filled through d.
    out.resize(bytes.size());
    QChar* d = out.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *d++ = (b >= 0x80 && b <= 0x9F) ? QChar(High[b - 0x80]) : QChar(char16_t(b));
    }
    return out;
}

LogViewer::LogViewer(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("LogViewer"));
    setModal(true);
    resize(780, 520);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("txtLog"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    m_chiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    m_chiudi->setObjectName(QStringLiteral("cmdChiudi"));
    m_chiudi->setDefault(true);
    connect(m_chiudi, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_chiudi);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addLayout(buttons);
}

bool LogViewer::load(const QString& path) {
    // The path and title are set before the open, so path() and the title hold even when the read
    // fails.
    m_path = path;
    setWindowTitle(QFileInfo(path).fileName());
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        // Clearing drops any text from an earlier load, so a failed load leaves the area empty.
        m_text->clear();
        return false;
    }
    QString text = decodeWindows1252(f.readAll());
    // Only CR LF pairs are folded; a lone CR stays in the text.
    text.replace(u"\r\n"_s, u"\n"_s);
    m_text->setPlainText(text);
    return true;
}

QString LogViewer::text() const {
    return m_text->toPlainText();
}

} // namespace ui
