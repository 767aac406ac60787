/*
 * Describes the program's database as declared tables and views, built once and kept for the
 * program's life, and turns each declaration into SQLite statements. Those same statements serve
 * three paths: createSchema runs them in one transaction, schemaFingerprint hashes their text into
 * a number stored as user_version, and createTempWorkTables repeats the work tables in a
 * connection's temp schema. schemaDifferences and checkDatabaseFile compare an existing file with
 * the declarations and grade it as unreadable, of another schema, or damaged. createEmptyDatabase
 * builds a new file under a temporary name and renames it only when the schema was written whole.
 */
#include "data/Schema.h"

#include "data/SchemaBuild.h"
#include "platform/db/Connection.h"
#include "platform/files/ScritturaSicura.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace data::schema {

using namespace Qt::StringLiterals;

namespace {

// Doubles each embedded double quote, so a name such as a"b becomes "a""b" and cannot close the
// identifier early.
QString quoted(const QString& name) {
    return u'"' + QString(name).replace(u'"', u"\"\""_s) + u'"';
}

QString quotedList(const QStringList& names) {
    QStringList q;
    for (const QString& n : names)
        q << quoted(n);
    return q.join(u", "_s);
}

// Table, column and view names are matched without regard to case everywhere in this file.
bool sameName(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The check that makes the database refuse a value of the wrong type or too long, as the
// original database did; the loaders rely on that refusal.
QString checkExpression(const Column& c) {
    // Returns the bare test; columnDefinition wraps it with IS NULL OR, so a Null always passes
    // and only NOT NULL refuses it.
    const QString n = quoted(c.name);
    switch (c.type) {
    // A boolean may hold only -1 or 0, the same range that minimum() and maximum() give for it.
    case ColType::Boolean:
        return n + u" IN (-1, 0)"_s;
    case ColType::TinyInt:
    case ColType::SmallInt:
    case ColType::Integer:
        // typeof refuses a real such as 1.5 that BETWEEN alone would let through; for a SmallInt
        // column x this reads typeof("x") = 'integer' AND "x" BETWEEN -32768 AND 32767.
        return u"typeof(%1) = 'integer' AND %1 BETWEEN %2 AND %3"_s.arg(n).arg(c.minimum()).arg(c.maximum());
    case ColType::Double:
        return u"typeof(%1) IN ('integer', 'real')"_s.arg(n);
    case ColType::VarChar:
        // length counts characters, not bytes, so a VARCHAR(50) takes 50 characters of any kind.
        return u"typeof(%1) = 'text' AND length(%1) <= %2"_s.arg(n).arg(c.width);
    case ColType::DateText:
        // A value passes only if rebuilding it from its Julian day gives back the same text, which
        // holds just for the engine's canonical YYYY-MM-DD form. IS rather than = matters: for a
        // non-date, date() yields Null, = would make the check Null, and a Null check passes.
        return u"date(julianday(%1)) IS %1"_s.arg(n);
    case ColType::DateTime:
        // A DateTime takes either the full YYYY-MM-DD HH:MM:SS form or a bare date.
        return u"datetime(julianday(%1)) IS %1 OR date(julianday(%1)) IS %1"_s.arg(n);
    // Memo and Blob get no check: the empty text makes columnDefinition add no constraint.
    case ColType::Memo:
    case ColType::Blob:
        break;
    }
    return {};
}

// inKey forces NOT NULL on a key column even where the declaration allows Null.
QString columnDefinition(const Table& t, const Column& c, bool inKey) {
    QString d = quoted(c.name) + u' ' + c.sqlType();
    if (c.notNull || inKey)
        d += u" NOT NULL"_s;
    if (!c.defaultSql.isEmpty())
        d += u" DEFAULT "_s + c.defaultSql;
    // The original database compared and sorted text without regard to case.
    if (c.isText())
        d += u" COLLATE NOCASE"_s;
    // The constraint is named "Table.Column", so the engine's error text for a refused write names
    // the column.
    const QString check = checkExpression(c);
    if (!check.isEmpty())
        d += u" CONSTRAINT "_s + quoted(t.name + u'.' + c.name) + u" CHECK ("_s + quoted(c.name) +
             u" IS NULL OR ("_s + check + u"))"_s;
    return d;
}

// The failing statement is appended to the engine's text, so the message shows which one broke.
Result exec(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql))
        return Result::failure(q.lastError().text() + u"\n"_s + sql);
    return {};
}

} // namespace

// These bounds feed checkExpression; any type without an integer range gives 0 here and in
// maximum().
qint64 Column::minimum() const {
    switch (type) {
    case ColType::Boolean:
        return -1;
    case ColType::TinyInt:
        return 0;
    case ColType::SmallInt:
        return -32768;
    case ColType::Integer:
        return -2147483647LL - 1;
    default:
        return 0;
    }
}

qint64 Column::maximum() const {
    switch (type) {
    case ColType::Boolean:
        return 0;
    case ColType::TinyInt:
        return 255;
    case ColType::SmallInt:
        return 32767;
    case ColType::Integer:
        return 2147483647LL;
    default:
        return 0;
    }
}

// SQLite takes a column's affinity from the declared name's text: DATETEXT contains TEXT and so
// gets text affinity, while DATETIME and BOOLEAN get numeric affinity.
QString Column::sqlType() const {
    switch (type) {
    case ColType::Boolean:
        return QStringLiteral("BOOLEAN");
    case ColType::TinyInt:
        return QStringLiteral("TINYINT");
    case ColType::SmallInt:
        return QStringLiteral("SMALLINT");
    case ColType::Integer:
        return QStringLiteral("INTEGER");
    case ColType::Double:
        return QStringLiteral("DOUBLE");
    case ColType::VarChar:
        return u"VARCHAR(%1)"_s.arg(width);
    case ColType::Memo:
        return QStringLiteral("TEXT");
    case ColType::DateText:
        return QStringLiteral("DATETEXT");
    case ColType::DateTime:
        return QStringLiteral("DATETIME");
    case ColType::Blob:
        return QStringLiteral("BLOB");
    }
    return {};
}

// Linear search over the columns; returns -1 when none matches.
int Table::columnIndex(QStringView name) const {
    for (int i = 0; i < columns.size(); ++i)
        if (sameName(columns[i].name, name))
            return i;
    return -1;
}

const Column* Table::column(QStringView name) const {
    const int i = columnIndex(name);
    return i < 0 ? nullptr : &columns[i];
}

QStringList Table::columnNames() const {
    QStringList out;
    for (const Column& c : columns)
        out << c.name;
    return out;
}

// Gives the base table's column that a view column writes to: an explicit alias first, then a base
// column of the same name. A view that is not writable, an unknown base table or no match give the
// empty text.
QString View::baseColumn(QStringView viewColumn) const {
    if (!writable())
        return {};
    for (const auto& [alias, column] : aliases)
        if (sameName(alias, viewColumn))
            return column;
    const Table* base = findTable(baseTable);
    if (!base)
        return {};
    const Column* c = base->column(viewColumn);
    return c ? c->name : QString();
}

// Built on first call and shared afterwards; in C++11 and later the initialisation of a
// function-local static runs once, even across threads.
const QList<Table>& tables() {
    static const QList<Table> all = build::declareTables();
    return all;
}

const QList<View>& views() {
    static const QList<View> all = build::declareViews();
    return all;
}

// The pointer points into the static list, so it stays valid for the program's life; nullptr when
// no table matches.
const Table* findTable(QStringView name) {
    for (const Table& t : tables())
        if (sameName(t.name, name))
            return &t;
    return nullptr;
}

const View* findView(QStringView name) {
    for (const View& v : views())
        if (sameName(v.name, name))
            return &v;
    return nullptr;
}

// With temp set, the table and its indexes go into the connection's temp schema.
QStringList tableStatements(const Table& t, bool temp) {
    QStringList defs;
    // A lone INTEGER key would become the row id and number a missing key by itself: declare it INT.
    const bool loneIntegerKey = t.primaryKey.size() == 1 && t.column(t.primaryKey.first()) &&
                                t.column(t.primaryKey.first())->type == ColType::Integer;
    for (const Column& c : t.columns) {
        const bool inKey = t.primaryKey.contains(c.name, Qt::CaseInsensitive);
        QString d = columnDefinition(t, c, inKey);
        // Only the type word changes, e.g. "Id" INTEGER NOT NULL becomes "Id" INT NOT NULL, which
        // the engine does not take as the row id.
        if (loneIntegerKey && inKey)
            d.replace(quoted(c.name) + u" INTEGER"_s, quoted(c.name) + u" INT"_s);
        defs << d;
    }
    if (!t.primaryKey.isEmpty())
        defs << u"PRIMARY KEY ("_s + quotedList(t.primaryKey) + u')';
    for (const QStringList& u : t.uniqueKeys)
        defs << u"UNIQUE ("_s + quotedList(u) + u')';

    const QString prefix = temp ? u"temp."_s : QString();
    QStringList out;
    out << u"CREATE %1TABLE %2 (\n  %3\n)"_s.arg(temp ? u"TEMP "_s : QString(), quoted(t.name),
                                                 defs.join(u",\n  "_s));
    // Indexes are named per table from 1 in declaration order ("T_ix1", "T_ix2"), so reordering
    // the declared indexes renames them.
    int n = 0;
    for (const QStringList& ix : t.indexes)
        out << u"CREATE INDEX %1%2 ON %3 (%4)"_s.arg(prefix, quoted(t.name + u"_ix"_s + QString::number(++n)),
                                                     quoted(t.name), quotedList(ix));
    return out;
}

QString viewStatement(const View& v) {
    return u"CREATE VIEW %1 AS\n%2"_s.arg(quoted(v.name), v.select);
}

// Computed once over every table and view statement in order, so any change in a declaration
// changes it. The first four bytes of the SHA-1 are read big-endian and the top bit is cleared to
// keep the int non-negative: leading bytes 0x80 0x01 0x02 0x03 give 0x00010203, i.e. 66051.
int schemaFingerprint() {
    static const int fingerprint = [] {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        for (const Table& t : tables())
            for (const QString& sql : tableStatements(t))
                hash.addData(sql.toUtf8());
        for (const View& v : views())
            hash.addData(viewStatement(v).toUtf8());
        const QByteArray h = hash.result();
        const quint32 n = quint32(quint8(h[0])) << 24 | quint32(quint8(h[1])) << 16 |
                          quint32(quint8(h[2])) << 8 | quint32(quint8(h[3]));
        return int(n & 0x7fffffff);
    }();
    return fingerprint;
}

// Creates every table, work tables included, then every view and the fingerprint; a failure at any
// step returns before the commit.
Result createSchema(db::Connection& conn) {
    if (!conn.isOpen())
        return Result::failure(QStringLiteral("database not open"));
    db::Transaction transaction(conn);
    if (!transaction.isActive())
        return Result::failure(transaction.status().text);
    QSqlDatabase handle = conn.database();
    for (const Table& t : tables())
        for (const QString& sql : tableStatements(t))
            if (Result r = exec(handle, sql); !r)
                return r;
    for (const View& v : views())
        if (Result r = exec(handle, viewStatement(v)); !r)
            return r;
    if (Result r = exec(handle, u"PRAGMA user_version = %1"_s.arg(schemaFingerprint())); !r)
        return r;
    if (const db::Status st = transaction.commit(); !st.ok())
        return Result::failure(st.text);
    return {};
}

// Compares only names: table columns, tables and views, not column types or view definitions. Work
// tables are skipped, as they live in each connection's temp schema. If the list query fails,
// every table is reported missing.
QStringList schemaDifferences(QSqlDatabase& db) {
    QStringList out;
    QSqlQuery q(db);
    QSet<QString> tablesFound;
    QSet<QString> viewsFound;
    if (q.exec(u"SELECT type, name FROM sqlite_master WHERE type IN ('table', 'view')"_s))
        while (q.next())
            (q.value(0).toString() == u"view" ? viewsFound : tablesFound)
                .insert(q.value(1).toString().toLower());
    for (const Table& t : tables()) {
        if (t.workTable)
            continue;
        if (!tablesFound.contains(t.name.toLower())) {
            out << u"manca la tabella "_s + t.name;
            continue;
        }
        QStringList found;
        if (q.exec(u"PRAGMA table_info("_s + quoted(t.name) + u')'))
            while (q.next())
                found << q.value(1).toString();
        QStringList missing;
        for (const Column& c : t.columns)
            if (!found.contains(c.name, Qt::CaseInsensitive))
                missing << c.name;
        QStringList extra;
        for (const QString& c : std::as_const(found))
            if (!t.column(c))
                extra << c;
        // A table T lacking columns Foo and Bar gives "tabella T: mancano le colonne Foo, Bar".
        if (!missing.isEmpty())
            out << u"tabella %1: %2 %3"_s.arg(
                t.name, missing.size() == 1 ? u"manca la colonna"_s : u"mancano le colonne"_s,
                missing.join(u", "_s));
        if (!extra.isEmpty())
            out << u"tabella %1: %2 %3"_s.arg(
                t.name, extra.size() == 1 ? u"colonna non prevista"_s : u"colonne non previste"_s,
                extra.join(u", "_s));
    }
    for (const View& v : views())
        if (!viewsFound.contains(v.name.toLower()))
            out << u"manca la vista "_s + v.name;
    return out;
}

// Tests run from cheapest to dearest and stop at the first failure; a file that passes them all
// keeps check's default value.
FileCheck checkDatabaseFile(const QString& path) {
    const QString name = u"verifica_"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    FileCheck check;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(path);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        QSqlQuery q(db);
        if (!QFileInfo(path).isFile()) {
            check = {FileState::Unreadable, {}, u"unable to open database file"_s};
        } else if (!db.open()) {
            check = {FileState::Unreadable, {}, db.lastError().text()};
        } else if (q = QSqlQuery(db); !q.exec(u"SELECT COUNT(*) FROM sqlite_master"_s)) {
            check = {FileState::Unreadable, {}, q.lastError().text()};
        } else if (QStringList d = schemaDifferences(db); !d.isEmpty()) {
            check = {FileState::OtherSchema, std::move(d), {}};
        } else if (!q.exec(u"PRAGMA integrity_check"_s) || !q.next() || q.value(0).toString() != u"ok") {
            // A damaged file may still list its tables: every page is checked.
            check = {FileState::Damaged,
                     {},
                     q.lastError().isValid() ? q.lastError().text() : q.value(0).toString()};
        }
        // The query and the handle are released before removeDatabase, since Qt warns about
        // removing a connection still in use.
        q = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return check;
}

// Lists at most `most` lines joined by CRLF: with 12 differences and most 10, ten lines follow and
// then "- e altre 2 differenze".
QString listDifferences(const QStringList& differences, int most) {
    QStringList lines;
    for (qsizetype i = 0; i < differences.size() && i < most; ++i)
        lines << u"- "_s + differences[i];
    if (differences.size() > most)
        lines << u"- e altre %1 differenze"_s.arg(differences.size() - most);
    return lines.join(u"\r\n"_s);
}

// Drops and recreates each work table in the temp schema, so the calling connection starts with
// empty work tables of the current declaration.
Result createTempWorkTables(QSqlDatabase& db) {
    for (const Table& t : tables()) {
        if (!t.workTable)
            continue;
        if (Result r = exec(db, u"DROP TABLE IF EXISTS temp."_s + quoted(t.name)); !r)
            return r;
        for (const QString& sql : tableStatements(t, true))
            if (Result r = exec(db, sql); !r)
                return r;
    }
    return {};
}

// Refuses a path that already exists, so an existing database is never overwritten.
Result createEmptyDatabase(const QString& path) {
    if (QFileInfo::exists(path))
        return Result::failure(u"the file already exists: "_s + path);
    // Build under a temporary name, so that a failure never leaves a half-made database behind.
    const QString work = path + u".new"_s;
    // A leftover file of the working name is removed before the new empty one is created.
    QFile::remove(work);
    Result result;
    {
        QFile empty(work);
        if (!empty.open(QIODevice::WriteOnly))
            return Result::failure(u"cannot write "_s + work);
    }
    {
        db::Connection conn;
        if (const db::Status st = conn.open(work, db::Connection::Mode::Exclusive); !st.ok())
            result = Result::failure(st.text);
        else
            result = createSchema(conn);
        conn.close();
    }
    QFile::remove(work + u"-lock"_s); // the companion lock file of the connection
    // Renames only after the schema was written; on any failure the working file is removed and
    // path stays absent.
    if (result && !QFile::rename(work, path))
        result = Result::failure(u"cannot write "_s + path);
    if (!result)
        QFile::remove(work);
    else // the new name must survive a power loss
        files::sincronizzaCartella(QFileInfo(path).absolutePath());
    return result;
}

} // namespace data::schema
