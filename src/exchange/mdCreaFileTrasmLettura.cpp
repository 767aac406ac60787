/*
 * Reads rows for the transmission writer from a prepared statement of the connection. leggi binds
 * the parameters, runs the statement and passes each row to a callback as a Riga, which turns a
 * column into a db::Value only when asked. It uses the SQLite handle when the driver exposes one,
 * and QSqlQuery otherwise. The same Riga is passed for every row and reads the current one, so a
 * callback must copy what it needs before it returns.
 */
#include "exchange/mdCreaFileTrasmInterno.h"

#include "platform/db/Connection.h"
#include "platform/db/SqliteStatement.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <sqlite3.h>

namespace exchange::trasm {

int Riga::colonne() const {
    return m_stmt ? sqlite3_column_count(m_stmt) : m_query->record().count();
}

db::Value Riga::valore(int i) const {
    if (!m_stmt)
        return db::Value::fromVariant(m_query->value(i));
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER:
        return db::Value(qint64(sqlite3_column_int64(m_stmt, i)));
    case SQLITE_FLOAT:
        return db::Value(sqlite3_column_double(m_stmt, i));
    case SQLITE_NULL:
        return {};
    case SQLITE_BLOB:
        return db::Value(QString::fromUtf8(static_cast<const char*>(sqlite3_column_blob(m_stmt, i)),
                                           sqlite3_column_bytes(m_stmt, i)));
    default:
        break;
    }
    // Plain ASCII (nearly every text) is taken as it is; any other text as the driver takes it.
    const auto* testo = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
    const int n = sqlite3_column_bytes(m_stmt, i);
    // An all-ASCII text is the same in Latin-1 and UTF-8, so the plain copy is exact. A single
    // byte of 0x80 or more sends the text to the UTF-16 form instead.
    if (testo && std::all_of(testo, testo + n, [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return db::Value(QString::fromLatin1(testo, n));
    const auto* utf16 = static_cast<const QChar*>(sqlite3_column_text16(m_stmt, i));
    return db::Value(QString(utf16, sqlite3_column_bytes16(m_stmt, i) / qsizetype(sizeof(QChar))));
}

QString Riga::nome(int i) const {
    if (!m_stmt)
        return m_query->record().fieldName(i);
    return QString(static_cast<const QChar*>(sqlite3_column_name16(m_stmt, i))).remove(u'"');
}

db::Status leggi(db::Connection& db, const QString& sql, const QList<db::Value>& params,
                 const std::function<void(const Riga&)>& perRiga) {
    db::Status st;
    const std::shared_ptr<QSqlQuery> q = db.prepared(sql, &st);
    if (!q)
        return st.ok() ? db::Status::error(db::ErrorCode::Sql, sql) : st;
    sqlite3_stmt* const stmt = db::detail::sqliteStatement(*q);
    if (!stmt) {
        // Another driver: through the query.
        for (int i = 0; i < params.size(); ++i)
            q->bindValue(i, params.at(i).toSql());
        if (!q->exec()) {
            st = db::Connection::statusFromError(q->lastError());
            q->finish();
            return st;
        }
        const Riga riga(*q);
        while (q->next())
            perRiga(riga);
        if (q->lastError().isValid())
            st = db::Connection::statusFromError(q->lastError());
        q->finish();
        return st;
    }
    // Reset first, so a statement that an earlier use left halfway through starts clean before it
    // is bound.
    sqlite3_reset(stmt);
    st = db::detail::bindAll(stmt, params);
    if (!st.ok())
        return st;
    const Riga riga(stmt);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        perRiga(riga);
    if (rc != SQLITE_DONE)
        return db::detail::stepFailed(stmt, rc);
    // The reset after the last row ends the statement's read, so nothing stays open once leggi
    // returns.
    sqlite3_reset(stmt);
    return st;
}

} // namespace exchange::trasm
