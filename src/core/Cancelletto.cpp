#include "core/Cancelletto.h"

#include "platform/files/ScritturaSicura.h"
#include "platform/files/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <memory>
#include <unistd.h>
#include <vector>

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

namespace {

const QString PrefissoTemporaneo = QStringLiteral(".scarico-");

// One section of a bundle, written to its temporary file until the bundle is complete.
struct Sezione {
    QString nome;
    std::unique_ptr<QTemporaryFile> file;
    bool ok = true;
};

bool chiudiSezione(Sezione& s) {
    if (!s.file || !s.file->isOpen())
        return s.ok;
    s.ok = s.ok && s.file->flush() && ::fsync(s.file->handle()) == 0;
    s.file->close();
    return s.ok;
}

} // namespace

void RimuoviTemporaneiScarico(const QString& cartellaProgramma) {
    QDir cartella(cartellaProgramma);
    const QStringList resti =
        cartella.entryList({PrefissoTemporaneo + u'*'}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& r : resti)
        QFile::remove(cartella.filePath(r));
}

EsitoSeparaFile SeparaFileDati(const QString& cartellaProgramma, const QString& nomePacchetto,
                               const QStringList& ammessi) {
    EsitoSeparaFile esito;
    RimuoviTemporaneiScarico(cartellaProgramma);
    files::LineReader in(joinPath(cartellaProgramma, nomePacchetto));
    if (!in.isOpen()) {
        esito.errore = QStringLiteral("Impossibile leggere il file scaricato %1.").arg(nomePacchetto);
        return esito;
    }
    // A later section of the same name replaces an earlier one, as a file opened again would.
    std::vector<Sezione> sezioni;
    Sezione* corrente = nullptr;
    const auto fallisci = [&](const QString& testo) {
        for (Sezione& s : sezioni)
            if (s.file)
                s.file->remove();
        esito.errore = testo;
        return esito;
    };
    QByteArray raw;
    while (in.readRawLine(raw)) {
        // Blanks and the markers are plain ASCII, so the bytes can be tested undecoded.
        const QByteArray t = trimSpaces(raw);
        if (t.isEmpty() || t == "EOF") {
            if (corrente)
                chiudiSezione(*corrente);
            corrente = nullptr;
        } else if (!raw.startsWith('#') && t != "AGGIORNAMENTO" && t != "INSTALLAZIONE") {
            // A new file-name line ends the previous file even without its end line, so
            // the new section never runs on into the old file.
            if (corrente)
                chiudiSezione(*corrente);
            corrente = nullptr;
            QString nome = files::fromCp1252(raw);
            while (nome.endsWith(u' ')) // the name as the server's own platform stores it
                nome.chop(1);
            // A server's reply is data: it writes only the files this download expects.
            if (!safeFileName(nome) || !ammessi.contains(nome, Qt::CaseInsensitive)) {
                esito.rifiutato = nome;
                return fallisci(QStringLiteral("Il server ha inviato il file \"%1\", che questo scarico non "
                                               "prevede: non è stato scritto alcun file.")
                                    .arg(nome));
            }
            for (auto it = sezioni.begin(); it != sezioni.end(); ++it) {
                if (it->nome.compare(nome, Qt::CaseInsensitive) == 0) {
                    if (it->file)
                        it->file->remove();
                    sezioni.erase(it);
                    break;
                }
            }
            Sezione s;
            s.nome = nome;
            s.file = std::make_unique<QTemporaryFile>(
                joinPath(cartellaProgramma, PrefissoTemporaneo + QStringLiteral("XXXXXX")));
            s.ok = s.file->open();
            sezioni.push_back(std::move(s));
            corrente = &sezioni.back();
        } else if (corrente && corrente->ok) {
            corrente->ok = corrente->file->write(raw) == raw.size() && corrente->file->write("\r\n", 2) == 2;
        }
    }
    if (in.hasError())
        return fallisci(QStringLiteral("Errore di lettura del file scaricato %1.").arg(nomePacchetto));
    // Without its end line the last file may be cut short: the download is not complete.
    if (corrente)
        return fallisci(
            QStringLiteral("Lo scarico dal server è incompleto: il file %1 non termina con la riga "
                           "di chiusura (EOF). Non è stato scritto alcun file: ripetere lo scarico; "
                           "se il problema persiste, contattare il servizio di assistenza VRK.")
                .arg(corrente->nome));
    for (Sezione& s : sezioni)
        if (!chiudiSezione(s))
            return fallisci(QStringLiteral("Impossibile scrivere il file %1 nella cartella %2.")
                                .arg(s.nome, QDir::toNativeSeparators(cartellaProgramma)));
    // Each file is replaced in one step: a reader sees the old copy or the new one, never a part.
    for (Sezione& s : sezioni) {
        QString percorso = files::findCaseInsensitive(cartellaProgramma, s.nome);
        if (percorso.isEmpty())
            percorso = joinPath(cartellaProgramma, s.nome);
        if (QFileInfo(percorso).isDir() || files::rinominaInPosto(s.file->fileName(), percorso) != 0)
            return fallisci(
                QStringLiteral("Impossibile sostituire il file %1.").arg(QDir::toNativeSeparators(percorso)));
        s.file->setAutoRemove(false);
        esito.scritti << percorso;
    }
    esito.ok = true;
    return esito;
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
