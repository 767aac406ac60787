#include "core/Cancelletto.h"

#include "platform/files/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace core {

namespace {

QStringView trimSpaces(QStringView s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s[b] == u' ')
        ++b;
    while (e > b && s[e - 1] == u' ')
        --e;
    return s.mid(b, e - b);
}

QByteArray trimSpaces(const QByteArray& s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s[b] == ' ')
        ++b;
    while (e > b && s[e - 1] == ' ')
        --e;
    return s.mid(b, e - b);
}

bool safeFileName(const QString& name) {
    const QStringView t = trimSpaces(name);
    return !t.isEmpty() && t != u"." && !name.contains(u'/') && !name.contains(u'\\') &&
           !name.contains(u"..") && !QDir::isAbsolutePath(name) && !name.contains(QChar(0));
}

QString joinPath(const QString& folder, const QString& name) {
    return QDir(folder).filePath(name);
}

} // namespace

EsitoSeparaCampi SeparaCampi(QStringView riga, CampiRiga& campi) {
    for (QString& c : campi)
        c.clear();
    const qsizetype n = riga.size();
    qsizetype p = 1; // the first character is taken as the opening "#"
    std::size_t k = 0;
    while (p < n) {
        const qsizetype start = p;
        while (p < n && riga[p] != u'#')
            ++p;
        if (p > start) {
            if (k >= campi.size())
                return {false, 9, QStringLiteral("Indice non compreso nell'intervallo")};
            campi[k] = riga.mid(start, p - start).toString();
        }
        if (p >= n) // the field runs to the end without its closing "#"
            return {false, 6, QStringLiteral("Overflow")};
        p += 3; // closing "#", separator, next opening "#"
        ++k;
    }
    return {};
}

QStringList SeparaFileDati(const QString& cartellaProgramma, const QString& nomePacchetto) {
    QStringList rifiutati;
    files::LineReader in(joinPath(cartellaProgramma, nomePacchetto));
    if (!in.isOpen())
        return rifiutati;
    files::LineWriter out;
    QByteArray raw;
    while (in.readRawLine(raw)) {
        // Blanks and the markers are plain ASCII, so the bytes can be tested undecoded.
        const QByteArray t = trimSpaces(raw);
        if (t.isEmpty() || t == "EOF") {
            out.close();
        } else if (!raw.startsWith('#') && t != "AGGIORNAMENTO" && t != "INSTALLAZIONE") {
            // A new file-name line ends the previous file even without its end line, so
            // the new section never runs on into the old file.
            out.close();
            QString nome = files::fromCp1252(raw);
            while (nome.endsWith(u' ')) // the name as the server's own platform stores it
                nome.chop(1);
            if (!safeFileName(nome)) {
                rifiutati.append(nome);
                continue;
            }
            QString percorso = files::findCaseInsensitive(cartellaProgramma, nome);
            if (percorso.isEmpty() || QFileInfo(percorso).isDir())
                percorso = joinPath(cartellaProgramma, nome);
            out.open(percorso);
        } else if (out.isOpen()) {
            out.writeRawLine(raw);
        }
    }
    out.close();
    return rifiutati;
}

std::optional<QString> LeggiFileTesto(const QString& cartellaProgramma, const QString& nomeFile) {
    QString percorso = files::findCaseInsensitive(cartellaProgramma, nomeFile);
    if (percorso.isEmpty())
        percorso = joinPath(cartellaProgramma, nomeFile);
    files::LineReader in(percorso);
    if (!in.isOpen())
        return std::nullopt;
    QString testo = nomeFile + u'\n';
    QString line;
    while (in.readLine(line)) {
        testo += line;
        testo += u'\n';
    }
    if (in.hasError())
        return std::nullopt;
    return testo;
}

bool FileVuoto(const QString& percorso) {
    const QFileInfo fi(percorso);
    if (!fi.exists())
        return true;
    bool ok = false;
    const bool righe = FileConRighe(percorso, &ok);
    return ok && !righe;
}

bool FileConRighe(const QString& percorso, bool* ok) {
    // Any byte makes at least one line, with or without its line end.
    QFile f(percorso);
    const bool readable = QFileInfo(percorso).isFile() && f.open(QIODevice::ReadOnly);
    if (ok)
        *ok = readable;
    return readable && f.size() > 0;
}

QString PulisciTesto(const QString& testo) {
    QString out = testo;
    for (QChar& c : out) {
        if (c == u'#' || c == u'\r' || c == u'\n')
            c = u' ';
    }
    return out;
}

} // namespace core
