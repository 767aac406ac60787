#include "core/UserSettings.h"

#include "core/VbConv.h"
#include "platform/files/ScritturaSicura.h"
#include "platform/files/TextFile.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QVariant>

#include <algorithm>
#include <optional>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

// The file is read the way QSettings (IniFormat) reads it: lines, quotes, escapes, comments, "%XX"
// in keys and "@..." values. A write does not do what QSettings did, rewriting every key from what
// it had read: a value that QSettings writes back in another form (a line cut short by a ';',
// a section that hid the keys after it) then read differently, and options changed when the
// e-mail address was saved. Only the line of the key written changes.
//
// Where a key is written more than once, the value QSettings keeps once it has read the whole file
// wins: the one in the section whose name is greatest, and in that section the last one. (Reading
// one key, QSettings reads only one section, which a section of an odd name can hide; a file that
// QSettings wrote has no such section and no key twice, and reads the same either way.)

namespace core {

namespace {
// Apart from the other files' helpers, which a unity build puts in the same unit.
namespace qtini {

const QString Sezione = u"QD58VREL/"_s;

constexpr int AttesaBlocco = 10000; // ms

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isLineBreak(char c) {
    return c == '\n' || c == '\r';
}

int hexDigit(char16_t c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int octDigit(char c) {
    return c >= '0' && c <= '7' ? c - '0' : -1;
}

// A line as QSettings splits the file: a line break inside quotes or after a backslash does not
// end it; an unquoted ';' does, and from there to the line break is a comment.
struct Line {
    qsizetype start = 0;
    qsizetype end = 0;     // one past its last byte
    qsizetype equals = -1; // its first '=' outside quotes
    bool open = false;     // it runs to the end of the file and bytes added there would join it
};

// The next line from `pos` on, past blanks and comments; nothing at the end of the file.
std::optional<Line> nextLine(QByteArrayView d, qsizetype& pos) {
    const qsizetype n = d.size();
    Line l;
    qsizetype i = pos;
    while (i < n && isBlank(d[i]))
        ++i;
    l.start = i;
    bool quoted = false;
    bool pending = false; // an escape at the end of the file that a byte added would complete
    while (i < n) {
        const char c = d[i++];
        if (c == '=') {
            if (!quoted && l.equals < 0)
                l.equals = i - 1;
        } else if (isLineBreak(c)) {
            if (i == l.start + 1)
                ++l.start;
            else if (!quoted) {
                --i;
                break;
            }
        } else if (c == '\\') {
            if (i == n) {
                pending = true;
            } else {
                const char escaped = d[i++];
                if (i == n)
                    pending = isLineBreak(escaped); // "\r\n" and "\n\r" are escaped as one
                else if ((escaped == '\n' && d[i] == '\r') || (escaped == '\r' && d[i] == '\n'))
                    ++i;
            }
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ';') {
            if (i == l.start + 1) {
                while (i < n && !isLineBreak(d[i]))
                    ++i;
                while (i < n && isBlank(d[i]))
                    ++i;
                l.start = i;
            } else if (!quoted) {
                --i;
                break;
            }
        }
    }
    pos = i;
    l.end = i;
    if (l.end == l.start)
        return std::nullopt;
    l.open = i == n && (quoted || pending);
    return l;
}

// A key or a section name: "\" stands for "/", "%XX" and "%UXXXX" for a character.
QString decodedKey(QByteArrayView raw) {
    const QString t = QString::fromUtf8(raw);
    QString key;
    key.reserve(t.size());
    qsizetype i = 0;
    while (i < t.size()) {
        const QChar c = t[i];
        if (c == u'\\') {
            key += u'/';
            ++i;
            continue;
        }
        if (c != u'%' || i == t.size() - 1) {
            key += c;
            ++i;
            continue;
        }
        const qsizetype digits = t[i + 1] == u'U' ? 4 : 2;
        const qsizetype first = i + 1 + (digits == 4 ? 1 : 0);
        bool ok = false;
        const ushort code =
            first + digits <= t.size() ? QStringView(t).sliced(first, digits).toUShort(&ok, 16) : 0;
        if (!ok) {
            key += u'%';
            ++i;
            continue;
        }
        key += QChar(code);
        i = first + digits;
    }
    return key;
}

// The section a header line opens: "" for [General], otherwise its name followed by "/".
QString sectionOf(QByteArrayView header) {
    qsizetype close = header.indexOf(']');
    if (close < 0)
        close = header.size();
    const QByteArrayView name = header.first(close).sliced(1).trimmed();
    if (name.compare("general", Qt::CaseInsensitive) == 0)
        return {};
    if (name.compare("%general", Qt::CaseInsensitive) == 0)
        return QString::fromLatin1(name.sliced(1)) + u'/';
    return decodedKey(name) + u'/';
}

// How many arguments "@Rect(...)" and its kind have, counted as QSettings counts them.
qsizetype argumentCount(QStringView s, qsizetype open) {
    return s.sliced(open + 1).count(u' ') + s.sliced(open + 1).count(u')');
}

// The text a stored string gives: "@..." stands for a value of another type, "@@" for "@".
QString textOf(const QString& s) {
    if (!s.startsWith(u'@'))
        return s;
    if (s.endsWith(u')')) {
        if (s.startsWith("@ByteArray("_L1))
            return QVariant(QStringView(s).sliced(11).chopped(1).toLatin1()).toString();
        if (s.startsWith("@String("_L1))
            return s.sliced(8).chopped(1);
        if (s.startsWith("@Variant("_L1) || s.startsWith("@DateTime("_L1)) {
            const bool dateTime = s[1] == u'D';
            const QByteArray bytes = QStringView(s).sliced(dateTime ? 10 : 9).toLatin1();
            QDataStream in(bytes);
            in.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
            QVariant v;
            in >> v;
            return v.toString();
        }
        // A rectangle, a size and a point have no text; with other arguments they stay text.
        if ((s.startsWith("@Rect("_L1) && argumentCount(s, 5) == 4) ||
            (s.startsWith("@Size("_L1) && argumentCount(s, 5) == 2) ||
            (s.startsWith("@Point("_L1) && argumentCount(s, 6) == 2) || s == "@Invalid()"_L1)
            return {};
    }
    if (s.startsWith("@@"_L1))
        return s.sliced(1);
    return s;
}

// The text of what follows a key's "=": quotes keep blanks and commas, a backslash starts an escape
// (\n, \x41, \101, a line break that continues the line, ...), an unquoted comma makes a list,
// which has no text.
QString valueText(QByteArrayView v) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString s;
    const qsizetype n = v.size();
    qsizetype i = 0;
    qsizetype keep = 0;    // blanks at the end from here on go, unless the value had quotes
    bool quoted = false;   // the value had quotes
    bool inQuotes = false; // between them
    const auto skipBlanks = [&] {
        while (i < n && (v[i] == ' ' || v[i] == '\t'))
            ++i;
        keep = s.size();
    };
    skipBlanks();
    while (i < n) {
        const char c = v[i];
        if (c == '\\') {
            // An escape that the end of the value cuts short keeps the blanks before it.
            if (++i == n)
                return textOf(s);
            const char e = v[i++];
            static constexpr char Named[][2] = {{'a', '\a'}, {'b', '\b'},  {'f', '\f'}, {'n', '\n'},
                                                {'r', '\r'}, {'t', '\t'},  {'v', '\v'}, {'"', '"'},
                                                {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
            const auto named =
                std::find_if(std::begin(Named), std::end(Named), [e](auto p) { return p[0] == e; });
            if (named != std::end(Named)) {
                s += QLatin1Char((*named)[1]);
            } else if ((e == 'x' && i < n && hexDigit(uchar(v[i])) >= 0) || octDigit(e) >= 0) {
                const int base = e == 'x' ? 16 : 8;
                char16_t code = e == 'x' ? 0 : char16_t(octDigit(e));
                for (int d; i < n && (d = base == 16 ? hexDigit(uchar(v[i])) : octDigit(v[i])) >= 0; ++i)
                    code = char16_t(code * base + d);
                s += QChar(code);
                if (i == n)
                    return textOf(s);
            } else if (e == 'x') {
                if (i == n)
                    return textOf(s);
            } else if (isLineBreak(e)) {
                if (i < n && isLineBreak(v[i]) && v[i] != e)
                    ++i;
            }
            // Any other character after a backslash is dropped.
            keep = s.size();
        } else if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes)
                skipBlanks();
        } else if (c == ',' && !inQuotes) {
            return {};
        } else {
            qsizetype j = i + 1;
            while (j < n && v[j] != '\\' && v[j] != '"' && v[j] != ',')
                ++j;
            s += utf8(v.sliced(i, j - i));
            i = j;
        }
    }
    if (!quoted) {
        qsizetype e = s.size();
        while (e > keep && (s[e - 1] == u' ' || s[e - 1] == u'\t'))
            --e;
        s.truncate(e);
    }
    return textOf(s);
}

qsizetype afterByteOrderMark(QByteArrayView d) {
    return d.startsWith("\xef\xbb\xbf") ? 3 : 0;
}

// Where a file defines a key, and where a line of it can go when it does not.
struct Place {
    std::optional<Line> key;       // the line that gives the key its value
    std::optional<Line> inSection; // the last line (the header, if no other) of our section's last part
    std::optional<Line> last;      // the last line of the file
};

Place find(QByteArrayView d, const QString& key) {
    Place p;
    QString section;
    QString keySection;
    qsizetype pos = afterByteOrderMark(d);
    while (const auto l = nextLine(d, pos)) {
        const QByteArrayView text = d.sliced(l->start, l->end - l->start);
        p.last = l;
        if (text.startsWith('[')) {
            section = sectionOf(text);
            if (section == Sezione)
                p.inSection = l;
            continue;
        }
        if (section == Sezione)
            p.inSection = l;
        if (l->equals < 0)
            continue;
        if (section + decodedKey(d.sliced(l->start, l->equals - l->start).trimmed()) == key &&
            (!p.key || section >= keySection)) {
            p.key = l;
            keySection = section;
        }
    }
    return p;
}

std::optional<QString> valueIn(QByteArrayView d, const QString& key) {
    const Place p = find(d, key);
    if (!p.key)
        return std::nullopt;
    return valueText(d.sliced(p.key->equals + 1, p.key->end - p.key->equals - 1));
}

// A value written so that it reads back as it is, in the form QSettings gives it.
QByteArray written(const QString& value) {
    QString s = value;
    if (s.contains(QChar::Null))
        s = "@String("_L1 + s + u')';
    else if (s.startsWith(u'@'))
        s.prepend(u'@');
    QByteArray b;
    bool quotes = false;
    bool hexFollows = false; // a hex digit now would join the escape before it
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c == ';' || c == ',' || c == '=')
            quotes = true;
        if (hexFollows && hexDigit(c) >= 0) {
            b += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        hexFollows = false;
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < s.size() && s[i + 1].isLowSurrogate();
        switch (c) {
        case 0:
            b += "\\0";
            hexFollows = true;
            break;
        case '\a':
            b += "\\a";
            break;
        case '\b':
            b += "\\b";
            break;
        case '\f':
            b += "\\f";
            break;
        case '\n':
            b += "\\n";
            break;
        case '\r':
            b += "\\r";
            break;
        case '\t':
            b += "\\t";
            break;
        case '\v':
            b += "\\v";
            break;
        case '"':
        case '\\':
            b += '\\';
            b += char(c);
            break;
        default:
            // A lone surrogate has no UTF-8, and a byte order mark that the reader meets first it
            // drops: their escapes keep them.
            if (c <= 0x1f || c == 0xfeff || (QChar::isSurrogate(c) && !pair)) {
                b += "\\x" + QByteArray::number(c, 16);
                hexFollows = true;
            } else {
                b += QStringView(s).sliced(i, pair ? 2 : 1).toUtf8();
                i += pair ? 1 : 0;
            }
        }
    }
    if (quotes || b.startsWith(' ') || b.endsWith(' '))
        return '"' + b + '"';
    return b;
}

// The file's bytes with `key` (in our section) set to `value`, every other byte as it was.
QByteArray withValue(QByteArrayView d, const QString& key, const QString& value) {
    const Place p = find(d, Sezione + key);
    const QByteArray line = key.toLatin1() + '=' + written(value);
    QByteArray out;
    if (p.key) {
        // The key's own bytes stay: only what follows its "=" changes.
        out = d.first(p.key->equals + 1).toByteArray();
        out += written(value);
        out += d.sliced(p.key->end);
    } else if (p.inSection && !p.inSection->open) {
        // After the section's last line. A line break escaped at its end must not pair with the one
        // added ("\r" then "\n" is a single escaped break).
        const qsizetype at = p.inSection->end;
        QByteArrayView br = "\n";
        if (isLineBreak(d[at - 1]))
            br = d.sliced(at - 1, 1);
        else if (d.sliced(at).startsWith("\r\n"))
            br = "\r\n";
        out = d.first(at).toByteArray();
        out += br;
        out += line;
        out += d.sliced(at);
    } else if (!p.last || !p.last->open) {
        out = d.toByteArray();
        if (!out.isEmpty() && !isLineBreak(out.back()))
            out += '\n';
        if (p.last)
            out += '\n';
        out += "[QD58VREL]\n" + line + '\n';
    } else {
        // The file ends inside quotes or an escape, which would take in whatever came after: the
        // section goes in front, and what was there stays before any header.
        const qsizetype at = afterByteOrderMark(d);
        out = d.first(at).toByteArray();
        out += "[QD58VREL]\n" + line + "\n[General]\n";
        out += d.sliced(at);
    }
    return out;
}

bool validKey(const QString& key) {
    return !key.isEmpty() && std::all_of(key.begin(), key.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               c == u'-' || c == u'_' || c == u'.';
    });
}

// The file's bytes: empty when there is no file, nothing when it is there but cannot be read.
std::optional<QByteArray> readBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return f.exists() ? std::nullopt : std::optional<QByteArray>(QByteArray());
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

} // namespace qtini
} // namespace

UserSettings::UserSettings(const QString& fileForTests) {
    if (!fileForTests.isEmpty()) {
        m_file = fileForTests;
        m_readFrom = {m_file};
        return;
    }
    // Where QSettings("QJ", "QD58VREL") kept them, and the files it read a key from when the
    // user's file did not have it: the organisation's, then the system's.
    const QString app = u"QJ/QD58VREL.conf"_s;
    const QString org = u"QJ.conf"_s;
    QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!dirs.isEmpty())
        dirs.removeFirst();
    m_file = user + u'/' + app;
    m_readFrom = {m_file, user + u'/' + org};
    for (const QString& dir : std::as_const(dirs))
        m_readFrom.append(dir + u'/' + app);
    for (const QString& dir : std::as_const(dirs))
        m_readFrom.append(dir + u'/' + org);
}

QString UserSettings::value(const QString& key, const QString& def) const {
    for (const QString& file : m_readFrom) {
        if (const auto bytes = qtini::readBytes(file))
            if (auto v = qtini::valueIn(*bytes, qtini::Sezione + key))
                return *v;
    }
    return def;
}

bool UserSettings::setValue(const QString& key, const QString& value) {
    m_errore.clear();
    const QString file = QFileInfo(m_file).absoluteFilePath();
    const auto rifiuta = [this, &file](const QString& motivo) {
        m_errore = u"Impossibile scrivere il file "_s + file + u": "_s + motivo;
        return false;
    };
    if (!qtini::validKey(key))
        return rifiuta(u"la voce "_s + key + u" ha un nome non valido."_s);
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return rifiuta(
            u"non è stato possibile crearne la cartella. Controllare i permessi della cartella "_s +
            QFileInfo(file).absolutePath() + u" e ripetere l'operazione."_s);
    // The lock QSettings takes to write the file: a program that still writes it through QSettings
    // and this one do not write over each other.
    QLockFile lock(file + ".lock"_L1);
    if (!lock.tryLock(qtini::AttesaBlocco))
        return rifiuta(u"un altro programma lo sta scrivendo da più di "_s +
                       QString::number(qtini::AttesaBlocco / 1000) +
                       u" secondi e il file è rimasto invariato.\r\nChiudere gli altri programmi che usano "
                       u"queste impostazioni e ripetere l'operazione."_s);
    const auto bytes = qtini::readBytes(file);
    if (!bytes) // written from nothing, it would lose every other setting
        return rifiuta(
            u"esiste ma non può essere letto, e riscriverlo ne perderebbe le altre impostazioni. Il "
            u"file è rimasto invariato.\r\nControllare il proprietario e i permessi del file e "
            u"ripetere l'operazione."_s);
    const QByteArray changed = qtini::withValue(*bytes, key, value);
    if (changed == *bytes)
        return true;
    // A link keeps pointing where it did: the file it names is the one replaced.
    const QString target = files::fileDelCollegamento(file);
    struct stat st {};
    const unsigned permissions =
        ::stat(QFile::encodeName(target).constData(), &st) == 0 ? unsigned(st.st_mode & 0777) : 0666u;
    const QFileInfo fi(target);
    files::rimuoviScrittureInterrotte(fi.absolutePath(), fi.fileName());
    m_errore = files::scriviFileSicuro(target, changed, {}, permissions);
    return m_errore.isEmpty();
}

bool UserSettings::option(const QString& key, bool def) const {
    const QString v = value(key).trimmed();
    if (v.isEmpty())
        return def;
    if (v.compare(u"false", Qt::CaseInsensitive) == 0)
        return false;
    const auto n = numeroDaTesto(v);
    return !n || *n != 0.0;
}

bool UserSettings::OptSottolinea() const {
    return option(QStringLiteral("OptSottolinea"), false);
}

bool UserSettings::OptAumenta() const {
    return option(QStringLiteral("OptAumenta"), false);
}

bool UserSettings::OptCambia() const {
    return option(QStringLiteral("OptCambia"), true);
}

} // namespace core
