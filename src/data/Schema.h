#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

class QSqlDatabase;
namespace db {
class Connection;
}

// The one declaration of the database: every table (columns in physical order, keys) and every
// stored query (a view with plain column aliases). The DDL, the width and type checks of the data
// layer and the positional loaders all read this description.
namespace data::schema {

enum class ColType {
    Boolean,  // -1 / 0
    TinyInt,  // 0..255
    SmallInt, // 16-bit
    Integer,  // 32-bit
    Double,
    VarChar,  // text of at most `width` characters
    Memo,     // text without a width
    DateText, // 'YYYY-MM-DD'
    DateTime, // 'YYYY-MM-DD HH:MM:SS' or 'YYYY-MM-DD'
    Blob,
};

struct Column {
    QString name;
    ColType type = ColType::VarChar;
    int width = 0; // characters, VarChar only
    bool notNull = false;
    QString defaultSql; // SQL literal of the default, empty for none

    bool isText() const { return type == ColType::VarChar || type == ColType::Memo; }
    bool isInteger() const {
        return type == ColType::Boolean || type == ColType::TinyInt || type == ColType::SmallInt ||
               type == ColType::Integer;
    }
    bool isNumeric() const { return isInteger() || type == ColType::Double; }
    bool isDate() const { return type == ColType::DateText || type == ColType::DateTime; }
    // Smallest and largest value an integer column holds.
    qint64 minimum() const;
    qint64 maximum() const;
    // The declared SQL type ("VARCHAR(5)", "SMALLINT", "BOOLEAN", ...).
    QString sqlType() const;
};

struct Table {
    QString name;
    QList<Column> columns;  // physical order: loaders write "field k into column k"
    QStringList primaryKey; // empty: the table has only its row id
    QList<QStringList> uniqueKeys;
    QList<QStringList> indexes; // plain look-up indexes
    bool workTable = false;     // per-connection work copy (see createTempWorkTables)

    int columnIndex(QStringView column) const; // case-insensitive; -1 when absent
    bool isKeyColumn(QStringView column) const { return primaryKey.contains(column, Qt::CaseInsensitive); }
    const Column* column(QStringView column) const;
    QStringList columnNames() const;
};

struct View {
    QString name;
    QString select;                             // the SELECT the view is made of
    QString baseTable;                          // writable views only: the table written by key
    QStringList key;                            // key columns of the base table (same names in the view)
    QList<std::pair<QString, QString>> aliases; // view column -> base column, where the names differ

    bool writable() const { return !baseTable.isEmpty(); }
    // The base-table column behind a view column, or empty when the column is not writable
    // (it comes from a joined table). Case-insensitive.
    QString baseColumn(QStringView viewColumn) const;
};

struct Result {
    bool ok = true;
    QString error;
    explicit operator bool() const { return ok; }
    static Result failure(QString text) { return {false, std::move(text)}; }
};

const QList<Table>& tables();
const QList<View>& views();

// Case-insensitive look-ups; nullptr when there is no such object.
const Table* findTable(QStringView name);
const View* findView(QStringView name);

// The statements that make one table (CREATE TABLE and its indexes); `temp` makes a TEMP copy.
QStringList tableStatements(const Table& table, bool temp = false);
QString viewStatement(const View& view);

// A number that changes whenever the declaration changes; createSchema stores it as the file's
// user_version, so that the build can tell an empty database of an older schema.
int schemaFingerprint();

// What a database file is, measured against the declaration.
enum class FileState {
    Sound,       // every table with exactly its columns and every view, every page readable
    Unreadable,  // cannot be opened or read (missing, locked, not a database)
    OtherSchema, // tables, columns or views differ from the declaration
    Damaged,     // the structure agrees but a page is damaged
};
struct FileCheck {
    FileState state = FileState::Sound;
    QStringList differences; // OtherSchema: one line per difference, in Italian
    QString error;           // Unreadable and Damaged: the engine's text
    bool ok() const { return state == FileState::Sound; }
};
// The differences of an open database from the declaration, one line each (empty when none):
// a missing table or view, and for each table the columns missing and those not declared.
// Work tables are left out: each connection works on copies of its own.
QStringList schemaDifferences(QSqlDatabase& db);
// Opens the file read-only, compares it with the declaration, then reads every page.
FileCheck checkDatabaseFile(const QString& path);
// The differences as the user reads them: one "- " line each, the first `most` of them and then
// how many more.
QString listDifferences(const QStringList& differences, int most = 12);

// Creates every table and view in an empty database, in one transaction.
Result createSchema(db::Connection& conn);
// Writes a new database file from the schema; refuses to overwrite an existing file.
Result createEmptyDatabase(const QString& path);
// Per-connection TEMP copies of the work tables, which shadow the file's own tables, so that
// emptying a work table touches only this workstation's lines. Call after opening.
Result createTempWorkTables(QSqlDatabase& db);

} // namespace data::schema
