#include "platform/db/Connection.h"

#include "platform/db/Recordset.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <limits>

#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

namespace db {

using namespace Qt::StringLiterals;

namespace {

QAtomicInt s_connectionCounter;

// Set before SQLite starts, so before main: the program keeps no count of SQLite's memory, which
// costs a lock on every allocation of the engine, and a connection is only ever used by the thread
// that opened it, as the Qt driver requires, so it needs no lock of its own either. Once SQLite
// has started these calls are refused and nothing changes.
const bool s_sqliteConfigured = [] {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    sqlite3_config(SQLITE_CONFIG_MULTITHREAD);
    return true;
}();

} // namespace

// Each double quote inside the name is doubled before the name is wrapped, so a"b becomes "a""b".
QString quoteName(const QString& name) {
    return u'"' + QString(name).replace(u'"', u"\"\""_s) + u'"';
}

int TableInfo::indexOf(QStringView column) const {
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

ColumnInfo describeColumn(const QString& name, const QString& declaredType) {
    ColumnInfo c;
    c.name = name;
    c.declaredType = declaredType;
    // The type is trimmed and upper-cased, so matching ignores case, and the regex then splits off
    // a width. Example: varchar(50) gives base VARCHAR and width 50, so Text of width 50;
    // NUMERIC(10,2) gives base NUMERIC and width 10, which Double ignores. A base in none of the
    // lists, such as BLOB, stays Other.
    const QString t = declaredType.trimmed().toUpper();
    static const QRegularExpression widthRx(u"^\\s*([A-Z ]+?)\\s*\\(\\s*(\\d+)\\s*(?:,\\s*\\d+\\s*)?\\)"_s);
    QString base = t;
    const QRegularExpressionMatch m = widthRx.match(t);
    int width = 0;
    if (m.hasMatch()) {
        base = m.captured(1);
        width = m.captured(2).toInt();
    }
    const auto is = [&](std::initializer_list<const char16_t*> names) {
        for (const char16_t* n : names)
            if (base == QStringView(n))
                return true;
        return false;
    };
    if (is({u"BOOLEAN", u"BOOL", u"BIT", u"YESNO", u"LOGICAL"})) {
        c.kind = ColumnKind::Boolean;
        c.minimum = -1;
        c.maximum = 0;
    } else if (is({u"TINYINT", u"BYTE"})) {
        c.kind = ColumnKind::Integer;
        c.minimum = 0;
        c.maximum = 255;
    } else if (is({u"SMALLINT", u"SHORT", u"INTEGER2"})) {
        c.kind = ColumnKind::Integer;
        c.minimum = -32768;
        c.maximum = 32767;
    } else if (is({u"INTEGER", u"INT", u"LONG", u"INTEGER4", u"MEDIUMINT"})) {
        c.kind = ColumnKind::Integer;
        c.minimum = std::numeric_limits<qint32>::min();
        c.maximum = std::numeric_limits<qint32>::max();
    } else if (is({u"BIGINT", u"INT8", u"COUNTER", u"AUTOINCREMENT"})) {
        c.kind = ColumnKind::Integer;
        c.minimum = std::numeric_limits<qint64>::min();
        c.maximum = std::numeric_limits<qint64>::max();
    } else if (is({u"DOUBLE", u"REAL", u"FLOAT", u"SINGLE", u"NUMERIC", u"DECIMAL", u"CURRENCY", u"MONEY",
                   u"DOUBLE PRECISION"})) {
        c.kind = ColumnKind::Double;
    } else if (is({u"VARCHAR", u"CHAR", u"NVARCHAR", u"NCHAR", u"CHARACTER", u"VARYING CHARACTER", u"TEXT",
                   u"MEMO", u"CLOB", u"STRING", u"NTEXT"})) {
        c.kind = ColumnKind::Text;
        // TEXT, MEMO, CLOB and NTEXT never carry a limit even when a width is written: TEXT(100)
        // yields width 0.
        c.width = (base == u"TEXT" || base == u"MEMO" || base == u"CLOB" || base == u"NTEXT") ? 0 : width;
    } else if (is({u"DATETEXT", u"DATE"})) {
        c.kind = ColumnKind::Date;
    } else if (is({u"DATETIME", u"TIMESTAMP"})) {
        c.kind = ColumnKind::DateTime;
    }
    return c;
}

// fetchAndAdd returns the value before the increment, so the first Connection is named
// qd_connection_1, the next qd_connection_2.
Connection::Connection()
    : m_name(u"qd_connection_%1"_s.arg(s_connectionCounter.fetchAndAddRelaxed(1) + 1)) {}

// close() runs first, while the recordsets can still reach the connection. Each one's m_conn is
// then set to null so it cannot reach back into the destroyed object.
Connection::~Connection() {
    close();
    for (Recordset* rs : std::as_const(m_recordsets))
        rs->m_conn = nullptr;
    m_recordsets.clear();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase Connection::database() const {
    return QSqlDatabase::database(m_name, false);
}

bool Connection::isOpen() const {
    return m_open;
}

Status Connection::open(const QString& path, Mode mode, const QString& driver) {
    // Any earlier connection and its lock are released first. Path, mode and driver are stored
    // even when the open then fails, so reopen() retries the same values.
    close();
    m_path = path;
    m_mode = mode;
    m_driver = driver;
    if (driver.isEmpty() || !QSqlDatabase::isDriverAvailable(driver))
        return Status::error(ErrorCode::Sql, 3706, u"Provider \"%1\" non trovato."_s.arg(driver));
    if (path.trimmed().isEmpty() || !QFileInfo(path).isFile())
        return Status::error(ErrorCode::Sql, errnum::Generic, u"File \"%1\" non trovato."_s.arg(path));

    // The companion lock is taken before the driver touches the file, and a refusal ends open()
    // there.
    if (const Status lock = takeUseLock(); !lock.ok())
        return lock;
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, m_name);
        db.setDatabaseName(path);
        if (!db.open()) {
            const Status st = statusFromError(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            releaseUseLock();
            return st;
        }
    }
    m_open = true;
    // The generation grows with each driver open, so a Transaction begun on an earlier open will
    // not commit or roll back on this one.
    ++m_generation;
    const Status st = lockAndCheck();
    if (!st.ok()) {
        // A failed probe closes everything again, companion lock included, so a half-opened
        // connection never stays open.
        close();
        return st;
    }
    return st;
}

Status Connection::takeUseLock() {
    releaseUseLock();
    const QByteArray lockPath = QFile::encodeName(m_path + u"-lock"_s);
    m_useLock = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_useLock < 0)
        return {}; // a folder we cannot write: the database's own locks still apply
    // Exclusive asks for an exclusive flock and Shared for a shared one, never blocking. The loop
    // retries every 20 ms until m_busyTimeout has passed; with the default 5000 that is roughly
    // 250 tries before the in-use error.
    const int how = (m_mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    QElapsedTimer waited;
    waited.start();
    while (::flock(m_useLock, how) != 0) {
        // Any failure other than a held lock or an interrupted call drops the lock file, and
        // open() goes on without it.
        if (errno != EWOULDBLOCK && errno != EINTR) {
            releaseUseLock();
            return {};
        }
        if (waited.elapsed() >= m_busyTimeout) {
            releaseUseLock();
            return Status::error(
                ErrorCode::Locked, errnum::Generic,
                u"Il file \"%1\" è già in uso da parte di un altro programma."_s.arg(m_path));
        }
        QThread::msleep(20);
    }
    return {};
}

void Connection::releaseUseLock() {
    if (m_useLock < 0)
        return;
    ::flock(m_useLock, LOCK_UN);
    ::close(m_useLock);
    m_useLock = -1;
}

Status Connection::lockAndCheck() {
    // Each statement is run and its rows drained, then finish() releases it before the next one.
    // The sequence stops at the first failure.
    QSqlQuery q(database());
    const auto run = [&](const QString& sql) -> Status {
        if (!q.exec(sql))
            return statusFromError(q.lastError());
        while (q.next()) {
        }
        q.finish();
        return {};
    };
    Status st = run(u"PRAGMA busy_timeout = %1"_s.arg(m_busyTimeout));
    if (st.ok() && m_mode == Mode::Exclusive)
        st = run(u"PRAGMA locking_mode = EXCLUSIVE"_s);
    if (st.ok())
        st = run(u"PRAGMA journal_mode = DELETE"_s);
    if (st.ok() && m_mode == Mode::Exclusive) {
        // Take the lock now and keep it: in exclusive locking mode it is never released.
        st = run(u"BEGIN EXCLUSIVE"_s);
        if (st.ok())
            st = run(u"COMMIT"_s);
    }
    // Reading sqlite_master forces SQLite to read the file. A file that is not a database, or one
    // that another program has locked, therefore fails here and not at first use.
    if (st.ok())
        st = run(u"SELECT count(*) FROM sqlite_master"_s);
    // Only a Locked failure gets the file-in-use wording, and the driver's text is kept in
    // brackets.
    if (!st.ok() && st.code == ErrorCode::Locked)
        st.text = u"Il file \"%1\" è già in uso da parte di un altro programma. (%2)"_s.arg(m_path, st.text);
    return st;
}

Status Connection::reopen() {
    if (m_path.isEmpty())
        return Status::error(ErrorCode::NotOpen, u"Connessione mai aperta."_s);
    return open(m_path, m_mode, m_driver);
}

void Connection::close() {
    // Recordsets close before the caches are emptied, and the handle leaves scope before
    // removeDatabase, as in open(). Depth and the touched list are reset because closing ends any
    // open transaction.
    for (Recordset* rs : std::as_const(m_recordsets))
        rs->close();
    dropCaches();
    if (m_open) {
        {
            QSqlDatabase db = database();
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    m_open = false;
    m_transactionDepth = 0;
    m_touched.clear();
    releaseUseLock();
}

void Connection::dropCaches() {
    m_statements.clear();
    ++m_statementsEpoch;
    m_tables.clear();
}

void Connection::attach(Recordset* rs) {
    if (!m_recordsets.contains(rs))
        m_recordsets.append(rs);
}

void Connection::detach(Recordset* rs) {
    m_recordsets.removeAll(rs);
    // A detached recordset also leaves the touched list, so the end of a transaction never calls
    // it.
    m_touched.removeAll(rs);
}

void Connection::touched(Recordset* rs) {
    if (!m_touched.contains(rs))
        m_touched.append(rs);
}

// What the recordsets wrote is undone in the database: they read it again.
void Connection::afterRollback() {
    // The list is copied because restoreAfterRollback may detach recordsets. Each one is checked
    // against the live list, so a recordset detached in the meantime is skipped.
    const QList<Recordset*> list = m_touched;
    for (Recordset* rs : list)
        if (m_touched.contains(rs))
            rs->restoreAfterRollback();
}

// Grids hear of the changes once the outermost transaction has ended.
void Connection::afterOutermostEnd() {
    const QList<Recordset*> list = m_touched;
    m_touched.clear();
    for (Recordset* rs : list)
        rs->flushAfterCommit();
}

std::shared_ptr<QSqlQuery> Connection::prepared(const QString& sql, Status* status) {
    if (!m_open) {
        if (status)
            *status = Status::error(ErrorCode::NotOpen, u"Connessione chiusa."_s);
        return nullptr;
    }
    auto it = m_statements.constFind(sql);
    // A statement in use (a loop reading it calls in again) gets a fresh copy beside it.
    const bool inUse = it != m_statements.constEnd() && it->use_count() > 1;
    if (it != m_statements.constEnd() && !inUse)
        return *it;
    // Statements built with values in their text would grow the cache without end; dropping the
    // cache's share never frees a statement someone still holds.
    if (!inUse && m_statements.size() >= 256) {
        m_statements.clear();
        ++m_statementsEpoch;
    }
    // A statement in use is prepared anew but not cached, so the cached copy stays the single
    // shared one and is handed out again once released.
    auto q = std::make_shared<QSqlQuery>(database());
    q->setForwardOnly(true);
    if (!q->prepare(sql)) {
        if (status)
            *status = statusFromError(q->lastError());
        return nullptr;
    }
    if (!inUse)
        m_statements.insert(sql, q);
    return q;
}

Status Connection::execute(const QString& sql, const QList<Value>& params, qint64* rowsAffected) {
    Status st;
    std::shared_ptr<QSqlQuery> q = prepared(sql, &st);
    if (!q)
        return st;
    // Parameters bind by position, so their order must match the ? placeholders.
    for (int i = 0; i < params.size(); ++i)
        q->bindValue(i, params.at(i).toSql());
    if (!q->exec()) {
        st = statusFromError(q->lastError());
        // finish() runs on every path, so the cached statement drops its result and can run again.
        q->finish();
        return st;
    }
    if (rowsAffected)
        *rowsAffected = q->numRowsAffected();
    q->finish();
    return st;
}

// On a failed prepare the status comes from prepared(). A query that returns no row gives a Null
// Value with an ok status.
Value Connection::scalar(const QString& sql, const QList<Value>& params, Status* status) {
    Status st;
    Value result;
    std::shared_ptr<QSqlQuery> q = prepared(sql, &st);
    if (q) {
        for (int i = 0; i < params.size(); ++i)
            q->bindValue(i, params.at(i).toSql());
        if (!q->exec())
            st = statusFromError(q->lastError());
        else if (q->next())
            result = Value::fromVariant(q->value(0));
        q->finish();
    }
    if (status)
        *status = st;
    return result;
}

qint64 Connection::lastInsertId() const {
    // Returns 0 when the connection is closed or the query fails. The query runs outside the
    // statement cache.
    if (!m_open)
        return 0;
    QSqlQuery q(database());
    if (q.exec(u"SELECT last_insert_rowid()"_s) && q.next())
        return q.value(0).toLongLong();
    return 0;
}

const TableInfo* Connection::tableInfo(const QString& name, Status* status) {
    // Cached under the lower-cased name, so Foo and foo share one entry. Failures are never
    // cached, so the next call tries again.
    const QString keyName = name.toLower();
    auto it = m_tables.constFind(keyName);
    if (it != m_tables.constEnd())
        return it->get();
    if (!m_open) {
        if (status)
            *status = Status::error(ErrorCode::NotOpen, u"Connessione chiusa."_s);
        return nullptr;
    }
    auto info = std::make_shared<TableInfo>();
    info->name = name;
    QSqlQuery q(database());
    if (!q.exec(u"PRAGMA table_info(%1)"_s.arg(quoteName(name)))) {
        if (status)
            *status = statusFromError(q.lastError());
        return nullptr;
    }
    while (q.next()) {
        ColumnInfo c = describeColumn(q.value(1).toString(), q.value(2).toString());
        c.notNull = q.value(3).toInt() != 0;
        c.defaultSql = q.value(4).isNull() ? QString() : q.value(4).toString();
        c.pkOrder = q.value(5).toInt();
        info->columns.push_back(c);
    }
    q.finish();
    // An unknown name yields no table_info rows, which is how a missing table or query is
    // detected.
    if (info->columns.empty()) {
        if (status)
            *status = Status::error(ErrorCode::Sql, u"Tabella o query \"%1\" inesistente."_s.arg(name));
        return nullptr;
    }
    std::vector<const ColumnInfo*> pk;
    for (const ColumnInfo& c : info->columns)
        if (c.pkOrder > 0)
            pk.push_back(&c);
    std::sort(pk.begin(), pk.end(), [](auto a, auto b) { return a->pkOrder < b->pkOrder; });
    for (const ColumnInfo* c : pk)
        info->key << c->name;
    // Only a one-column key declared exactly INTEGER becomes the rowid alias. INT, INTEGER(10) or
    // a two-column key do not.
    if (pk.size() == 1 && pk.front()->declaredType.trimmed().compare(u"INTEGER", Qt::CaseInsensitive) == 0)
        info->columns[size_t(info->indexOf(pk.front()->name))].rowIdAlias = true;
    if (info->key.isEmpty()) {
        // A table without a primary key is located by its first unique index.
        QSqlQuery il(database());
        if (il.exec(u"PRAGMA index_list(%1)"_s.arg(quoteName(name)))) {
            QStringList uniques;
            while (il.next())
                if (il.value(2).toInt() != 0)
                    uniques << il.value(1).toString();
            il.finish();
            std::reverse(uniques.begin(), uniques.end()); // index_list lists the newest first
            if (!uniques.isEmpty()) {
                QSqlQuery ii(database());
                // index_info gives each column's position in column 0 and its name in column 2.
                // Sorting the pairs puts the key in index order.
                if (ii.exec(u"PRAGMA index_info(%1)"_s.arg(quoteName(uniques.first())))) {
                    QList<std::pair<int, QString>> cols;
                    while (ii.next())
                        cols.append({ii.value(0).toInt(), ii.value(2).toString()});
                    std::sort(cols.begin(), cols.end());
                    for (const auto& c : cols)
                        info->key << c.second;
                }
            }
        }
    }
    m_tables.insert(keyName, info);
    return info.get();
}

void Connection::registerView(const QString& view, ViewWrite write) {
    // Alias keys are lower-cased so lookups can match view columns in any case. Registering the
    // same view again replaces the earlier entry.
    QHash<QString, QString> lower;
    for (auto it = write.aliases.cbegin(); it != write.aliases.cend(); ++it)
        lower.insert(it.key().toLower(), it.value());
    write.aliases = lower;
    m_views.insert(view.toLower(), std::move(write));
}

const ViewWrite* Connection::viewWrite(QStringView view) const {
    auto it = m_views.constFind(view.toString().toLower());
    return it == m_views.constEnd() ? nullptr : &*it;
}

Status Connection::statusFromError(const QSqlError& error) {
    // The driver's own text is preferred over Qt's. The checks run in order: unique violation,
    // then bad value, then locked, otherwise a generic SQL error. Each check matches the message
    // text or the native code, and the locked check reads only the native code's low byte.
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    const int native = error.nativeErrorCode().toInt();
    const int primary = native & 0xff;
    if (text.contains(u"UNIQUE constraint failed"_s, Qt::CaseInsensitive) || native == 2067 || native == 1555)
        return Status::error(ErrorCode::DuplicateKey, errnum::DuplicateKey,
                             u"Valore duplicato in un indice, chiave primaria o relazione. (%1)"_s.arg(text));
    if (text.contains(u"CHECK constraint failed"_s, Qt::CaseInsensitive) ||
        text.contains(u"NOT NULL constraint failed"_s, Qt::CaseInsensitive) || native == 275 ||
        native == 1299 || text.contains(u"datatype mismatch"_s, Qt::CaseInsensitive))
        return Status::error(ErrorCode::BadValue, errnum::BadValue,
                             u"Valore non valido per la colonna. (%1)"_s.arg(text));
    // The wait for another workstation has run out: say so, and what to do.
    if (primary == 5 || primary == 6 || text.contains(u"database is locked"_s, Qt::CaseInsensitive))
        return Status::error(ErrorCode::Locked, errnum::Generic,
                             u"La base dati è occupata da un'altra postazione o da un altro programma e "
                             u"l'attesa è scaduta: l'operazione non è stata eseguita.\r\nRiprovare tra "
                             u"qualche istante. (%1)"_s.arg(text));
    return Status::error(ErrorCode::Sql, errnum::Generic,
                         text.isEmpty() ? u"Errore della base dati."_s : text);
}

// ---------------------------------------------------------------------------------------------

Transaction::Transaction(Connection& connection)
    : m_conn(connection) {
    // The level is the depth before this guard. The outermost guard sees 0 and begins an IMMEDIATE
    // transaction; a guard inside it sees 1 and sets savepoint qd_sp1. Depth counts only guards
    // whose statement succeeded.
    m_level = m_conn.m_transactionDepth;
    m_generation = m_conn.m_generation;
    const QString sql = m_level == 0 ? u"BEGIN IMMEDIATE"_s : u"SAVEPOINT qd_sp%1"_s.arg(m_level);
    m_status = m_conn.execute(sql);
    if (m_status.ok()) {
        m_active = true;
        ++m_conn.m_transactionDepth;
    }
}

Transaction::~Transaction() {
    if (m_active)
        rollback();
}

Status Transaction::commit() {
    // A guard whose connection was closed or reopened since it began will not commit.
    if (!m_active || m_generation != m_conn.m_generation || !m_conn.isOpen())
        return Status::error(ErrorCode::Sql, u"Nessuna transazione attiva."_s);
    const QString sql = m_level == 0 ? u"COMMIT"_s : u"RELEASE qd_sp%1"_s.arg(m_level);
    Status st = m_conn.execute(sql);
    if (st.ok()) {
        m_active = false;
        --m_conn.m_transactionDepth;
        // Only the outermost commit notifies the recordsets; releasing a savepoint leaves them
        // pending until the outer end.
        if (m_level == 0)
            m_conn.afterOutermostEnd();
    }
    return st;
}

void Transaction::rollback() {
    if (!m_active)
        return;
    // The guard is marked inactive first, so the destructor never rolls back twice. On a closed or
    // reopened connection close() has already reset the depth, so the guard returns here.
    m_active = false;
    if (!m_conn.isOpen() || m_generation != m_conn.m_generation)
        return;
    // A failed ROLLBACK leaves nothing to undo: SQLite has already ended the transaction.
    if (m_level == 0) {
        (void)m_conn.execute(u"ROLLBACK"_s);
    } else {
        (void)m_conn.execute(u"ROLLBACK TO qd_sp%1"_s.arg(m_level));
        (void)m_conn.execute(u"RELEASE qd_sp%1"_s.arg(m_level));
    }
    // Read again while still inside: the grids hear once, below.
    m_conn.afterRollback();
    // The depth drops only after the reread, and afterOutermostEnd runs only for the outermost
    // guard, as in commit().
    --m_conn.m_transactionDepth;
    if (m_level == 0)
        m_conn.afterOutermostEnd();
}

} // namespace db
