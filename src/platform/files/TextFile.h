#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <memory>
#include <optional>

class QSaveFile;

namespace files {

// Windows-1252, the code page of every text file exchanged with the administration.
// Characters outside it become "?". The five bytes the code page leaves undefined map to
// the control characters of the same number, so every byte survives a round trip.
QByteArray toCp1252(QStringView text);
// Where the first character that Windows-1252 cannot hold stands in `text` (-1: none); a
// surrogate pair counts as one character at the position of its first half.
qsizetype firstNonCp1252(QStringView text);
// The character at `pos` for a message, which names it after "il carattere": itself in quotes
// and its code, `"Ł" (U+0141)`; a surrogate pair is one character. One that does not show is
// named invisible, `invisibile U+200B`; one that passes for another says what it looks like,
// `"−" (U+2212, il segno meno, simile al trattino "-")`; an accent written apart is shown on its
// letter. `alPosto` is what Windows-1252 holds in its place (`"fi"`, `uno spazio normale`), empty
// when it holds nothing like it.
struct DescrizioneCarattere {
    QString nome;
    QString alPosto;
    bool invisibile = false;
};
DescrizioneCarattere descriviCarattere(QStringView text, qsizetype pos);
QString nomeCarattere(QStringView text, qsizetype pos);
QString fromCp1252(const QByteArray& bytes);
QString fromCp1252(const char* data, qsizetype size);

// Whole-file helpers. Reading ends a line at CR LF, LF or a lone CR; a last line without its
// line end still counts. Writing puts CR LF after every line and replaces the file in one step,
// through a temporary file marked as in use (ScritturaSicura); a link is followed to the file it
// names (fileDelCollegamento). The file gets `permessi` less the umask, or else keeps those of the
// file it replaces. After a failed write `errore`, when given, holds the message for the user.
std::optional<QStringList> readLines(const QString& path);
// The same, telling why nothing was read: `codice` gets the system's error number (ENOENT: there is
// no such file), 0 after a success. A read that fails part-way gives nothing, never the lines before.
std::optional<QStringList> readLines(const QString& path, int& codice);
// Why a file that is there could not be read, in the user's words ("permesso di lettura negato", ...).
QString motivoErroreLettura(int codice);
// Tests only: before the file is opened (`letti` -1) and once it has been read whole (`letti` its
// size), the hook may answer a system error number that the read then fails with (0: go on). An
// empty function removes the hook.
using GuastoLettura = std::function<int(const QString& percorso, qint64 letti)>;
void impostaGuastoLettura(GuastoLettura guasto);
bool writeLines(const QString& path, const QStringList& lines, std::optional<unsigned> permessi = {},
                QString* errore = nullptr);

// The file that `path` names through symbolic links, however many; `path` itself when it is no link
// or the links go round in a circle.
QString fileDelCollegamento(const QString& path);

// Reads a text file one line at a time, in constant memory, with the line ends of readLines.
class LineReader final {
public:
    LineReader() = default;
    explicit LineReader(const QString& path) { open(path); }
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    bool open(const QString& path);
    bool isOpen() const { return m_file.isOpen(); }
    // False at the end of the file or on a read error (see hasError).
    bool readLine(QString& line);
    // The same, without decoding: the line's bytes without the line end.
    bool readRawLine(QByteArray& line);
    bool hasError() const { return m_error; }
    void close() { m_file.close(); }

private:
    bool fill();

    QFile m_file;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_atEnd = false;
    bool m_skipLf = false; // the last line ended with a CR at the end of the buffer
    bool m_error = false;
};

// Writes a text file one line at a time (Windows-1252, CR LF), creating or emptying it.
class LineWriter final {
public:
    LineWriter() = default;
    explicit LineWriter(const QString& path) { open(path); }
    ~LineWriter() { close(); }
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    bool open(const QString& path);
    bool isOpen() const { return m_file.isOpen(); }
    bool writeLine(QStringView line);
    bool writeRawLine(const QByteArray& line);
    // False when any write since open() failed.
    bool close();

private:
    QFile m_file;
    bool m_ok = false;
};

// The actual path of dir/name where the names differ only in case ("Oper.tx1" finds
// "oper.tx1"); each part of a relative name is matched. Empty when nothing matches.
QString findCaseInsensitive(const QString& dir, const QString& name);

// Copy and move replace an existing destination. removeFile is true when no file is left
// at the path (also when there was none).
bool copyFile(const QString& source, const QString& destination);
bool moveFile(const QString& source, const QString& destination);
bool removeFile(const QString& path);

} // namespace files
