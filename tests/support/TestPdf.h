#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

// Reads a PDF back with poppler's command-line tools; empty text when a tool fails.
inline QString popplerOutput(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// "pdfinfo" output as one text ("Pages:          3" ...).
inline QString pdfInfo(const QString& path) {
    return popplerOutput(QStringLiteral("pdfinfo"), {path});
}

inline int pdfPageCount(const QString& path) {
    for (const QString& line : pdfInfo(path).split(u'\n')) {
        if (line.startsWith(u"Pages:"))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

// The text of one page (from 1).
inline QString pdfPageText(const QString& path, int page) {
    return popplerOutput(QStringLiteral("pdftotext"),
                         {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                          QString::number(page), QStringLiteral("-layout"), path, QStringLiteral("-")});
}

// The font table of "pdffonts": one line per font after the two heading lines.
inline QStringList pdfFontLines(const QString& path) {
    QStringList lines = popplerOutput(QStringLiteral("pdffonts"), {path}).split(u'\n', Qt::SkipEmptyParts);
    return lines.mid(2);
}

} // namespace testsupport
