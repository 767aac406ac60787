/*
 * Loads the rows of a table, a view or a SELECT into packed in-memory rows and serves them as a
 * cursor over a filtered, sorted list of row indices, writing edits back to one base table. load()
 * decides what the source reads and which table takes its writes, maps each result column to a
 * base column, finds the key fields and reads the rows; applyFilterAndSort() then builds m_view
 * and m_posOfRow from m_rows. Moves, reads and edits go through m_pos in m_view, while setValue(),
 * addNew(), update() and remove() keep an edit buffer and run INSERT, UPDATE or DELETE statements
 * whose WHERE clauses check that the row still holds what was read. Listeners hear of changes,
 * with resets held back while the connection has a transaction open, and requery() keeps bookmarks
 * already given on the same rows.
 */
#include "platform/db/Recordset.h"

#include "platform/db/Conversione.h"
#include "platform/db/KeyOrder.h"
#include "platform/db/SqliteStatement.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

namespace db {

using namespace Qt::StringLiterals;

namespace {

bool looksLikeStatement(const QString& source) {
    static const QRegularExpression rx(u"^\\s*(SELECT|WITH|PRAGMA|VALUES)\\b"_s,
                                       QRegularExpression::CaseInsensitiveOption);
    return rx.match(source).hasMatch();
}

// Removes one pair of matching quotes, backticks or brackets around a trimmed name: "[Clienti]"
// and "`Clienti`" both give "Clienti", while a mismatched pair such as "[Clienti`" is kept as it
// is.
QString stripQuotes(QString name) {
    name = name.trimmed();
    if (name.size() >= 2 &&
        ((name.front() == u'`' && name.back() == u'`') || (name.front() == u'[' && name.back() == u']') ||
         (name.front() == u'"' && name.back() == u'"')))
        name = name.mid(1, name.size() - 2);
    return name;
}

// The one table or view a plain "SELECT ... FROM x [WHERE ...] [ORDER BY ...]" reads.
QString singleSource(const QString& sql) {
    // Captures the identifier after FROM, optionally quoted, then allows only an optional alias
    // and an optional WHERE or ORDER BY tail. For "SELECT a, b FROM [Clienti] c WHERE x = 1" it
    // captures "[Clienti]". A FROM followed by a subquery or by a comma-separated list of tables
    // does not match, so such statements have no single source.
    static const QRegularExpression rx(
        u"^\\s*SELECT\\s+.+?\\s+FROM\\s+([`\\[\"]?[A-Za-z_][A-Za-z0-9_]*[`\\]\"]?)\\s*(?:(?:AS\\s+)?[A-Za-z_][A-Za-z0-9_]*\\s*)?(?:(?:WHERE|ORDER\\s+BY)\\b.*)?;?\\s*$"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = rx.match(sql);
    if (!m.hasMatch())
        return {};
    // Joins, unions, grouping and DISTINCT are tested on the whole text, because the lazy match
    // above would still accept them inside the WHERE tail.
    static const QRegularExpression joins(u"\\bJOIN\\b|\\bUNION\\b|\\bGROUP\\s+BY\\b|\\bDISTINCT\\b"_s,
                                          QRegularExpression::CaseInsensitiveOption);
    if (joins.match(sql).hasMatch())
        return {};
    const QString name = stripQuotes(m.captured(1));
    const QString upper = name.toUpper();
    // A captured name that is itself the keyword WHERE or ORDER means there was no table name at
    // all, so the statement has no source.
    if (upper == u"WHERE" || upper == u"ORDER")
        return {};
    return name;
}

// Turns a column's SQL default into a value for a new row: "NULL" or an empty default give Null,
// "'it''s'" gives the text it's, "(0)" gives the integer 0 and "3.5" gives a double. Any
// expression, such as CURRENT_TIMESTAMP, gives Null, leaving the database to fill the column.
Value defaultValue(const QString& sql) {
    const QString t = sql.trimmed();
    if (t.isEmpty() || t.compare(u"NULL", Qt::CaseInsensitive) == 0)
        return {};
    // Only a default that both starts and ends with a single quote is a text literal, and its
    // doubled quotes are undoubled.
    if (t.size() >= 2 && t.front() == u'\'' && t.back() == u'\'')
        return Value(t.mid(1, t.size() - 2).replace(u"''"_s, u"'"_s));
    QString n = t;
    // One level of parentheses is dropped before the number is parsed; the integer parse comes
    // first so that "5" stays an integer and is not read as 5.0.
    if (n.startsWith(u'(') && n.endsWith(u')'))
        n = n.mid(1, n.size() - 2).trimmed();
    bool ok = false;
    const qint64 i = n.toLongLong(&ok);
    if (ok)
        return Value(i);
    const double d = n.toDouble(&ok);
    if (ok)
        return Value(d);
    return {};
}

Status notUpdatable() {
    return Status::error(ErrorCode::Sql, 3251, u"Il recordset non consente l'aggiornamento."_s);
}

Status noCurrentRow() {
    return Status::error(ErrorCode::NoCurrentRow,
                         u"BOF o EOF è True oppure il record corrente è stato eliminato."_s);
}

Status unknownField(QStringView name) {
    return Status::error(ErrorCode::UnknownField,
                         u"Impossibile trovare l'elemento \"%1\" nell'insieme."_s.arg(name));
}

Status badFieldIndex() {
    return Status::error(ErrorCode::UnknownField, u"Indice di campo non valido."_s);
}

// The finite number a numeric value, or a text, holds; false when it holds none.
bool finiteNumber(const Value& in, double* d) {
    // Numbers are used as they are, while texts go through conv::parseNumber; a text that does not
    // parse returns false without writing *d. Infinity and NaN are refused even when they parse,
    // so callers never store them.
    if (in.isNumber())
        *d = in.toDouble();
    else if (const auto n = in.isText() ? conv::parseNumber(in.toString()) : std::nullopt)
        *d = *n;
    else
        return false;
    return std::isfinite(*d);
}

// Prepares, binds and runs a statement; nullptr, with the reason in *status, when that fails.
std::shared_ptr<QSqlQuery> runPrepared(Connection& conn, const QString& sql, const QList<Value>& params,
                                       Status* status) {
    // The statement comes from the connection's prepared statements, so the parameters are bound
    // by position in the order given on every call.
    std::shared_ptr<QSqlQuery> q = conn.prepared(sql, status);
    if (!q)
        return nullptr;
    for (int i = 0; i < params.size(); ++i)
        q->bindValue(i, params.at(i).toSql());
    if (!q->exec()) {
        *status = Connection::statusFromError(q->lastError());
        // finish() releases the statement's result before returning, so the same prepared
        // statement can be run again.
        q->finish();
        return nullptr;
    }
    return q;
}

// Sort keys are bytes compared as unsigned bytes, one value after another; each value starts
// with its class (Null, then numbers and dates, then texts) and is complemented when descending.
// The bytes of every row go into one buffer that grows without clearing what it will overwrite.
class KeyBytes {
public:
    // The buffer starts uninitialised at the capacity asked for; only the first m_size bytes ever
    // hold data.
    explicit KeyBytes(size_t capacity)
        : m_data(std::make_unique_for_overwrite<unsigned char[]>(capacity))
        , m_capacity(capacity) {}
    size_t size() const { return m_size; }
    const unsigned char* data() const { return m_data.get(); }
    unsigned char* at(size_t i) { return m_data.get() + i; }
    // Room for `count` more bytes, to be written at once.
    unsigned char* append(size_t count) {
        // When the buffer is full it at least doubles, so building many keys costs amortised
        // linear time. Only the m_size bytes already written are copied. Pointers returned earlier
        // by append() or at() are no longer valid after a growth.
        if (m_size + count > m_capacity) {
            const size_t capacity = std::max(2 * m_capacity, m_size + count);
            auto bigger = std::make_unique_for_overwrite<unsigned char[]>(capacity);
            std::memcpy(bigger.get(), m_data.get(), m_size);
            m_data = std::move(bigger);
            m_capacity = capacity;
        }
        // The returned room is counted as used at once; the caller must fill all `count` bytes
        // before the bytes are compared.
        unsigned char* p = m_data.get() + m_size;
        m_size += count;
        return p;
    }
    void push_back(unsigned char b) { *append(1) = b; }

private:
    std::unique_ptr<unsigned char[]> m_data;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

// One UTF-16 unit, keeping the order of units; never the bytes 0 (end of a text) or 0xFF.
inline void putUnit(KeyBytes& out, char16_t u) {
    // Units below 0x7F take one byte, 1 to 0x7F. Any other unit takes three bytes: a lead of 0x80
    // plus its top six bits (0x80 to 0xBF), then two bytes of five bits each plus one (1 to 32).
    // Every lead byte is above every one-byte unit, so byte order follows unit order. Neither 0
    // nor 0xFF ever appears: a terminator of 0 stays below every unit, and when a descending key
    // is complemented it becomes 0xFF, above every complemented unit, so a shorter text still
    // follows the longer ones that extend it.
    if (u < 0x7F) {
        out.push_back(static_cast<unsigned char>(u + 1));
        return;
    }
    unsigned char* o = out.append(3);
    o[0] = static_cast<unsigned char>(0x80 + (u >> 10));
    o[1] = static_cast<unsigned char>(1 + ((u >> 5) & 31));
    o[2] = static_cast<unsigned char>(1 + (u & 31));
}

// Writes the units and then the 0 terminator, so "ab" (bytes 0x62 0x63 0) sorts before "abc" (0x62
// 0x63 0x64 ...).
void putUnits(KeyBytes& out, QStringView s) {
    for (const QChar c : s)
        putUnit(out, c.unicode());
    out.push_back(0);
}

void putNumber(KeyBytes& out, double d) {
    if (d == 0)
        d = 0; // -0 sorts with 0
    // Flipping all bits of a negative double and setting the sign bit of a positive one turns IEEE
    // order into unsigned integer order. For example, 1.0 (0x3FF0...) becomes 0xBFF0..., while
    // -1.0 (0xBFF0...) becomes 0x400F..., which is smaller.
    std::uint64_t b = std::bit_cast<std::uint64_t>(d);
    b = (b >> 63) ? ~b : b | (std::uint64_t(1) << 63);
    // Writing the value big-endian puts its most significant byte first, so comparing bytes one by
    // one compares the numbers.
    qToBigEndian(b, out.append(8));
}

// Most texts are plain ASCII: no accents to drop, folding is lowering, no tie to break.
template <typename Char> bool putAscii(KeyBytes& out, const Char* src, size_t n) {
    // The input is checked whole before anything is written, so a text that fails leaves the
    // buffer untouched and the caller can encode it the slow way.
    for (size_t j = 0; j < n; ++j)
        if (src[j] >= 0x7F)
            return false;
    // The n bytes are the lower-cased text; the two zeros are the end of the text and the empty
    // tie-break that follows it, the same layout putText writes on its slow path.
    unsigned char* o = out.append(n + 2);
    for (size_t j = 0; j < n; ++j) {
        const unsigned c = src[j];
        // Each byte is shifted up by one, as putUnit does for one-byte units, so "Roma" gives the
        // same bytes as the slow path would for "roma" and the two kinds of key compare correctly
        // with each other.
        o[j] = static_cast<unsigned char>(((c >= 'A' && c <= 'Z') ? c + 32 : c) + 1);
    }
    o[n] = 0;
    o[n + 1] = 0;
    return true;
}

// A text in Italian alphabetical order: accented letters sort with their base letter (Forlì
// before Forlimpopoli), case ignored; the text without case breaks ties. A text whose
// case-folded form is plain ASCII is its own base, and any other text of that base folds to
// something greater (an accented letter or a mark where the base has a plain letter or ends):
// its tie-break is left empty, which sorts first.
void putText(KeyBytes& out, const detail::PackedRow& row, int field, const detail::SharedTexts& texts) {
    using Tag = detail::PackedRow::Tag;
    // Latin-1 and shared texts can be read in place, without building a QString; a text that holds
    // any unit of 0x7F or above falls through to the full path. Plain UTF-16 texts always take the
    // full path.
    if (row.tag(field) == Tag::Latin1) {
        const QLatin1StringView t = row.latin1(field);
        if (putAscii(out, reinterpret_cast<const unsigned char*>(t.data()), size_t(t.size())))
            return;
    } else if (row.tag(field) == Tag::Shared) {
        // For a Shared tag the packed number is the index into the shared texts.
        const QString& t = texts[size_t(row.integer(field))];
        if (putAscii(out, reinterpret_cast<const char16_t*>(t.constData()), size_t(t.size())))
            return;
    }
    const QString t = row.value(field, texts).toString();
    // Canonical decomposition splits "ì" into "i" plus a combining grave accent; dropping the
    // non-spacing marks leaves the base letter. "Forlì" therefore keys as "forli" followed by its
    // tie-break, and sorts before "forlimpopoli".
    const QString decomposed = t.normalized(QString::NormalizationForm_D);
    QString base;
    base.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            base.append(c);
    // The primary key is the base text folded to one case; the tie-break comes after its
    // terminator, so it only decides between texts whose bases are equal.
    putUnits(out, base.toCaseFolded());
    const QString folded = t.toCaseFolded();
    // An all-ASCII folded text gets the empty tie-break (a single 0), and any other text with the
    // same base gets its full folded text, which always compares greater than empty.
    if (std::all_of(folded.cbegin(), folded.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        out.push_back(0);
    else
        putUnits(out, folded);
}

} // namespace

Recordset::Recordset() = default;

// Attaching to the connection lets it reach this recordset when a transaction commits or rolls
// back.
Recordset::Recordset(Connection* connection, QString source)
    : m_source(std::move(source)) {
    setConnection(connection);
}

// Detaching keeps the connection from reaching a destroyed recordset.
Recordset::~Recordset() {
    if (m_conn)
        m_conn->detach(this);
}

// Setting the same connection again does nothing. Moving to a different connection closes the
// recordset first, since its rows came from the old one.
void Recordset::setConnection(Connection* connection) {
    if (m_conn == connection)
        return;
    if (m_conn) {
        close();
        m_conn->detach(this);
    }
    m_conn = connection;
    if (m_conn)
        m_conn->attach(this);
}

void Recordset::setSource(const QString& source, const QList<Value>& params) {
    m_source = source;
    m_params = params;
}

Status Recordset::open(const QString& source, const QList<Value>& params) {
    setSource(source, params);
    return open();
}

// Every open starts from a closed state, so a failure never leaves the rows of an earlier open in
// place.
Status Recordset::open() {
    close();
    if (!m_conn || !m_conn->isOpen())
        return Status::error(ErrorCode::NotOpen, u"Connessione chiusa."_s);
    if (m_source.trimmed().isEmpty())
        return Status::error(ErrorCode::Sql, errnum::BadArgument, u"Testo del comando mancante."_s);
    Status st = load();
    if (!st.ok()) {
        close();
        return st;
    }
    // The recordset is marked open before the view is built, so if building it fails, close() sees
    // it open and tells listeners about the Reset.
    m_open = true;
    st = applyFilterAndSort(false);
    if (!st.ok()) {
        close();
        return st;
    }
    return {};
}

// Every piece of state derived from the source is cleared first, because the source may have
// changed since the last load and a requery must not keep stale fields, keys or defaults.
Status Recordset::load() {
    m_defaults.clear();
    m_insertSql.clear();
    m_fields.clear();
    m_fieldLookup.clear();
    m_rows.clear();
    m_arena.clear();
    m_texts.clear();
    m_view.clear();
    m_keyFields.clear();
    m_object.clear();
    m_baseTable.clear();
    m_base = nullptr;
    m_isView = false;

    // Only a plain single-table SELECT names an object; for any other statement m_object stays
    // empty and the recordset cannot be written.
    if (looksLikeStatement(m_source))
        m_object = singleSource(m_source);
    else
        m_object = stripQuotes(m_source);

    // What the source reads, and which table takes its writes.
    const ViewWrite* vw = nullptr;
    QString objectType;
    if (!m_object.isEmpty()) {
        Status typeSt;
        // The name is looked up case-insensitively among temporary objects first, then among the
        // main schema's objects; only the type of the first row found is used.
        objectType = m_conn
                         ->scalar(u"SELECT type FROM sqlite_temp_master WHERE name = ? COLLATE NOCASE "
                                  u"UNION ALL SELECT type FROM sqlite_master WHERE name = ? COLLATE NOCASE"_s,
                                  {m_object, m_object}, &typeSt)
                         .toString();
        vw = m_conn->viewWrite(m_object);
        // A view can take writes only when the connection knows which base table stands behind it;
        // otherwise m_baseTable stays empty and the view is read-only.
        if (objectType == u"view") {
            m_isView = true;
            if (vw)
                m_baseTable = vw->baseTable;
        } else if (objectType == u"table") {
            m_baseTable = m_object;
        } else if (!looksLikeStatement(m_source)) {
            return Status::error(ErrorCode::Sql, errnum::Generic,
                                 u"Tabella o query \"%1\" inesistente."_s.arg(m_object));
        }
    }
    Status st;
    // When the base table's description cannot be read, the base table is dropped, which makes
    // every edit fail with notUpdatable().
    if (!m_baseTable.isEmpty()) {
        m_base = m_conn->tableInfo(m_baseTable, &st);
        if (!m_base)
            m_baseTable.clear();
    }
    const TableInfo* shape = nullptr;
    // The object's own description, which for a view is the view's columns, supplies the column
    // kinds before the base table does.
    if (!m_object.isEmpty() && !objectType.isEmpty())
        shape = m_conn->tableInfo(m_object, &st);

    QString sql;
    QList<Value> params;
    st = sourceSql(&sql, &params, Filter(), false);
    if (!st.ok())
        return st;
    std::shared_ptr<QSqlQuery> q = m_conn->prepared(sql, &st);
    if (!q)
        return st;
    // On SQLite the rows are stepped below the driver, which would copy every value into a
    // QVariant first.
    sqlite3_stmt* stmt = detail::sqliteStatement(*q);
    QStringList names;
    std::vector<bool> declaredBool;
    // When there is no SQLite statement beneath the query, the rows go through QSqlQuery and the
    // column names come from its record.
    if (stmt) {
        st = startRead(stmt, params, &names, &declaredBool);
    } else {
        for (int i = 0; i < params.size(); ++i)
            q->bindValue(i, params.at(i).toSql());
        if (!q->exec()) {
            st = Connection::statusFromError(q->lastError());
            q->finish();
        } else {
            const QSqlRecord rec = q->record();
            for (int i = 0; i < rec.count(); ++i) {
                names << rec.fieldName(i);
                declaredBool.push_back(rec.field(i).metaType().id() == QMetaType::Bool);
            }
        }
    }
    if (!st.ok())
        return st;
    const int n = int(names.size());
    m_fields.resize(size_t(n));
    // Each column is found both by its lower-cased name and by its exact name; the first column
    // with a given name keeps it, so later duplicates are reached only by index.
    for (int i = 0; i < n; ++i) {
        Field& f = m_fields[size_t(i)];
        f.name = names.at(i);
        const QString lower = f.name.toLower();
        if (!m_fieldLookup.contains(lower))
            m_fieldLookup.insert(lower, i);
        if (!m_fieldLookup.contains(f.name))
            m_fieldLookup.insert(f.name, i);
        // The kind comes from the source object, then from the base table, then from a declared
        // boolean type; otherwise it stays at its default.
        int si = shape ? shape->indexOf(f.name) : -1;
        if (si >= 0) {
            f.kind = shape->columns[size_t(si)].kind;
        } else if (m_base && m_base->indexOf(f.name) >= 0) {
            f.kind = m_base->columns[size_t(m_base->indexOf(f.name))].kind;
        } else if (declaredBool[size_t(i)]) {
            f.kind = ColumnKind::Boolean;
        }
        // Through a view, a column may be an alias for a base column with another name; baseColumn
        // is -1 when the column does not exist in the base table, and such a field cannot be
        // edited.
        if (m_base) {
            QString baseName = f.name;
            if (vw) {
                auto it = vw->aliases.constFind(lower);
                if (it != vw->aliases.constEnd())
                    baseName = *it;
            }
            f.baseColumn = m_base->indexOf(baseName);
        }
    }
    if (m_base) {
        // Every key column must appear among the fields. If one is missing, m_keyFields is emptied
        // and rows are then located by all their values instead of by a key.
        const QStringList key = (vw && !vw->key.isEmpty()) ? vw->key : m_base->key;
        for (const QString& k : key) {
            const int bc = m_base->indexOf(k);
            int field = -1;
            for (int i = 0; i < n && field < 0; ++i)
                if (m_fields[size_t(i)].baseColumn == bc && bc >= 0)
                    field = i;
            if (field < 0) {
                m_keyFields.clear();
                break;
            }
            m_keyFields.push_back(field);
        }
    }

    // The rows are read into m_rows by whichever reader matches the query, so both paths end with
    // the same packed rows.
    return stmt ? readRows(stmt) : readRows(*q);
}

// Unlike close(), this also forgets the filter and the source filter, so the next open reads every
// row.
void Recordset::closeUnfiltered() {
    close();
    m_filter = Filter();
    m_sourceFilter = Filter();
}

// The field list and the key are kept, and are only rebuilt by load(). Listeners hear a Reset only
// when the recordset was actually open.
void Recordset::close() {
    const bool wasOpen = m_open;
    m_open = false;
    m_rows.clear();
    m_arena.clear();
    m_texts.clear();
    m_view.clear();
    m_posOfRow.clear();
    m_pos = -1;
    m_onDeleted = false;
    m_edit = EditMode::None;
    m_buffer.clear();
    m_dirty.clear();
    if (wasOpen)
        notify(Change::Reset);
}

Status Recordset::checkOpen() const {
    if (!m_open)
        return Status::error(ErrorCode::NotOpen, u"Operazione non consentita se l'oggetto è chiuso."_s);
    return {};
}

// Any edit in progress is dropped, not saved.
Status Recordset::requery() {
    Status st = checkOpen();
    if (!st.ok())
        return st;
    m_edit = EditMode::None;
    // Bookmarks given out keep pointing at the rows with the same key.
    QHash<QString, qint64> idByKey;
    std::vector<qint64> idByIndex;
    // Ids are remembered only once a bookmark has been handed out. With a key they are matched by
    // key text; without one they are matched by order among the rows that were not deleted, which
    // assumes the database returns the rows in the same order.
    if (m_bookmarksGiven) {
        for (const Row& r : m_rows) {
            if (r.deleted)
                continue;
            if (!m_keyFields.empty())
                idByKey.insert(rowKeyText(r.values), r.id);
            idByIndex.push_back(r.id);
        }
    }
    st = load();
    if (!st.ok()) {
        close();
        return st;
    }
    // A row whose key was not seen before keeps the new id that the read gave it.
    if (m_bookmarksGiven) {
        for (size_t i = 0; i < m_rows.size(); ++i) {
            Row& r = m_rows[i];
            if (!m_keyFields.empty()) {
                auto it = idByKey.constFind(rowKeyText(r.values));
                if (it != idByKey.constEnd())
                    r.id = *it;
            } else if (i < idByIndex.size()) {
                r.id = idByIndex[i];
            }
        }
    }
    return applyFilterAndSort(false);
}

// Joins the key values, each preceded by 0x1F. A Null gives "\x1fN"; a text "N" folds to "\x1fn",
// so it never matches a Null. Key (7, "Ab") gives "\x1f7\x1fab". Because of the folding, keys that
// differ only in case match each other.
QString Recordset::rowKeyText(const detail::PackedRow& values) const {
    QString key;
    for (int f : m_keyFields) {
        const Value v = values.value(f, m_texts);
        key += v.isNull() ? u"\x1fN"_s : (u"\x1f"_s + v.toString().toCaseFolded());
    }
    return key;
}

// A pending edit is saved first; if the save fails, the new filter is not set and the error is
// returned.
Status Recordset::setFilter(const Filter& filter) {
    if (m_open) {
        Status st = ensureStored();
        if (!st.ok())
            return st;
    }
    m_filter = filter;
    return changeView(false);
}

// Changing the sort keeps the current row when it is still in the view, whereas a new filter
// returns to the first row.
Status Recordset::setSort(const QString& sort) {
    if (m_open) {
        Status st = ensureStored();
        if (!st.ok())
            return st;
    }
    m_sortText = sort;
    return changeView(true);
}

// A filter or sort that does not compile stays set and shows no rows, so the rows of an earlier
// filter are never taken for the answer to this one.
Status Recordset::changeView(bool keepCurrent) {
    // On a closed recordset the filter or sort is only stored; open() applies it.
    if (!m_open)
        return {};
    return applyFilterAndSort(keepCurrent);
}

// Dates are typed once, as the rows are read, so filters and sorts compare dates.
Value Recordset::fromDb(int field, const QVariant& v) const {
    // Only text read from a Date or DateTime column is parsed; a text that does not parse stays
    // text.
    Value raw = Value::fromVariant(v);
    const ColumnKind k = m_fields[size_t(field)].kind;
    if ((k == ColumnKind::Date || k == ColumnKind::DateTime) && raw.isText()) {
        QDate date;
        QTime time;
        if (conv::parseDateParts(raw.toString(), &date, &time))
            return Value(date, time);
    }
    return raw;
}

// The SELECT that reads the source under the source filter and `extra`; COUNT(*) when asked.
Status Recordset::sourceSql(QString* sql, QList<Value>* params, const Filter& extra, bool countOnly) const {
    // A name is quoted and wrapped in SELECT *; the caller's parameters always come first, since
    // their placeholders stand in the base statement before any WHERE that is added.
    const QString base =
        looksLikeStatement(m_source) ? m_source : u"SELECT * FROM "_s + quoteName(stripQuotes(m_source));
    *params = m_params;
    const Filter where = m_sourceFilter.and_(extra);
    if (where.isEmpty()) {
        *sql = countOnly ? u"SELECT COUNT(*) FROM ("_s + base + u")"_s : base;
        return {};
    }
    // The column names the filter may use: those of the source's result.
    Status st;
    // Running the source with WHERE 0 gives the result's column names without fetching any row.
    std::shared_ptr<QSqlQuery> shape =
        runPrepared(*m_conn, u"SELECT * FROM ("_s + base + u") WHERE 0"_s, m_params, &st);
    if (!shape)
        return st;
    const QSqlRecord rec = shape->record();
    shape->finish();
    shape.reset();
    QHash<QString, int> lookup;
    // Inserting from the last column to the first makes the first column with each lower-cased
    // name win.
    for (int i = rec.count() - 1; i >= 0; --i)
        lookup.insert(rec.fieldName(i).toLower(), i);
    const QString object = m_object;
    // Brackets are removed and case is ignored. For a dotted name, a leading name equal to the
    // object is dropped, then the parts are tried joined by "_", then the last part alone: with
    // object Clienti, "Clienti.Nome" resolves to "nome", and "a.b" is tried as "a_b" and then as
    // "b".
    const auto resolve = [&](QStringView name) -> int {
        QString n = name.trimmed().toString().remove(u'[').remove(u']').toLower();
        if (auto it = lookup.constFind(n); it != lookup.constEnd())
            return *it;
        QStringList parts = n.split(u'.');
        if (parts.size() > 1 && parts.first().compare(object, Qt::CaseInsensitive) == 0)
            parts.removeFirst();
        if (auto it = lookup.constFind(parts.join(u'_')); it != lookup.constEnd())
            return *it;
        if (auto it = lookup.constFind(parts.last()); it != lookup.constEnd())
            return *it;
        return -1;
    };
    const detail::Criteria c = detail::Criteria::compile(where, resolve, &st);
    if (!st.ok())
        return st;
    // The condition names the wrapped result's columns through the qd_src alias and appends its
    // own parameters after those of the source.
    const QString cond = c.toSql([&](int f) { return u"qd_src."_s + quoteName(rec.fieldName(f)); }, *params);
    *sql = (countOnly ? u"SELECT COUNT(*) FROM ("_s : u"SELECT qd_src.* FROM ("_s) + base +
           u") AS qd_src WHERE "_s + cond;
    return {};
}

// Counts in the database rather than in the loaded rows, so it works on a closed recordset too.
// Any failure gives 0, and the reason goes to *status when one is given.
qint64 Recordset::count(const Filter& filter, Status* status) const {
    Status st;
    qint64 n = 0;
    if (!m_conn || !m_conn->isOpen()) {
        st = Status::error(ErrorCode::NotOpen, u"Connessione chiusa."_s);
    } else if (m_source.trimmed().isEmpty()) {
        st = Status::error(ErrorCode::Sql, errnum::BadArgument, u"Testo del comando mancante."_s);
    } else {
        QString sql;
        QList<Value> params;
        st = sourceSql(&sql, &params, filter, true);
        if (st.ok())
            n = m_conn->scalar(sql, params, &st).toInt();
    }
    if (status)
        *status = st;
    return st.ok() ? n : 0;
}

Status Recordset::applyFilterAndSort(bool keepCurrent) {
    // The current row's id is taken before the view is rebuilt, since m_pos indexes the old view.
    const qint64 currentId = (keepCurrent && currentRow()) ? m_rows[size_t(m_view[size_t(m_pos)])].id : 0;
    const detail::FieldResolver resolve = [this](QStringView name) { return fieldIndex(name); };
    Status st;
    detail::Criteria filter = detail::Criteria::compile(m_filter, resolve, &st);
    std::vector<detail::SortKey> keys;
    if (st.ok())
        keys = detail::parseSort(m_sortText, resolve, &st);
    // A filter or sort that does not compile leaves the old criteria in m_compiled and m_sortKeys,
    // but the view is empty.
    if (!st.ok()) {
        m_view.clear();
        rebuildPositions();
        m_pos = -1;
        m_onDeleted = false;
        notify(Change::Reset);
        return st;
    }
    m_compiled = std::move(filter);
    m_sortKeys = std::move(keys);

    // Deleted rows never enter the view, and rows the filter rejects are skipped; the view holds
    // indices into m_rows in row order until it is sorted.
    m_view.clear();
    m_view.reserve(m_rows.size());
    // One reader for every row: no callable is built per row.
    const Row* row = nullptr;
    // The reader captures `row` by reference, so moving the pointer in the loop changes which row
    // the filter reads.
    const detail::FieldReader read = [&row, this](int f) { return row->values.value(f, m_texts); };
    const bool filtered = !m_compiled.isEmpty();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        row = &m_rows[i];
        if (row->deleted)
            continue;
        if (filtered && !m_compiled.matches(read))
            continue;
        m_view.push_back(int(i));
    }

    if (!m_sortKeys.empty() && m_view.size() > 1)
        sortView();
    rebuildPositions();
    m_onDeleted = false;
    // With an empty view, position 0 is both BOF and EOF. When the kept row is no longer in the
    // view, the first row becomes current.
    m_pos = 0;
    if (currentId != 0) {
        for (size_t p = 0; p < m_view.size(); ++p)
            if (m_rows[size_t(m_view[p])].id == currentId)
                m_pos = int(p);
    }
    notify(Change::Reset);
    return {};
}

// Every row's keys become one byte string, built once; the order is then that of the strings.
void Recordset::sortView() {
    // The buffer starts with a guess of 40 bytes per key per row, and append() grows it when
    // needed.
    const size_t n = m_view.size();
    KeyBytes keys(n * 40 * m_sortKeys.size());
    std::vector<size_t> ends(n);
    for (size_t p = 0; p < n; ++p) {
        const detail::PackedRow& r = m_rows[size_t(m_view[p])].values;
        for (const detail::SortKey& k : m_sortKeys) {
            const size_t from = keys.size();
            const int f = k.field;
            using Tag = detail::PackedRow::Tag;
            const Tag t = r.tag(f);
            // The class byte decides first: Null (1) sorts before numbers, dates and booleans (2),
            // which sort before texts (3). A value is compared with others only inside its class.
            if (t == Tag::Null) {
                keys.push_back(1);
            } else if (m_fields[size_t(f)].kind == ColumnKind::Boolean) {
                // Stored -1 for true: a descending sort must list true first.
                keys.push_back(2);
                putNumber(keys, r.value(f, m_texts).toBool() ? 1 : 0);
            } else if (t == Tag::Date) {
                keys.push_back(2);
                // A date is keyed by its integer date key as a double, so dates sort with the
                // numbers.
                putNumber(keys, double(r.integer(f)));
            } else if (t == Tag::Latin1 || t == Tag::Utf16 || t == Tag::Shared) {
                keys.push_back(3);
                putText(keys, r, f, m_texts);
            } else {
                keys.push_back(2);
                putNumber(keys, r.value(f, m_texts).toDouble());
            }
            // Complementing the bytes of this key alone, class byte included, reverses its order
            // while the other keys keep theirs.
            if (k.descending)
                for (unsigned char* b = keys.at(from); b != keys.at(keys.size()); ++b)
                    *b = static_cast<unsigned char>(~*b);
        }
        // ends[p] marks where row p's bytes stop; its start is the previous row's end.
        ends[p] = keys.size();
    }
    const std::vector<int> order = detail::orderOfKeys(keys.data(), ends);
    std::vector<int> sorted(n);
    // order[p] is a position in the old view, so the row indices are reordered through it.
    for (size_t p = 0; p < n; ++p)
        sorted[p] = m_view[size_t(order[p])];
    m_view.swap(sorted);
}

void Recordset::changedInTransaction() {
    // Only changes inside a transaction are recorded; the connection is told so it can call back
    // on commit or rollback.
    if (m_conn && m_conn->m_transactionDepth > 0) {
        m_changedInTx = true;
        m_conn->touched(this);
    }
}

// Runs after the connection rolls back a transaction in which this recordset wrote; rows kept in
// memory would otherwise still show the undone writes.
void Recordset::restoreAfterRollback() {
    if (!m_changedInTx)
        return;
    m_changedInTx = false;
    if (!m_open)
        return;
    // The pending edit is dropped, then the rows are read again, and the bookmark is taken before
    // the requery so that it stays valid.
    cancelUpdate();
    // Back to the same row when it is still there; a failed read leaves the recordset closed,
    // never showing rows the database does not hold.
    const Bookmark here = bookmark();
    if (!requery().ok())
        return;
    if (here != 0)
        (void)setBookmark(here);
}

// A Reset held back during the transaction is delivered once it is committed.
void Recordset::flushAfterCommit() {
    m_changedInTx = false;
    if (!m_resetPending)
        return;
    m_resetPending = false;
    notify(Change::Reset);
}

// m_posOfRow maps a row index to its position in the view, or -1 for rows that are filtered out or
// deleted.
void Recordset::rebuildPositions() {
    m_posOfRow.assign(m_rows.size(), -1);
    for (size_t p = 0; p < m_view.size(); ++p)
        m_posOfRow[size_t(m_view[p])] = int(p);
}

// -1 marks a closed recordset; an open one with no rows gives 0.
int Recordset::recordCount() const {
    return m_open ? int(m_view.size()) : -1;
}

bool Recordset::bof() const {
    // While a new row is being added, the recordset is neither at BOF nor at EOF, so the added row
    // counts as current.
    if (m_edit == EditMode::Add)
        return false;
    return m_view.empty() || m_pos < 0;
}

bool Recordset::eof() const {
    if (m_edit == EditMode::Add)
        return false;
    return m_view.empty() || m_pos >= int(m_view.size());
}

int Recordset::absolutePosition() const {
    // Positions are 1-based; 0 means there is no current row.
    return currentRow() ? m_pos + 1 : 0;
}

const Recordset::Row* Recordset::currentRow() const {
    // Right after remove(), m_pos already points at the row that followed, but the deleted row is
    // still current, so there is no row to read.
    if (!m_open || m_onDeleted || m_pos < 0 || m_pos >= int(m_view.size()))
        return nullptr;
    return &m_rows[size_t(m_view[size_t(m_pos)])];
}

void Recordset::setPosition(int pos) {
    // Leaving a deleted row counts as a move even when the index stays the same, so listeners hear
    // about it.
    const bool moved = pos != m_pos || m_onDeleted;
    m_pos = pos;
    m_onDeleted = false;
    if (moved)
        notify(Change::CurrentChanged, pos);
}

int Recordset::addListener(Listener listener) {
    // Ids grow from m_nextListener and are never reused, so removing one listener cannot remove
    // another.
    m_listeners.emplace_back(m_nextListener, std::move(listener));
    return m_nextListener++;
}

void Recordset::removeListener(int id) {
    std::erase_if(m_listeners, [id](const auto& l) { return l.first == id; });
}

void Recordset::notify(Change change, int position) {
    if (m_listeners.empty())
        return;
    // Inside a transaction the rows may yet go back: grids hear once it is over.
    if (change != Change::CurrentChanged && m_conn && m_conn->m_transactionDepth > 0) {
        m_resetPending = true;
        m_conn->touched(this);
        return;
    }
    // The list is copied so that a listener can remove itself, or others, while it is being
    // called.
    const auto listeners = m_listeners; // a listener may remove itself
    for (const auto& l : listeners)
        l.second(change, position);
}

Status Recordset::setAbsolutePosition(int position) {
    // A pending edit is saved before moving; a failed save keeps the recordset where it is.
    Status st = checkOpenAndStored();
    if (!st.ok())
        return st;
    if (position < 1 || position > int(m_view.size()))
        return Status::error(ErrorCode::NoCurrentRow, errnum::BadArgument, u"Posizione non valida."_s);
    setPosition(position - 1);
    return {};
}

// Reads any position of the view without moving. The current row shows its edit buffer while it is
// being edited; a row being added is not in the view.
Value Recordset::valueAt(int position, int field) const {
    if (!m_open || position < 0 || position >= int(m_view.size()) || field < 0 ||
        field >= int(m_fields.size()))
        return {};
    if (m_edit == EditMode::Edit && position == m_pos)
        return m_buffer[size_t(field)];
    return m_rows[size_t(m_view[size_t(position)])].values.value(field, m_texts);
}

// The Edit and Add modes are both written through update().
Status Recordset::ensureStored() {
    if (m_edit == EditMode::None)
        return {};
    return update();
}

Status Recordset::checkOpenAndStored() {
    Status st = checkOpen();
    if (st.ok())
        st = ensureStored();
    return st;
}

Status Recordset::moveFirst() {
    Status st = checkOpenAndStored();
    if (st.ok())
        setPosition(0);
    return st;
}

Status Recordset::moveLast() {
    Status st = checkOpenAndStored();
    if (st.ok())
        setPosition(int(m_view.size()) - 1);
    return st;
}

// After a removal, m_pos already stands on the next row, so moving there means keeping the index;
// the index is capped at EOF when the last row was removed.
Status Recordset::moveNext() {
    Status st = checkOpenAndStored();
    if (!st.ok())
        return st;
    if (m_onDeleted) {
        setPosition(std::min(m_pos, int(m_view.size())));
        return {};
    }
    if (eof())
        return noCurrentRow();
    setPosition(m_pos + 1);
    return {};
}

Status Recordset::movePrevious() {
    Status st = checkOpenAndStored();
    if (!st.ok())
        return st;
    // After a removal, the row before the deleted one is at m_pos - 1, which is -1 (BOF) when the
    // first row was removed.
    if (m_onDeleted) {
        setPosition(m_pos - 1);
        return {};
    }
    if (bof())
        return noCurrentRow();
    setPosition(m_pos - 1);
    return {};
}

Status Recordset::move(int rows) {
    Status st = checkOpenAndStored();
    if (!st.ok())
        return st;
    if (rows == 0)
        return {};
    // After a removal, m_pos is one row further on than the deleted row, so a forward move is one
    // shorter: with row 3 removed, move(2) lands at 3 + 2 - 1 = 4, the row that was two after the
    // deleted one. The result is clamped to -1 (BOF) through size (EOF).
    int target = m_pos + rows;
    if (m_onDeleted && rows > 0)
        target -= 1;
    target = std::clamp(target, -1, int(m_view.size()));
    setPosition(target);
    return {};
}

QStringList Recordset::fieldNames() const {
    QStringList names;
    for (const Field& f : m_fields)
        names << f.name;
    return names;
}

int Recordset::fieldIndex(QStringView name) const {
    // The exact name is tried first, then the name without brackets and lower-cased, and then, for
    // dotted names, the forms shown below.
    QString n = name.trimmed().toString();
    auto it = m_fieldLookup.constFind(n);
    if (it != m_fieldLookup.constEnd())
        return *it;
    n.remove(u'[').remove(u']');
    it = m_fieldLookup.constFind(n.toLower());
    if (it != m_fieldLookup.constEnd())
        return *it;
    if (!n.contains(u'.'))
        return -1;
    // Dotted names: drop the source's own name when it leads, the rest joined by "_".
    QStringList parts = n.split(u'.');
    if (!m_object.isEmpty() && parts.size() > 1 && parts.first().compare(m_object, Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    it = m_fieldLookup.constFind(parts.join(u'_').toLower());
    if (it != m_fieldLookup.constEnd())
        return *it;
    it = m_fieldLookup.constFind(parts.last().toLower());
    if (it != m_fieldLookup.constEnd())
        return *it;
    return -1;
}

ColumnKind Recordset::fieldKind(int field) const {
    if (field < 0 || field >= int(m_fields.size()))
        return ColumnKind::Other;
    return m_fields[size_t(field)].kind;
}

int Recordset::definedSize(int field) const {
    // 0 for fields that do not map to a base column, or when there is no base table.
    if (field < 0 || field >= int(m_fields.size()) || !m_base || m_fields[size_t(field)].baseColumn < 0)
        return 0;
    return m_base->columns[size_t(m_fields[size_t(field)].baseColumn)].width;
}

Value Recordset::value(QStringView name, Status* status) const {
    // A closed recordset reports NotOpen before the name is looked up, so the error names the real
    // cause.
    if (!m_open) {
        if (status)
            *status = checkOpen();
        return {};
    }
    const int f = fieldIndex(name);
    if (f < 0) {
        if (status)
            *status = unknownField(name);
        return {};
    }
    return value(f, status);
}

Value Recordset::value(int field, Status* status) const {
    if (status)
        *status = {};
    if (!m_open) {
        if (status)
            *status = checkOpen();
        return {};
    }
    if (field < 0 || field >= int(m_fields.size())) {
        if (status)
            *status = badFieldIndex();
        return {};
    }
    // During an edit or an add, the buffer is the current row's value, including fields not yet
    // set.
    if (m_edit != EditMode::None)
        return m_buffer[size_t(field)];
    const Row* row = currentRow();
    if (!row) {
        if (status)
            *status = noCurrentRow();
        return {};
    }
    return row->values.value(field, m_texts);
}

// Converts a value into what the base column stores, or returns BadValue naming the column. Null
// is always accepted here and left for the database to refuse.
Status Recordset::convertForColumn(const ColumnInfo& col, const Value& in, Value* out) {
    const auto bad = [&](const QString& why) {
        return Status::error(ErrorCode::BadValue,
                             u"Valore non valido per il campo \"%1\": %2"_s.arg(col.name, why));
    };
    if (in.isNull()) {
        *out = Value();
        return {};
    }
    using T = Value::Type;
    switch (col.kind) {
    case ColumnKind::Boolean: {
        // Yes/No columns store -1 for true and 0 for false; any nonzero number means true.
        if (in.isNumber()) {
            *out = Value(qint64(in.toDouble() != 0.0 ? -1 : 0));
            return {};
        }
        if (in.isText()) {
            const QString t = in.toString().trimmed().toLower();
            // Words are matched after trimming and lowering: true, vero, yes, sì, si and on mean
            // true; false, falso, no and off mean false. Other texts are tried as numbers.
            if (t == u"true" || t == u"vero" || t == u"yes" || t == u"sì" || t == u"si" || t == u"on") {
                *out = Value(qint64(-1));
                return {};
            }
            if (t == u"false" || t == u"falso" || t == u"no" || t == u"off") {
                *out = Value(qint64(0));
                return {};
            }
            if (const std::optional<double> d = conv::parseNumber(t)) {
                *out = Value(qint64(*d != 0.0 ? -1 : 0));
                return {};
            }
        }
        return bad(u"non è un valore Sì/No"_s);
    }
    case ColumnKind::Integer: {
        double d = 0;
        // An integer is range-checked as it is, never through a double, which could not hold every
        // 64-bit value exactly.
        if (in.type() == T::Int) {
            const qint64 i = in.toInt();
            if (i < col.minimum || i > col.maximum)
                return bad(u"fuori dell'intervallo consentito"_s);
            *out = Value(i);
            return {};
        }
        if (!finiteNumber(in, &d))
            return bad(u"non è un numero"_s);
        d = std::nearbyint(d); // half to even
        // The range is checked after rounding: 2.5 becomes 2 and 3.5 becomes 4, so a maximum of 2
        // accepts 2.5 but refuses 2.6.
        if (d < double(col.minimum) || d > double(col.maximum))
            return bad(u"fuori dell'intervallo consentito"_s);
        *out = Value(qint64(d));
        return {};
    }
    case ColumnKind::Double: {
        double d = 0;
        if (!finiteNumber(in, &d))
            return bad(u"non è un numero"_s);
        *out = Value(d);
        return {};
    }
    case ColumnKind::Text: {
        const QString t = in.toString();
        // The width is counted in UTF-16 units, and a width of 0 allows any length.
        if (col.width > 0 && t.size() > col.width)
            return bad(u"testo più lungo di %1 caratteri"_s.arg(col.width));
        *out = Value(t);
        return {};
    }
    case ColumnKind::Date:
    case ColumnKind::DateTime: {
        // Day and time as given, without the time zone in between.
        QDate date;
        QTime time;
        // A date given to a DateTime column is kept whole, with its time.
        if (in.type() == T::Date) {
            date = in.toDate();
            if (date.isValid() && col.kind == ColumnKind::DateTime) {
                *out = in;
                return {};
            }
        } else if (in.isText()) {
            (void)conv::parseDateParts(in.toString(), &date, &time); // no date: stays invalid
        }
        // A Date column keeps only the day, even when a time was parsed.
        if (!date.isValid())
            return bad(u"non è una data"_s);
        *out = col.kind == ColumnKind::Date ? Value(date) : Value(date, time);
        return {};
    }
    case ColumnKind::Other:
        break;
    }
    *out = in;
    return {};
}

Status Recordset::setValue(QStringView name, const Value& value) {
    // An unknown name on a closed recordset reports NotOpen, as value() does.
    const int f = fieldIndex(name);
    if (f < 0) {
        Status st = checkOpen();
        if (!st.ok())
            return st;
        return unknownField(name);
    }
    return setValue(f, value);
}

Status Recordset::setValue(int field, const Value& value) {
    Status st = checkOpen();
    if (!st.ok())
        return st;
    if (field < 0 || field >= int(m_fields.size()))
        return badFieldIndex();
    // An edit needs a current row unless an edit or an add is already in progress.
    if (m_edit == EditMode::None && !currentRow())
        return noCurrentRow();
    const Field& f = m_fields[size_t(field)];
    if (!m_base)
        return notUpdatable();
    if (f.baseColumn < 0)
        return Status::error(ErrorCode::BadValue, u"Il campo \"%1\" non è aggiornabile."_s.arg(f.name));
    Value stored;
    st = convertForColumn(m_base->columns[size_t(f.baseColumn)], value, &stored);
    if (!st.ok())
        return st;
    // The first change copies the whole row into the buffer, so later changes and reads go to the
    // buffer until update() or cancelUpdate().
    if (m_edit == EditMode::None) {
        m_buffer = currentRow()->values.values(m_texts);
        m_dirty.assign(m_fields.size(), false);
        m_edit = EditMode::Edit;
    }
    // Every field showing the same base column shows the new value.
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].baseColumn == f.baseColumn)
            m_buffer[i] = stored;
    // Only the named field is marked, so other fields mapped to the same column are written once,
    // through this one.
    m_dirty[size_t(field)] = true;
    return {};
}

Recordset::Bookmark Recordset::bookmark() const {
    const Row* row = currentRow();
    if (!row)
        return 0;
    // Once any bookmark has been given out, requery() keeps row ids stable.
    m_bookmarksGiven = true;
    return row->id;
}

Status Recordset::setBookmark(Bookmark bookmark) {
    Status st = checkOpenAndStored();
    if (!st.ok())
        return st;
    // Only rows still in the view can be reached; a row filtered out or deleted makes the bookmark
    // invalid.
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].id == bookmark && !m_rows[i].deleted && m_posOfRow[i] >= 0) {
            setPosition(m_posOfRow[i]);
            return {};
        }
    }
    return Status::error(ErrorCode::NoCurrentRow, errnum::BadArgument, u"Segnalibro non valido."_s);
}

Status Recordset::find(const Filter& criteria) {
    Status st = checkOpenAndStored();
    if (!st.ok())
        return st;
    const detail::Criteria c = detail::Criteria::compile(
        criteria, [this](QStringView n) { return fieldIndex(n); }, &st);
    if (!st.ok())
        return st;
    if (m_view.empty())
        return {};
    // The search starts at the current row itself, or at the first row when at BOF, and moves
    // forward only.
    int p = std::max(m_pos, 0);
    for (; p < int(m_view.size()); ++p) {
        const Row& r = m_rows[size_t(m_view[size_t(p)])];
        if (c.matches([&](int f) { return r.values.value(f, m_texts); })) {
            setPosition(p);
            return {};
        }
    }
    // With no match the recordset is left at EOF, as a failed search.
    setPosition(int(m_view.size()));
    return {};
}

Status Recordset::addNew() {
    Status st = checkOpenAndStored();
    if (!st.ok())
        return st;
    if (!m_base)
        return notUpdatable();
    // The old position is kept so that cancelUpdate() can return to it.
    m_posBeforeAdd = m_pos;
    m_dirty.assign(m_fields.size(), false);
    // Defaults are worked out once for each field layout; load() clears them when the fields may
    // have changed.
    if (m_defaults.size() != m_fields.size()) {
        m_defaults.assign(m_fields.size(), Value());
        for (size_t i = 0; i < m_fields.size(); ++i) {
            const int bc = m_fields[i].baseColumn;
            if (bc >= 0)
                m_defaults[i] = defaultValue(m_base->columns[size_t(bc)].defaultSql);
        }
    }
    m_buffer = m_defaults;
    m_edit = EditMode::Add;
    return {};
}

void Recordset::cancelUpdate() {
    // Cancelling an add goes back to the position it started from.
    if (m_edit == EditMode::Add)
        m_pos = m_posBeforeAdd;
    m_edit = EditMode::None;
    m_buffer.clear();
    m_dirty.clear();
}

Status Recordset::update() {
    Status st = checkOpen();
    if (!st.ok())
        return st;
    if (m_edit == EditMode::None)
        return {};
    // The new row is added to the end of the view whatever the filter or sort, until the view is
    // next rebuilt.
    if (m_edit == EditMode::Add) {
        st = insertRow();
        if (!st.ok())
            return st;
        Row r;
        r.values = detail::PackedRow(m_buffer);
        r.id = m_nextId++;
        m_rows.push_back(std::move(r));
        m_view.push_back(int(m_rows.size()) - 1);
        m_posOfRow.push_back(int(m_view.size()) - 1);
        m_edit = EditMode::None;
        m_buffer.clear();
        m_dirty.clear();
        notify(Change::RowAdded, int(m_view.size()) - 1);
        setPosition(int(m_view.size()) - 1);
        return {};
    }
    st = updateRow();
    if (!st.ok())
        return st;
    // The edited row is packed again from the buffer, which rereadRow() may have refreshed from a
    // view.
    m_rows[size_t(m_view[size_t(m_pos)])].values = detail::PackedRow(m_buffer);
    m_edit = EditMode::None;
    m_buffer.clear();
    m_dirty.clear();
    notify(Change::RowChanged, m_pos);
    return {};
}

Status Recordset::insertRow() {
    // Rows added one after another write the same columns: the statement is built once.
    if (m_insertSql.isEmpty() || m_insertDirty != m_dirty) {
        QString cols;
        QString marks;
        m_insertFields.clear();
        std::vector<bool> used(m_base->columns.size(), false);
        for (size_t i = 0; i < m_fields.size(); ++i) {
            const int bc = m_fields[i].baseColumn;
            // Only fields that were set are written, each base column once, so the database fills
            // the rest with its own defaults.
            if (!m_dirty[i] || bc < 0 || used[size_t(bc)])
                continue;
            used[size_t(bc)] = true;
            if (!m_insertFields.empty()) {
                cols += u", "_s;
                marks += u", "_s;
            }
            cols += quoteName(m_base->columns[size_t(bc)].name);
            marks += u'?';
            m_insertFields.push_back(int(i));
        }
        m_insertSql = m_insertFields.empty()
                          ? u"INSERT INTO %1 DEFAULT VALUES"_s.arg(quoteName(m_baseTable))
                          : u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(quoteName(m_baseTable), cols, marks);
        m_insertDirty = m_dirty;
    }
    Status st;
    std::shared_ptr<QSqlQuery> q = m_conn->prepared(m_insertSql, &st);
    if (!q)
        return st;
    QVariant rowId;
    if (sqlite3_stmt* stmt = detail::sqliteStatement(*q)) {
        qint64 id = 0;
        // The buffer values are bound in m_insertFields order, the same order as the columns in
        // the statement.
        st = detail::runInsert(stmt, m_buffer, m_insertFields, &id);
        if (!st.ok())
            return st;
        if (id != 0)
            rowId = id;
    } else {
        for (size_t k = 0; k < m_insertFields.size(); ++k)
            q->bindValue(int(k), m_buffer[size_t(m_insertFields[k])].toSql());
        if (!q->exec()) {
            st = Connection::statusFromError(q->lastError());
            q->finish();
            return st;
        }
        rowId = q->lastInsertId();
        q->finish();
    }
    changedInTransaction();
    // Rowid-alias columns left Null take the id the insert produced, so the new row can be located
    // by its key.
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const int bc = m_fields[i].baseColumn;
        if (bc >= 0 && m_base->columns[size_t(bc)].rowIdAlias && m_buffer[i].isNull() && rowId.isValid())
            m_buffer[i] = Value(rowId.toLongLong());
    }
    // The row is stored: a failed re-read only leaves the values as written.
    if (m_isView)
        (void)rereadRow(m_buffer);
    return {};
}

// Builds a condition that locates a row by its values as read. Null values use IS NULL, key values
// use "=", and other values use IS, which also matches Null. Each base column appears once. When
// no term can be made, the result is empty and *status says the row is not updatable.
QString Recordset::whereClause(const std::vector<Value>& original, const std::vector<int>& changed,
                               bool keyOnly, QList<Value>& params, Status* status) const {
    QStringList terms;
    std::vector<bool> used(m_base->columns.size(), false);
    const auto add = [&](int field, bool nullSafe) {
        const int bc = m_fields[size_t(field)].baseColumn;
        if (bc < 0 || used[size_t(bc)])
            return;
        used[size_t(bc)] = true;
        const QString col = quoteName(m_base->columns[size_t(bc)].name);
        const Value& v = original[size_t(field)];
        if (v.isNull()) {
            terms << col + u" IS NULL"_s;
        } else {
            terms << col + (nullSafe ? u" IS ?"_s : u" = ?"_s);
            params << v;
        }
    };
    // Without a key, every mapped column of the row must match, so a row with a duplicate
    // elsewhere matches both rows.
    if (m_keyFields.empty()) {
        // No key: the row is the one holding every value read.
        for (size_t i = 0; i < m_fields.size(); ++i)
            add(int(i), true);
    } else {
        for (int f : m_keyFields)
            add(f, false);
        if (!keyOnly)
            for (int f : changed)
                add(f, true);
    }
    if (terms.isEmpty()) {
        *status = notUpdatable();
        return {};
    }
    return terms.join(u" AND "_s);
}

Status Recordset::updateRow() {
    // The row is read before the buffer is applied, so the WHERE clause compares against what was
    // read.
    const std::vector<Value> original = m_rows[size_t(m_view[size_t(m_pos)])].values.values(m_texts);
    std::vector<int> changed;
    std::vector<bool> used(m_base->columns.size(), false);
    QString set;
    QList<Value> params;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const int bc = m_fields[i].baseColumn;
        if (!m_dirty[i] || bc < 0 || used[size_t(bc)])
            continue;
        used[size_t(bc)] = true;
        changed.push_back(int(i));
        if (!params.isEmpty())
            set += u", "_s;
        set += quoteName(m_base->columns[size_t(bc)].name) + u" = ?"_s;
        params << m_buffer[i];
    }
    // An edit that changed nothing writes nothing.
    if (changed.empty())
        return {};
    Status st;
    // The SET values are already in params, so the WHERE parameters follow them in the same order
    // as their placeholders.
    QString where = whereClause(original, changed, true, params, &st);
    if (!st.ok())
        return st;
    // The row is located by its key; the columns written must still hold what was read, so a
    // save never overwrites what another program wrote meanwhile. KeyOnly also lets through a
    // column that already holds the new value: writing it again loses nothing of what the other
    // program stored, and a form save writes what its user typed, not a sum over the old value.
    // A write computed from the value read (a counter) is not safe this way: two workstations
    // adding one from the same reading both pass and one increment is lost; such writes must
    // compute in their UPDATE statement instead.
    if (!m_keyFields.empty()) {
        for (int f : changed) {
            const int bc = m_fields[size_t(f)].baseColumn;
            const QString col = quoteName(m_base->columns[size_t(bc)].name);
            where += u" AND ("_s + col + u" IS ?"_s;
            params << original[size_t(f)];
            if (m_criteria == UpdateCriteria::KeyOnly) {
                where += u" OR "_s + col + u" IS ?"_s;
                params << m_buffer[size_t(f)];
            }
            where += u')';
        }
    }
    const QString sql = u"UPDATE %1 SET %2 WHERE %3"_s.arg(quoteName(m_baseTable), set, where);
    qint64 affected = 0;
    st = m_conn->execute(sql, params, &affected);
    if (!st.ok())
        return st;
    // Nothing updated with a key: counting the rows by key alone tells a changed row (it still
    // exists) from a deleted one. Without a key, the row is reported as not found.
    if (affected == 0) {
        if (!m_keyFields.empty()) {
            QList<Value> kp;
            const QString keyWhere = whereClause(original, {}, true, kp, &st);
            Status exists;
            const qint64 n =
                m_conn
                    ->scalar(u"SELECT COUNT(*) FROM %1 WHERE %2"_s.arg(quoteName(m_baseTable), keyWhere), kp,
                             &exists)
                    .toInt();
            if (exists.ok() && n > 0)
                return Status::error(
                    ErrorCode::RowChangedElsewhere, errnum::RowDeletedElsewhere,
                    u"Impossibile aggiornare la riga: è stata modificata da un'altra postazione dopo "
                    u"la lettura. Rileggere i dati e ripetere le modifiche."_s);
        }
        return Status::error(
            ErrorCode::RowDeletedElsewhere, errnum::RowDeletedElsewhere,
            u"Impossibile trovare la riga per l'aggiornamento. Alcuni valori potrebbero essere "
            u"stati modificati dall'ultima lettura."_s);
    }
    changedInTransaction();
    // The row is stored: a failed re-read only leaves the values as written.
    if (m_isView)
        (void)rereadRow(m_buffer);
    return {};
}

Status Recordset::rereadRow(std::vector<Value>& values) {
    // Rereading needs a key and a named object; for a statement there is no object to select from.
    if (m_keyFields.empty() || m_object.isEmpty() || looksLikeStatement(m_source))
        return {};
    QStringList terms;
    QList<Value> params;
    for (int f : m_keyFields) {
        const Value& v = values[size_t(f)];
        if (v.isNull()) {
            terms << quoteName(m_fields[size_t(f)].name) + u" IS NULL"_s;
        } else {
            terms << quoteName(m_fields[size_t(f)].name) + u" = ?"_s;
            params << v;
        }
    }
    // The view itself is read by key, so columns the view computes show what the database now
    // holds.
    const QString sql = u"SELECT * FROM %1 WHERE %2"_s.arg(quoteName(m_object), terms.join(u" AND "_s));
    Status st;
    std::shared_ptr<QSqlQuery> q = runPrepared(*m_conn, sql, params, &st);
    if (!q)
        return st;
    // Values are replaced only when a row came back with the same number of columns; otherwise
    // they stay as written.
    if (q->next() && q->record().count() == int(values.size()))
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = fromDb(int(i), q->value(int(i)));
    q->finish();
    return {};
}

Status Recordset::remove() {
    Status st = checkOpen();
    if (!st.ok())
        return st;
    // Any edit or add is dropped before deleting.
    if (m_edit != EditMode::None)
        cancelUpdate();
    const Row* row = currentRow();
    if (!row)
        return noCurrentRow();
    if (!m_base)
        return notUpdatable();
    QList<Value> params;
    // The row is located by key only, or by all its values when there is no key.
    const QString where = whereClause(row->values.values(m_texts), {}, true, params, &st);
    if (!st.ok())
        return st;
    qint64 affected = 0;
    st = m_conn->execute(u"DELETE FROM %1 WHERE %2"_s.arg(quoteName(m_baseTable), where), params, &affected);
    if (!st.ok())
        return st;
    changedInTransaction();
    if (affected == 0)
        return Status::error(
            ErrorCode::RowDeletedElsewhere, errnum::RowDeletedElsewhere,
            u"Impossibile trovare la riga da eliminare: è stata eliminata da un altro utente."_s);
    // The row is marked deleted rather than erased, so indices in m_view and row ids stay valid;
    // m_pos now points at the row that followed.
    const int rowIndex = m_view[size_t(m_pos)];
    m_rows[size_t(rowIndex)].deleted = true;
    m_view.erase(m_view.begin() + m_pos);
    rebuildPositions();
    m_onDeleted = true;
    notify(Change::RowRemoved, m_pos);
    return {};
}

Status Recordset::removeWhere(const Filter& filter, qint64* removed) {
    if (removed)
        *removed = 0;
    Status st = checkOpenAndStored();
    if (!st.ok())
        return st;
    if (!m_base)
        return notUpdatable();
    // An empty filter is refused rather than deleting every row of the table.
    if (filter.isEmpty())
        return Status::error(ErrorCode::Sql, errnum::BadArgument, u"Criterio di eliminazione mancante."_s);
    const auto resolve = [this](QStringView name) { return fieldIndex(name); };
    const detail::Criteria c = detail::Criteria::compile(filter, resolve, &st);
    if (!st.ok())
        return st;
    bool writable = true;
    QList<Value> params;
    // The criteria use the recordset's field names but the DELETE runs on the base table, so each
    // field is translated to its base column.
    const QString cond = c.toSql(
        [&](int f) {
            const int bc = m_fields[size_t(f)].baseColumn;
            if (bc < 0) {
                writable = false;
                return u"NULL"_s;
            }
            return quoteName(m_base->columns[size_t(bc)].name);
        },
        params);
    if (!writable)
        return Status::error(ErrorCode::BadValue, errnum::BadArgument,
                             u"Il criterio usa un campo che non appartiene alla tabella."_s);
    qint64 affected = 0;
    st = m_conn->execute(u"DELETE FROM %1 WHERE %2"_s.arg(quoteName(m_baseTable), cond), params, &affected);
    if (!st.ok())
        return st;
    if (removed)
        *removed = affected;
    changedInTransaction();
    // The rows shown follow the database.
    for (Row& r : m_rows)
        if (!r.deleted && c.matches([&](int f) { return r.values.value(f, m_texts); }))
            r.deleted = true;
    // The view is rebuilt and the position returns to the first row.
    return applyFilterAndSort(false);
}

} // namespace db
