/*
 * Binds Value parameters straight onto SQLite statements and turns SQLite failures into Status
 * values in the driver's form. sqliteStatement digs the raw statement out of a QSqlQuery. bindAll
 * and runInsert check the parameter count and then call bindValue for each 1-based index; texts go
 * through bindText, which hands short ASCII to SQLite as UTF-8. roomFor and bindValueIn let a
 * caller size one buffer in advance and bind short texts in place without SQLite copying them.
 * Errors are built by failure, which reads the connection's latest message, so it must run before
 * another call on that connection.
 */
#include "platform/db/SqliteStatement.h"

#include "platform/db/Connection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <sqlite3.h>

namespace db::detail {

using namespace Qt::StringLiterals;

namespace {

// The message comes from the statement's connection, and the SQLite result code becomes the
// error's native code text.
Status failure(sqlite3_stmt* stmt, const QString& what, QSqlError::ErrorType type, int code) {
    const auto* msg = static_cast<const QChar*>(sqlite3_errmsg16(sqlite3_db_handle(stmt)));
    return Connection::statusFromError(QSqlError(what, QString(msg), type, QString::number(code)));
}

// Plain ASCII, the usual text, goes in as UTF-8, the form SQLite stores, instead of being
// translated from UTF-16 at every step; the stored text is the same. It goes in with its closing
// NUL, so that SQLite need not copy it a second time where a text function reads it (the length
// checks of the columns); a text holding a NUL itself goes in by its length.
Status bindText(sqlite3_stmt* stmt, int index, const QString& text) {
    int rc = SQLITE_OK;
    const qsizetype n = text.size();
    char narrow[257];
    char16_t any = 0;
    bool nul = false;
    // narrow holds up to 256 characters plus the closing NUL; a longer or null text skips the
    // scan. Each unit is truncated to a char while any collects the high bits. Example: "Milano"
    // becomes "Milano\0", bound with length -1; "a\0b" sets nul and is bound with length 3.
    if (!text.isNull() && n < qsizetype(sizeof narrow)) {
        const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
        for (qsizetype i = 0; i < n; ++i) {
            any |= p[i];
            nul |= p[i] == 0;
            narrow[i] = char(p[i]);
        }
        narrow[n] = 0;
    }
    if (text.isNull())
        rc = sqlite3_bind_null(stmt, index);
    else if (n < qsizetype(sizeof narrow) && any < 0x80)
        rc = sqlite3_bind_text(stmt, index, narrow, nul ? int(n) : -1, SQLITE_TRANSIENT);
    else
        rc = sqlite3_bind_text16(stmt, index, text.utf16(), int(n * 2), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        return failure(stmt, u"Unable to bind parameters"_s, QSqlError::StatementError, rc);
    return {};
}

} // namespace

// Returns nullptr when the query has no result, or when its handle is not typed "sqlite3_stmt*".
// Otherwise the variant's data holds the statement pointer itself.
sqlite3_stmt* sqliteStatement(const QSqlQuery& query) {
    const QSqlResult* result = query.result();
    if (!result)
        return nullptr;
    const QVariant handle = result->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt* const*>(handle.constData());
}

Status bindValue(sqlite3_stmt* stmt, int index, const Value& value) {
    int rc = SQLITE_OK;
    switch (value.type()) {
    case Value::Type::Null:
        rc = sqlite3_bind_null(stmt, index);
        break;
    case Value::Type::Bool:
        rc = sqlite3_bind_int64(stmt, index, value.toBool() ? -1 : 0);
        break;
    case Value::Type::Int:
        rc = sqlite3_bind_int64(stmt, index, value.toInt());
        break;
    case Value::Type::Double:
        rc = sqlite3_bind_double(stmt, index, value.toDouble());
        break;
    case Value::Type::Text:
        return bindText(stmt, index, value.toString());
    // An invalid date becomes a null QString through toSql, and so is bound as NULL.
    case Value::Type::Date: {
        const QString text = value.toSql().toString();
        rc = text.isNull()
                 ? sqlite3_bind_null(stmt, index)
                 : sqlite3_bind_text16(stmt, index, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
        break;
    }
    }
    if (rc != SQLITE_OK)
        return failure(stmt, u"Unable to bind parameters"_s, QSqlError::StatementError, rc);
    return {};
}

namespace {

// The same 256-character limit as bindText's buffer.
constexpr qsizetype ShortText = 256;

} // namespace

// Bytes that bindValueIn may take for this value: the text plus its closing NUL for a text of up
// to 256 characters, otherwise 0. Example: "abc" needs 4.
qsizetype roomFor(const Value& value) {
    if (!value.isText())
        return 0;
    const qsizetype n = value.toString().size();
    return n <= ShortText ? n + 1 : 0;
}

Status bindValueIn(sqlite3_stmt* stmt, int index, const Value& value, char*& room) {
    if (!value.isText())
        return bindValue(stmt, index, value);
    const QString text = value.toString();
    if (text.isNull() || text.size() > ShortText)
        return bindValue(stmt, index, value);
    const qsizetype n = text.size();
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    char16_t any = 0;
    bool nul = false;
    for (qsizetype i = 0; i < n; ++i) {
        any |= p[i];
        nul |= p[i] == 0;
        room[i] = char(p[i]);
    }
    // The scan has already written into room. Falling back does not advance room, so the next text
    // overwrites those bytes.
    if (any >= 0x80 || nul)
        return bindValue(stmt, index, value);
    room[n] = 0;
    // SQLITE_STATIC makes SQLite read room in place, which is why room must stay unchanged until
    // the step is over.
    const int rc = sqlite3_bind_text(stmt, index, room, -1, SQLITE_STATIC);
    room += n + 1;
    if (rc != SQLITE_OK)
        return failure(stmt, u"Unable to bind parameters"_s, QSqlError::StatementError, rc);
    return {};
}

Status bindAll(sqlite3_stmt* stmt, const QList<Value>& params) {
    if (sqlite3_bind_parameter_count(stmt) != params.size())
        return Connection::statusFromError(
            QSqlError(u"Parameter count mismatch"_s, QString(), QSqlError::StatementError));
    for (int i = 0; i < params.size(); ++i) {
        Status st = bindValue(stmt, i + 1, params.at(i));
        if (!st.ok())
            return st;
    }
    return {};
}

// Resets first so a previous step does not block the new bindings. fields gives, in parameter
// order, which entries of values to bind. Example: fields {2, 0} binds values[2] to ?1 and
// values[0] to ?2. SQLITE_ROW counts as success as well as SQLITE_DONE.
Status runInsert(sqlite3_stmt* stmt, const std::vector<Value>& values, const std::vector<int>& fields,
                 qint64* rowId) {
    sqlite3_reset(stmt);
    if (sqlite3_bind_parameter_count(stmt) != int(fields.size()))
        return Connection::statusFromError(
            QSqlError(u"Parameter count mismatch"_s, QString(), QSqlError::StatementError));
    for (size_t k = 0; k < fields.size(); ++k) {
        Status st = bindValue(stmt, int(k) + 1, values[size_t(fields[k])]);
        if (!st.ok())
            return st;
    }
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        return stepFailed(stmt, rc);
    *rowId = sqlite3_last_insert_rowid(sqlite3_db_handle(stmt));
    sqlite3_reset(stmt);
    return {};
}

Status stepFailed(sqlite3_stmt* stmt, int rc) {
    // The specific message of a generic error or a constraint comes with the reset.
    int code = rc;
    // For these two codes the reset returns the more specific code and sets the specific message,
    // so the reset runs before failure reads it. For other codes the message is read first and the
    // statement is reset afterwards.
    if (rc == SQLITE_ERROR || rc == SQLITE_CONSTRAINT) {
        code = sqlite3_reset(stmt);
        return failure(stmt, u"Unable to fetch row"_s, QSqlError::ConnectionError, code);
    }
    Status st = failure(stmt, u"Unable to fetch row"_s, QSqlError::ConnectionError, code);
    sqlite3_reset(stmt);
    return st;
}

} // namespace db::detail
