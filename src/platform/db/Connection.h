#pragma once

#include "platform/db/Status.h"
#include "platform/db/Value.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QSqlQuery;

namespace db {

class Recordset;

// How a declared column type is checked and converted before it is written.
enum class ColumnKind { Other, Boolean, Integer, Double, Text, Date, DateTime };

struct ColumnInfo {
    QString name;
    QString declaredType; // as written in the DDL ("VARCHAR(50)", "BOOLEAN", ...)
    ColumnKind kind = ColumnKind::Other;
    int width = 0;      // VARCHAR(n): n; 0 = no limit
    qint64 minimum = 0; // integer kinds
    qint64 maximum = 0;
    bool notNull = false;
    int pkOrder = 0;         // 1-based position in the primary key, 0 when not part of it
    QString defaultSql;      // the default's SQL text, empty for none
    bool rowIdAlias = false; // INTEGER PRIMARY KEY: filled by the database when left Null
};

struct TableInfo {
    QString name;
    std::vector<ColumnInfo> columns;
    QStringList key; // primary key, else the first unique index; empty when there is none

    int indexOf(QStringView column) const; // case-insensitive; -1 when absent
};

// A view that is written through its base table: the base table, its key, and the view
// columns whose names differ from the base columns.
struct ViewWrite {
    QString baseTable;
    QStringList key;                 // key columns of the base table; empty: the table's own key
    QHash<QString, QString> aliases; // lower-case view column -> base column
};

// ColumnInfo of a declared type (exposed for the tests of the type rules).
ColumnInfo describeColumn(const QString& name, const QString& declaredType);

// A table or column name quoted for SQL text.
QString quoteName(const QString& name);

// One connection to the database file. Every Connection has its own QSqlDatabase name.
// "Exclusive" takes the file's lock at once and keeps it, so no other program can open it, and
// it is refused while another program of ours has the file open; "Shared" lets other programs
// in, waiting a while on their locks. Our programs mark their use of the file with a lock on
// the companion file "<database>-lock", shared or exclusive as the connection.
class Connection final {
public:
    enum class Mode { Exclusive, Shared };

    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Milliseconds a Shared connection waits for another program's lock (default 5000).
    void setBusyTimeout(int ms) { m_busyTimeout = ms; }
    int busyTimeout() const { return m_busyTimeout; }

    // Opens an existing database file; the file is never created here.
    Status open(const QString& path, Mode mode, const QString& driver = QStringLiteral("QSQLITE"));
    // Opens again with the path, mode and driver of the last open().
    Status reopen();
    // Closes the recordsets open on the connection, then the connection.
    void close();
    bool isOpen() const;

    QString path() const { return m_path; }
    Mode mode() const { return m_mode; }
    QString driver() const { return m_driver; }
    QString connectionName() const { return m_name; }
    QSqlDatabase database() const;

    // Runs a statement with bound parameters ('?' placeholders, in order).
    Status execute(const QString& sql, const QList<Value>& params = {}, qint64* rowsAffected = nullptr);
    // The first column of the first row; Null when there is no row or on error.
    Value scalar(const QString& sql, const QList<Value>& params = {}, Status* status = nullptr);
    // The rowid of the last row inserted on this connection.
    qint64 lastInsertId() const;

    // A prepared statement, kept for reuse while the connection is open; nullptr on error. The
    // holder owns its share: a statement still held is never handed out again, nor freed.
    std::shared_ptr<QSqlQuery> prepared(const QString& sql, Status* status = nullptr);
    // Changes whenever the statement cache is emptied: a statement handed out since the same
    // count is still the cache's, and held by someone else when more than two share it.
    quint64 statementsEpoch() const { return m_statementsEpoch; }

    // Declared columns and key of a table or view (cached while the connection is open).
    const TableInfo* tableInfo(const QString& name, Status* status = nullptr);

    // Views written through their base table. Kept across close and reopen.
    void registerView(const QString& view, ViewWrite write);
    const ViewWrite* viewWrite(QStringView view) const;
    void clearViews() { m_views.clear(); }

    // Turns a driver error into a Status (duplicate key, bad value, locked, ...).
    static Status statusFromError(const class QSqlError& error);

private:
    friend class Recordset;
    friend class Transaction;
    void attach(Recordset* rs);
    void detach(Recordset* rs);
    void touched(Recordset* rs);
    void afterRollback();
    void afterOutermostEnd();
    void dropCaches();
    Status lockAndCheck();
    Status takeUseLock();
    void releaseUseLock();

    QString m_name;
    QString m_path;
    QString m_driver = QStringLiteral("QSQLITE");
    Mode m_mode = Mode::Shared;
    int m_busyTimeout = 5000;
    bool m_open = false;
    int m_useLock = -1;   // descriptor of the companion lock file
    int m_generation = 0; // counts opens, so a guard never touches a later connection
    int m_transactionDepth = 0;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_statements;
    quint64 m_statementsEpoch = 0;
    QHash<QString, std::shared_ptr<TableInfo>> m_tables; // lower-case name
    QHash<QString, ViewWrite> m_views;                   // lower-case name
    QList<Recordset*> m_recordsets;
    QList<Recordset*> m_touched; // recordsets that wrote rows in the open transaction
};

// Runs a group of statements as one unit: rolls back unless commit() ran.
// Nested guards become savepoints of the outer transaction.
class Transaction final {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    const Status& status() const { return m_status; } // how BEGIN went
    bool isActive() const { return m_active; }
    Status commit();
    void rollback();

private:
    Connection& m_conn;
    Status m_status;
    bool m_active = false;
    int m_level = 0;
    int m_generation = 0;
};

} // namespace db
