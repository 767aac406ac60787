/*
 * Converts between text and the Windows-1252 code page, and reads and writes text files of CR LF
 * lines in that code page. Reading goes through leggiTutto, which takes the whole file at once, or
 * through LineReader, which reads block by block. Both split on CR, LF or CR LF and decode each
 * line with fromCp1252. Writing goes through writeLines, which encodes with toCp1252 and hands the
 * bytes to scriviFileSicuro, or through LineWriter, which writes straight into a file truncated at
 * open. descriviCarattere names a character the code page cannot hold and suggests a plain
 * replacement where there is one; the last functions find, remove, copy and move files.
 */
#include "platform/files/TextFile.h"

#include "platform/files/ScritturaSicura.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

// 0x80-0x9F: where Windows-1252 differs from Latin-1. The undefined bytes keep their number.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char encodeChar(char16_t c) {
    // Below 0x80 and from 0xA0 to 0xFF the byte equals the code unit, so U+00E9 becomes byte 0xE9.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    // A character found at index i of kHigh becomes byte 0x80 + i. The search is linear over 32
    // entries.
    for (int i = 0; i < int(kHigh.size()); ++i) {
        if (kHigh[i] == c)
            return char(0x80 + i);
    }
    // Anything else, including every surrogate half, becomes '?'.
    return '?';
}

// The first CR or LF at or after from; -1 when there is none.
qsizetype findLineEnd(const char* data, qsizetype from, qsizetype size) {
    for (qsizetype i = from; i < size; ++i)
        if (data[i] == '\n' || data[i] == '\r')
            return i;
    return -1;
}

} // namespace

// The output has one byte per character, so its size is at most text.size(); reserving that avoids
// regrowth.
QByteArray toCp1252(QStringView text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A paired surrogate gives one '?', not two. A lone surrogate falls through to encodeChar,
        // which also gives '?'.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out.append('?'); // one code point, one replacement
            ++i;
            continue;
        }
        out.append(encodeChar(c.unicode()));
    }
    return out;
}

// Returns the index of the first UTF-16 unit that toCp1252 would turn into '?', or -1. A real '?'
// in the text passes, and any surrogate fails.
qsizetype firstNonCp1252(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isSurrogate() || (encodeChar(c.unicode()) == '?' && c != u'?'))
            return i;
    }
    return -1;
}

namespace {

QString entroVirgolette(const QString& s) {
    return u'"' + s + u'"';
}

// Hyphens and dashes that pass for "-" (the en and em dash are in the code page).
bool trattino(char32_t cp) {
    switch (cp) {
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2015:
    case 0x2043:
    case 0xFE58:
    case 0xFE63:
    case 0xFF0D:
        return true;
    default:
        return false;
    }
}

} // namespace

// pos must be a valid index. The result has three parts: the text shown to the user, a suggested
// replacement that is empty when there is none, and a flag that is true only in the "invisibile"
// cases. The code point (codice) is at least four hex digits: 0x2003 gives "U+2003".
DescrizioneCarattere descriviCarattere(QStringView text, qsizetype pos) {
    const bool coppia =
        text[pos].isHighSurrogate() && pos + 1 < text.size() && text[pos + 1].isLowSurrogate();
    const QString segno = text.mid(pos, coppia ? 2 : 1).toString();
    const char32_t cp = coppia ? QChar::surrogateToUcs4(text[pos], text[pos + 1]) : text[pos].unicode();
    const QString codice =
        QStringLiteral("U+") + QString::number(uint(cp), 16).toUpper().rightJustified(4, u'0');
    const auto con = [&](const QString& mostrato, const QString& cosa) {
        return entroVirgolette(mostrato) + QStringLiteral(" (") + codice + QStringLiteral(", ") + cosa + u')';
    };
    switch (QChar::category(cp)) {
    case QChar::Separator_Space:
        // The ordinary space and the no-break space go on to the checks below; every other space
        // is reported as invisible, for example U+2003 with the suggestion "uno spazio normale".
        if (cp == u' ' || cp == 0xA0)
            break;
        return {QStringLiteral("invisibile ") + codice +
                    QStringLiteral(" (uno spazio diverso da quello normale)"),
                QStringLiteral("uno spazio normale"), true};
    case QChar::Other_Format:
    case QChar::Other_Control:
    // Other_Surrogate is reached only by a lone surrogate, because a pair is classified by its
    // combined code point.
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return {QStringLiteral("invisibile ") + codice, {}, true};
    case QChar::Mark_NonSpacing: {
        // Some programs copy "è" as "e" and its accent: shown on its letter, it is recognised.
        qsizetype inizio = pos;
        // Walks back over a run of combining marks to the character they sit on.
        while (inizio > 0 && text[inizio - 1].category() == QChar::Mark_NonSpacing)
            --inizio;
        if (inizio == 0 || !text[inizio - 1].isLetter())
            return {con(segno, QStringLiteral("un accento o segno scritto a parte")), {}, false};
        // Takes the base letter and the marks up to pos. For example "e" followed by U+0300
        // composes under NFC to the single "è", which the code page holds, so that becomes the
        // suggestion.
        const QString lettera = text.mid(inizio - 1, pos + 1 - (inizio - 1)).toString();
        const QString composta = lettera.normalized(QString::NormalizationForm_C);
        return {con(lettera, QStringLiteral("un accento o segno scritto a parte, dopo la lettera ") +
                                 entroVirgolette(QString(text[inizio - 1]))),
                composta.size() == 1 && firstNonCp1252(composta) < 0 ? entroVirgolette(composta) : QString(),
                false};
    }
    default:
        break;
    }
    const QString meno = QStringLiteral("\"-\"");
    // The minus sign is tested before the dashes so that it gets its own wording; both suggest
    // "-".
    if (cp == 0x2212)
        return {con(segno, QStringLiteral("il segno meno, simile al trattino ") + meno), meno, false};
    if (trattino(cp))
        return {con(segno, QStringLiteral("un trattino simile a ") + meno), meno, false};
    // A ligature, a full-width letter, a superscript: the plain form that the code page holds.
    const QString semplice = segno.normalized(QString::NormalizationForm_KC);
    // The compatibility form is used only when it differs, is not empty and fits the code page.
    // U+FB01 becomes "fi", two letters, so it is called a ligature. A full-width "A" becomes one
    // "A" and is described as "simile a".
    if (semplice != segno && !semplice.isEmpty() && firstNonCp1252(semplice) < 0) {
        const bool legatura =
            QChar::isLetter(cp) && semplice.size() > 1 &&
            std::all_of(semplice.begin(), semplice.end(), [](QChar c) { return c.isLetter(); });
        return {con(segno, legatura ? QStringLiteral("le lettere ") + entroVirgolette(semplice) +
                                          QStringLiteral(" unite in un solo carattere")
                                    : QStringLiteral("simile a ") + entroVirgolette(semplice)),
                entroVirgolette(semplice), false};
    }
    // With no better reading, the character is shown as it is with its code point and no
    // suggestion.
    return {entroVirgolette(segno) + QStringLiteral(" (") + codice + u')', {}, false};
}

QString nomeCarattere(QStringView text, qsizetype pos) {
    return descriviCarattere(text, pos).nome;
}

// Each byte gives exactly one QChar, so the string is allocated once at full size. Bytes 0x80 to
// 0x9F go through kHigh; every other byte keeps its number.
QString fromCp1252(const char* data, qsizetype size) {
    QString out(size, Qt::Uninitialized);
    QChar* dst = out.data();
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        dst[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHigh[b - 0x80]) : QChar(char16_t(b));
    }
    return out;
}

QString fromCp1252(const QByteArray& bytes) {
    return fromCp1252(bytes.constData(), bytes.size());
}

namespace {

// The read hook is one function-local static shared by every read. When it is unset,
// guastoLetturaPer answers 0.
GuastoLettura& guastoLettura() {
    static GuastoLettura g;
    return g;
}

int guastoLetturaPer(const QString& percorso, qint64 letti) {
    return guastoLettura() ? guastoLettura()(percorso, letti) : 0;
}

// The whole file, or the system's error number of what stopped the read.
std::optional<QByteArray> leggiTutto(const QString& path, int& codice) {
    // The hook is asked first with -1, before the file is opened, and a nonzero answer stops the
    // read before any system call.
    codice = guastoLetturaPer(path, -1);
    if (codice != 0)
        return std::nullopt;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        codice = errno;
        return std::nullopt;
    }
    QByteArray all;
    struct stat st {};
    // Opening a folder read-only can succeed, so fstat is what catches it and reports EISDIR.
    if (::fstat(fd, &st) != 0) {
        codice = errno;
    } else if (S_ISDIR(st.st_mode)) {
        codice = EISDIR;
    } else {
        // Reserving st_size avoids repeated growth, but the loop reads until read returns 0, so a
        // file that changes size is still read whole.
        if (st.st_size > 0)
            all.reserve(qsizetype(st.st_size));
        char blocco[65536];
        for (;;) {
            const ssize_t n = ::read(fd, blocco, sizeof blocco);
            if (n > 0) {
                all.append(blocco, n);
            } else if (n == 0) {
                break;
            } else if (errno != EINTR) {
                codice = errno;
                break;
            }
        }
    }
    ::close(fd);
    if (codice == 0)
        codice = guastoLetturaPer(path, all.size());
    if (codice != 0)
        return std::nullopt;
    return all;
}

} // namespace

std::optional<QStringList> readLines(const QString& path) {
    int codice = 0;
    return readLines(path, codice);
}

// An empty file gives an empty list, not nullopt.
std::optional<QStringList> readLines(const QString& path, int& codice) {
    const std::optional<QByteArray> letto = leggiTutto(path, codice);
    if (!letto)
        return std::nullopt;
    const QByteArray& all = *letto;
    QStringList lines;
    const char* data = all.constData();
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype end = findLineEnd(data, start, all.size());
        qsizetype next = end + 1;
        // A last line with no line end still counts. Because the loop stops at the end of the
        // data, a trailing line end adds no empty line.
        if (end < 0)
            end = next = all.size();
        else if (data[end] == '\r' && next < all.size() && data[next] == '\n')
            ++next;
        lines.append(fromCp1252(data + start, end - start));
        start = next;
    }
    return lines;
}

QString motivoErroreLettura(int codice) {
    switch (codice) {
    case EACCES:
    case EPERM:
        return u"permesso di lettura negato"_s;
    case EISDIR:
        return u"è una cartella"_s;
    case EIO:
    // Code 0 means a read stopped short without setting errno.
    case 0: // a short read that set no error
        return u"errore di lettura sul disco"_s;
    default:
        return erroreDiSistema(codice);
    }
}

void impostaGuastoLettura(GuastoLettura guasto) {
    guastoLettura() = std::move(guasto);
}

QString fileDelCollegamento(const QString& path) {
    QFileInfo destinazione(path);
    // Follows at most 40 links. A path still on a link after that, as in a loop, is returned
    // unchanged.
    for (int livelli = 0; destinazione.isSymLink() && livelli < 40; ++livelli)
        destinazione.setFile(destinazione.symLinkTarget());
    return destinazione.isSymLink() ? path : destinazione.filePath();
}

bool writeLines(const QString& path, const QStringList& lines, std::optional<unsigned> permessi,
                QString* errore) {
    // A link keeps pointing where it did: the file it names is the one replaced.
    const QString file = fileDelCollegamento(path);
    if (!permessi) {
        struct stat st {};
        // When no permissions are given, those of the existing file are kept. When stat fails, as
        // for a new file, 0666 is passed on, less the umask.
        permessi =
            ::stat(QFile::encodeName(file).constData(), &st) == 0 ? unsigned(st.st_mode & 0777) : 0666u;
    }
    QByteArray bytes;
    for (const QString& line : lines) {
        // Every line, the last one included, ends with CR LF, so an empty list writes an empty
        // file. Characters outside the code page become '?'.
        bytes += toCp1252(line);
        bytes.append("\r\n", 2);
    }
    const QString e = scriviFileSicuro(file, bytes, {}, *permessi);
    if (errore)
        *errore = e;
    return e.isEmpty();
}

// Clears all the state of any earlier file, so one reader can be reused. A failed open sets
// m_error, and readRawLine then returns false.
bool LineReader::open(const QString& path) {
    m_file.close();
    m_buffer.clear();
    m_pos = 0;
    m_atEnd = false;
    m_skipLf = false;
    m_file.setFileName(path);
    m_error = !m_file.open(QIODevice::ReadOnly);
    return !m_error;
}

// Appends the next block of the file to what is left unread; false at the end or on an error.
bool LineReader::fill() {
    if (m_atEnd)
        return false;
    // Drops the bytes already consumed, so the buffer holds only unread bytes followed by the new
    // block of 64 KiB.
    m_buffer.remove(0, m_pos);
    m_pos = 0;
    constexpr qsizetype block = 1 << 16;
    const qsizetype kept = m_buffer.size();
    m_buffer.resize(kept + block);
    const qint64 n = m_file.read(m_buffer.data() + kept, block);
    if (n < 0)
        m_error = true;
    // Shrinks the buffer back to the bytes actually read. A failed read counts as zero bytes and
    // also ends the file.
    m_buffer.resize(kept + qMax<qint64>(n, 0));
    if (n <= 0)
        m_atEnd = true;
    return n > 0;
}

bool LineReader::readRawLine(QByteArray& line) {
    line.clear();
    if (!m_file.isOpen() || m_error)
        return false;
    // scanned marks where the search for a line end resumes, so bytes already searched are not
    // searched again after a refill.
    qsizetype scanned = m_pos;
    for (;;) {
        // A CR that closed the previous block may be followed by the LF of the same CR LF at the
        // start of the next block; that LF is skipped here.
        if (m_skipLf && m_pos < m_buffer.size()) {
            m_skipLf = false;
            if (m_buffer.at(m_pos) == '\n')
                scanned = ++m_pos;
        }
        const qsizetype end = findLineEnd(m_buffer.constData(), scanned, m_buffer.size());
        if (end >= 0) {
            line = m_buffer.mid(m_pos, end - m_pos);
            m_pos = end + 1;
            if (m_buffer.at(end) == '\r') {
                if (m_pos < m_buffer.size()) {
                    if (m_buffer.at(m_pos) == '\n')
                        ++m_pos;
                } else {
                    m_skipLf = true; // a CR LF split across two blocks
                }
            }
            return true;
        }
        // fill removes the first m_pos bytes, so the unread bytes move to the front of the buffer.
        // Their count is therefore the index of the first new byte.
        scanned = m_buffer.size() - m_pos;
        if (!fill()) {
            // After a read error the unread rest is not returned, even as a partial line.
            if (m_error)
                return false;
            m_skipLf = false;
            if (m_pos >= m_buffer.size())
                return false;
            line = m_buffer.mid(m_pos); // a last line without its line end
            m_pos = m_buffer.size();
            return true;
        }
    }
}

// The line is decoded only when a raw line was read; on false it is left empty.
bool LineReader::readLine(QString& line) {
    QByteArray raw;
    if (!readRawLine(raw)) {
        line.clear();
        return false;
    }
    line = fromCp1252(raw);
    return true;
}

bool LineWriter::open(const QString& path) {
    close();
    m_file.setFileName(path);
    // The file is truncated at open, and m_ok starts from the result of that open.
    m_ok = m_file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    return m_ok;
}

bool LineWriter::writeRawLine(const QByteArray& line) {
    if (!m_file.isOpen())
        return false;
    // m_ok stays false after any short write, so every later writeRawLine and the final close
    // report the failure too.
    if (m_file.write(line) != line.size() || m_file.write("\r\n", 2) != 2)
        m_ok = false;
    return m_ok;
}

bool LineWriter::writeLine(QStringView line) {
    return writeRawLine(toCp1252(line));
}

bool LineWriter::close() {
    if (!m_file.isOpen())
        return m_ok;
    if (!m_file.flush())
        m_ok = false;
    m_file.close();
    // The error is checked after close, because it can report a failure that flush did not.
    if (m_file.error() != QFileDevice::NoError)
        m_ok = false;
    return m_ok;
}

QString findCaseInsensitive(const QString& dir, const QString& name) {
    if (name.isEmpty())
        return {};
    QString current = dir;
    // Empty parts are skipped, so a leading, doubled or trailing "/" is ignored and the name
    // always resolves under dir.
    const QStringList parts = name.split(u'/', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const QString exact = QDir(current).filePath(part);
        // An exact match is preferred. Only when it is missing is the folder listed and the first
        // entry equal to the part, ignoring case, taken.
        if (QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        QString found;
        const QStringList entries =
            QDir(current).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& e : entries) {
            if (e.compare(part, Qt::CaseInsensitive) == 0) {
                found = e;
                break;
            }
        }
        // If any part has no match, the whole result is empty.
        if (found.isEmpty())
            return {};
        current = QDir(current).filePath(found);
    }
    return current;
}

bool removeFile(const QString& path) {
    const QFileInfo fi(path);
    // A missing file counts as removed. A link whose target is gone still counts as present and is
    // removed.
    if (!fi.exists() && !fi.isSymLink())
        return true;
    if (fi.isDir())
        return false;
    return QFile::remove(path);
}

bool copyFile(const QString& source, const QString& destination) {
    if (!QFileInfo(source).isFile())
        return false;
    // Copying a file onto itself succeeds without doing anything.
    if (QFileInfo(source).absoluteFilePath() == QFileInfo(destination).absoluteFilePath())
        return true;
    if (QFileInfo(destination).isDir())
        return false;
    // The old destination stays until the whole copy replaces it.
    return copiaFileSicura(source, destination).isEmpty();
}

bool moveFile(const QString& source, const QString& destination) {
    if (!QFileInfo(source).isFile())
        return false;
    if (QFileInfo(source).absoluteFilePath() == QFileInfo(destination).absoluteFilePath())
        return true;
    // The destination is removed before the rename, and a destination that is a folder stops the
    // move.
    if (!removeFile(destination))
        return false;
    if (QFile::rename(source, destination))
        return true;
    // Across file systems rename fails: copy, then drop the source.
    return QFile::copy(source, destination) && QFile::remove(source);
}

} // namespace files
