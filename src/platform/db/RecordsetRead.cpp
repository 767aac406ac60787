// Reading the rows of a recordset's source into packed rows.
#include "platform/db/Conversione.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqliteStatement.h"

#include <QByteArray>
#include <QSqlQuery>
#include <bit>
#include <sqlite3.h>

namespace db {

using namespace Qt::StringLiterals;

namespace {

// Texts that repeat down a column (provinces, towns, codes) are kept once; a column whose texts
// keep changing stops being looked up.
constexpr qsizetype SharedLimit = 2048;

// ORs every byte together, so the result stays below 0x80 only when no byte has its top bit set.
// With n of 0 the loop never runs and the answer is true, so a null p with zero length is never
// read.
bool isAscii(const unsigned char* p, int n) {
    unsigned char any = 0;
    for (int i = 0; i < n; ++i)
        any |= p[i];
    return any < 0x80;
}

// "yyyy-MM-dd" and "yyyy-MM-dd HH:mm:ss", as the program writes dates, read straight from the
// bytes; false for any other form, which the general reading below takes.
bool isoDateKey(const unsigned char* p, std::uint32_t n, qint64* key) {
    // Only lengths 10 and 19 can be one of the two forms; any other length goes to the general
    // parser in dateKeyOf.
    if (n != 10 && n != 19)
        return false;
    // Reads the two digits at i and i+1, or gives -1 if either is not a decimal digit. The
    // unsigned subtraction wraps a byte below '0' to a huge value, so the single `<= 9` test
    // rejects bytes on both sides of the digit range. Example: "07" gives 7, "7a" gives -1.
    const auto two = [p](int i) {
        const unsigned a = unsigned(p[i]) - '0';
        const unsigned b = unsigned(p[i + 1]) - '0';
        return a <= 9 && b <= 9 ? int(a * 10 + b) : -1;
    };
    const int century = two(0);
    const int year = two(2);
    const int month = two(5);
    const int day = two(8);
    if (century < 0 || year < 0 || month < 0 || day < 0 || p[4] != '-' || p[7] != '-')
        return false;
    // The year is built from two two-digit pairs. QDate's validity check rejects a month of 13 or
    // a day past the end of its month, and those texts then fall to the general parser.
    const QDate date(century * 100 + year, month, day);
    if (!date.isValid())
        return false;
    qint64 ms = 0;
    if (n == 19) {
        const int h = two(11);
        const int m = two(14);
        const int s = two(17);
        // The date and the time may be split by a space or by 'T'. Each time field is
        // range-checked here, because two() only confirms that both characters are digits.
        if ((p[10] != ' ' && p[10] != 'T') || p[13] != ':' || p[16] != ':' || h < 0 || h > 23 || m < 0 ||
            m > 59 || s < 0 || s > 59)
            return false;
        // Example: "yyyy-MM-dd 13:07:09" gives ((13*60+7)*60+9)*1000 = 47,229,000 ms. The largest
        // result is 86,399,000, which fits in an int.
        ms = ((h * 60 + m) * 60 + s) * 1000;
    }
    *key = Value(date, QTime::fromMSecsSinceStartOfDay(int(ms))).dateKey();
    return true;
}

// The date a text column of a date kind holds, as the key of its Value; false when it holds none.
bool dateKeyOf(const detail::PackedRow::Cell& c, qint64* key) {
    // The byte-level fast path applies only to ASCII cells. UTF-16 cells, and ASCII texts in
    // neither form, go to conv::parseDateParts below.
    if (c.tag == detail::PackedRow::Tag::Latin1 &&
        isoDateKey(static_cast<const unsigned char*>(c.text), c.length, key))
        return true;
    // A Latin-1 text of up to 64 characters is widened into this stack buffer, one UTF-16 unit per
    // byte, so no heap allocation is needed. A longer text goes through a QString instead.
    char16_t buf[64];
    QString wide;
    QStringView text;
    if (c.tag == detail::PackedRow::Tag::Latin1) {
        const auto* p = static_cast<const unsigned char*>(c.text);
        if (c.length <= std::size(buf)) {
            for (std::uint32_t i = 0; i < c.length; ++i)
                buf[i] = p[i];
            text = QStringView(buf, qsizetype(c.length));
        } else {
            wide = QString::fromLatin1(reinterpret_cast<const char*>(p), qsizetype(c.length));
            text = wide;
        }
    } else {
        text = QStringView(static_cast<const char16_t*>(c.text), qsizetype(c.length));
    }
    QDate date;
    QTime time;
    if (!conv::parseDateParts(text, &date, &time))
        return false;
    *key = Value(date, time).dateKey();
    return true;
}

// Makes an owned copy of a cell's text. Cells point into SQLite's column buffers, which stay valid
// only until the next step or reset of the statement.
QString textOf(const detail::PackedRow::Cell& c) {
    if (c.tag == detail::PackedRow::Tag::Latin1)
        return QString::fromLatin1(static_cast<const char*>(c.text), qsizetype(c.length));
    return QString(static_cast<const QChar*>(c.text), qsizetype(c.length));
}

} // namespace

// Resets the statement so it can be run again, then binds params (bindAll refuses a count
// mismatch). After that it appends one name, with its double quotes removed, and one yes/no flag
// per result column to the caller's lists; it does not clear them first. A bind failure returns
// before the lists are touched.
Status Recordset::startRead(sqlite3_stmt* stmt, const QList<Value>& params, QStringList* names,
                            std::vector<bool>* declaredBool) {
    sqlite3_reset(stmt);
    Status st = detail::bindAll(stmt, params);
    if (!st.ok())
        return st;
    // Names and declared yes/no columns as the driver gives them.
    const int n = sqlite3_column_count(stmt);
    for (int i = 0; i < n; ++i) {
        names->append(QString(static_cast<const QChar*>(sqlite3_column_name16(stmt, i))).remove(u'"'));
        const QString declared =
            QString(static_cast<const QChar*>(sqlite3_column_decltype16(stmt, i))).toLower();
        declaredBool->push_back(declared == u"boolean" || declared == u"bool");
    }
    return {};
}

// Values as the driver reads them: integers, doubles, texts, Null, and blobs as UTF-8 text;
// dates typed once, as in fromDb().
Status Recordset::readRows(sqlite3_stmt* stmt) {
    using Cell = detail::PackedRow::Cell;
    using Tag = detail::PackedRow::Tag;
    // Per-column state for the whole read. lookup maps a text's bytes to its index in m_texts;
    // sharing switches off for good once a column passes SharedLimit distinct texts; dated marks
    // Date and DateTime columns. cells is reused for every row.
    const size_t n = m_fields.size();
    std::vector<QHash<QByteArray, int>> lookup(n);
    std::vector<bool> sharing(n, true);
    std::vector<bool> dated(n);
    for (size_t i = 0; i < n; ++i)
        dated[i] = m_fields[i].kind == ColumnKind::Date || m_fields[i].kind == ColumnKind::DateTime;
    std::vector<Cell> cells(n);
    // blobs keeps each column's decoded blob text alive, so its cell's pointer stays valid until
    // the row is packed.
    std::vector<QString> blobs(n);
    // Stands in for a null text pointer, so a Latin1 cell never carries nullptr even when its
    // length is 0.
    static const unsigned char empty[1] = {0};
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (size_t i = 0; i < n; ++i) {
            Cell& c = cells[i];
            c = Cell();
            const int col = int(i);
            bool blob = false;
            // The switch is on the storage type of this row's value, not the declared column type,
            // so one column can produce different tags from row to row.
            switch (sqlite3_column_type(stmt, col)) {
            case SQLITE_INTEGER:
                c.tag = Tag::Int;
                c.bits = std::uint64_t(sqlite3_column_int64(stmt, col));
                // Numbers and Null skip both the date conversion and the text sharing. A Null cell
                // keeps the default Cell.
                continue;
            case SQLITE_FLOAT:
                c.tag = Tag::Double;
                c.bits = std::bit_cast<std::uint64_t>(sqlite3_column_double(stmt, col));
                continue;
            case SQLITE_NULL:
                continue;
            case SQLITE_BLOB:
                blob = true;
                blobs[i] = QString::fromUtf8(static_cast<const char*>(sqlite3_column_blob(stmt, col)),
                                             sqlite3_column_bytes(stmt, col));
                c = {Tag::Utf16, 0, blobs[i].utf16(), std::uint32_t(blobs[i].size())};
                break;
            default: {
                // The text is fetched before its byte count, so the count is of the UTF-8 form.
                // ASCII text is used in place as Latin1. Any other text is fetched again as
                // UTF-16, and its byte count is halved into code units.
                const unsigned char* p = sqlite3_column_text(stmt, col);
                const int len = sqlite3_column_bytes(stmt, col);
                if (isAscii(p, len)) {
                    c = {Tag::Latin1, 0, p ? p : empty, std::uint32_t(len)};
                } else {
                    const void* u = sqlite3_column_text16(stmt, col);
                    c = {Tag::Utf16, 0, u, std::uint32_t(sqlite3_column_bytes16(stmt, col) / 2)};
                }
                break;
            }
            }
            qint64 key = 0;
            // A text in a Date or DateTime column that parses becomes a Date cell carrying the
            // key. Text that does not parse stays text and can still be shared.
            if (dated[i] && dateKeyOf(c, &key)) {
                c = {Tag::Date, std::uint64_t(key), nullptr, 0};
                continue;
            }
            if (blob || !sharing[i])
                continue;
            // ASCII texts are keyed by their bytes, others by their UTF-16 units: never equal.
            const qsizetype bytes = c.tag == Tag::Latin1 ? qsizetype(c.length) : 2 * qsizetype(c.length);
            QHash<QByteArray, int>& known = lookup[i];
            // fromRawData looks the key up without copying. Only the insert below copies the
            // bytes, because the cell's pointer becomes invalid at the next step.
            if (auto it = known.constFind(QByteArray::fromRawData(static_cast<const char*>(c.text), bytes));
                it != known.constEnd()) {
                c = {Tag::Shared, std::uint64_t(*it), nullptr, 0};
            } else if (known.size() < SharedLimit) {
                const int at = int(m_texts.size());
                m_texts.push_back(textOf(c));
                known.insert(QByteArray(static_cast<const char*>(c.text), bytes), at);
                c = {Tag::Shared, std::uint64_t(at), nullptr, 0};
            } else {
                // A new text arriving once the column already holds SharedLimit texts turns
                // sharing off for the rest of the read. That cell, and every later one in the
                // column, keeps its text tag.
                sharing[i] = false;
            }
        }
        Row& r = m_rows.emplace_back();
        r.values = detail::PackedRow(cells.data(), n, &m_arena);
        r.id = m_nextId++;
    }
    // The loop stops on any code other than SQLITE_ROW, and only SQLITE_DONE counts as success;
    // stepFailed resets the statement. After a successful read the statement is reset so that it
    // can be bound again.
    if (rc != SQLITE_DONE)
        return detail::stepFailed(stmt, rc);
    sqlite3_reset(stmt);
    return {};
}

// The path for other drivers. Each value is typed by fromDb, and then its text is shared in the
// same way as above, keyed by QString. shared[i] holds the index in m_texts, or -1 when the value
// is not shared.
Status Recordset::readRows(QSqlQuery& q) {
    const int n = int(m_fields.size());
    std::vector<QHash<QString, int>> lookup(static_cast<size_t>(n));
    std::vector<bool> sharing(size_t(n), true);
    std::vector<int> shared(size_t(n), -1);
    std::vector<Value> values(static_cast<size_t>(n));
    while (q.next()) {
        for (int i = 0; i < n; ++i) {
            Value& v = values[size_t(i)];
            v = fromDb(i, q.value(i));
            int& at = shared[size_t(i)];
            // Cleared on every row, so an unshared value never carries the previous row's index.
            at = -1;
            if (!v.isText() || !sharing[size_t(i)])
                continue;
            QHash<QString, int>& known = lookup[size_t(i)];
            const QString text = v.toString();
            if (auto it = known.constFind(text); it != known.constEnd()) {
                at = *it;
            } else if (known.size() < SharedLimit) {
                at = int(m_texts.size());
                known.insert(text, at);
                m_texts.push_back(text);
            } else {
                sharing[size_t(i)] = false;
            }
        }
        Row& r = m_rows.emplace_back();
        r.values = detail::PackedRow(values, &shared);
        r.id = m_nextId++;
    }
    q.finish();
    return {};
}

} // namespace db
