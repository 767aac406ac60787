#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Criteria.h"
#include "platform/db/PackedRow.h"
#include "platform/db/Status.h"
#include "platform/db/Value.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QSqlQuery;
struct sqlite3_stmt;

namespace db {

// A client-side cursor: open() reads the rows of a table, a view or a SELECT into memory;
// filter, sort, find and moves work on those rows; writes go to the base table with bound
// parameters, row by row. Filter and sort texts are properties: they stay set across close
// and open until changed.
class Recordset final {
public:
    // KeyOnly locates a row by its key alone; KeyAndRead by its key and the values read of the
    // columns being written (the default). Either way a save whose columns were changed by
    // another program since they were read is refused (RowChangedElsewhere): KeyOnly lets it
    // through only where the column already holds the value being written.
    enum class UpdateCriteria { KeyOnly, KeyAndRead };
    enum class EditMode { None, Edit, Add };
    using Bookmark = qint64;

    Recordset();
    explicit Recordset(Connection* connection, QString source = {});
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    void setConnection(Connection* connection);
    Connection* connection() const { return m_conn; }

    // A table or view name (grave accents, brackets or quotes allowed) or a SELECT with '?' marks.
    void setSource(const QString& source, const QList<Value>& params = {});
    QString source() const { return m_source; }

    Status open();
    Status open(const QString& source, const QList<Value>& params = {});
    void close();
    // Closes and removes the filter, as a window does when it leaves a shared recordset.
    void closeUnfiltered();
    bool isOpen() const { return m_open; }
    // Reads the rows again under the filter and sort in force; the first row becomes current.
    Status requery();

    // An empty filter removes it. On an open recordset the first matching row becomes current.
    // A filter that fails leaves no rows shown, and its error is returned.
    Status setFilter(const QString& filter) { return setFilter(Filter::text(filter)); }
    Status setFilter(const Filter& filter);
    QString filter() const { return m_filter.toString(); }

    // A filter applied by the database when the rows are read (open, requery): only the rows
    // that pass are read. It stays set across close and open, like the filter; closeUnfiltered()
    // removes both.
    void setSourceFilter(const Filter& filter) { m_sourceFilter = filter; }
    const Filter& sourceFilter() const { return m_sourceFilter; }
    // Counts the rows of the source passing the filter (and the source filter) in the database,
    // without opening the recordset.
    qint64 count(const Filter& filter, Status* status) const;
    // Deletes from the base table the rows passing the filter, in one statement; the rows shown
    // follow. The recordset must be open.
    Status removeWhere(const Filter& filter, qint64* removed = nullptr);
    // "Campo [ASC|DESC], ..."; yes/no columns sort true first when descending.
    Status setSort(const QString& sort);
    QString sort() const { return m_sortText; }

    void setUpdateCriteria(UpdateCriteria c) { m_criteria = c; }
    UpdateCriteria updateCriteria() const { return m_criteria; }

    int recordCount() const;
    bool bof() const;
    bool eof() const;
    // 1-based position of the current row; 0 when there is none.
    int absolutePosition() const;

    // Moves leave a pending edit only after storing it; its failure stops the move.
    Status moveFirst();
    Status moveLast();
    Status moveNext();
    Status movePrevious();
    Status move(int rows);
    // Makes the row at a 1-based position current.
    Status setAbsolutePosition(int position);

    int fieldCount() const { return int(m_fields.size()); }
    QStringList fieldNames() const;
    // Case-insensitive; dotted names follow the alias rule ("Tabella.Campo" -> "Tabella_Campo").
    int fieldIndex(QStringView name) const;
    bool hasField(QStringView name) const { return fieldIndex(name) >= 0; }
    // The declared kind of a field, and the width of a text field (0: no limit or not text).
    ColumnKind fieldKind(int field) const;
    int definedSize(int field) const;

    // Reading without a current row gives Null and NoCurrentRow in *status.
    Value value(QStringView name, Status* status = nullptr) const;
    Value value(int field, Status* status = nullptr) const;
    // Checks and converts the value for its column (width, type); starts editing the current row.
    Status setValue(QStringView name, const Value& value);
    Status setValue(int field, const Value& value);
    // The check and conversion of a value for its column that every write goes through.
    static Status convertForColumn(const ColumnInfo& col, const Value& in, Value* out);
    // The value at a 0-based position among the rows shown, without moving (for grids).
    Value valueAt(int position, int field) const;

    Bookmark bookmark() const;
    // Returns to a row; stays valid across requery for rows that keep their key.
    Status setBookmark(Bookmark bookmark);

    // Looks forward from the current row (itself included); when nothing matches the recordset
    // stands past its last row (EOF).
    Status find(const QString& criteria) { return find(Filter::text(criteria)); }
    Status find(const Filter& criteria);

    Status addNew();
    Status update();
    // Discards pending changes; after addNew the row current before it becomes current again.
    void cancelUpdate();
    // Deletes the current row from the base table.
    Status remove();
    EditMode editMode() const { return m_edit; }

    // Told after every change a grid shows: the rows as a whole (open, close, requery, filter,
    // sort), one row stored, added or removed (its 0-based position), or the current row.
    enum class Change { Reset, RowChanged, RowAdded, RowRemoved, CurrentChanged };
    using Listener = std::function<void(Change change, int position)>;
    int addListener(Listener listener);
    void removeListener(int id);

private:
    friend class Connection;

    struct Row {
        detail::PackedRow values;
        qint64 id = 0;
        bool deleted = false;
    };
    struct Field {
        QString name;
        ColumnKind kind = ColumnKind::Other;
        int baseColumn = -1; // index in the base table's columns; -1: not writable
    };

    Status load();
    Status startRead(sqlite3_stmt* stmt, const QList<Value>& params, QStringList* names,
                     std::vector<bool>* declaredBool);
    Status readRows(sqlite3_stmt* stmt);
    Status readRows(QSqlQuery& query);
    Status sourceSql(QString* sql, QList<Value>* params, const Filter& extra, bool countOnly) const;
    Value fromDb(int field, const QVariant& v) const;
    void changedInTransaction();
    void restoreAfterRollback();
    void flushAfterCommit();
    Status applyFilterAndSort(bool keepCurrent);
    void rebuildPositions();
    Value present(int field, const Value& raw) const;
    const Row* currentRow() const;
    Status ensureStored();
    Status checkOpenAndStored();
    Status changeView(bool keepCurrent);
    Status checkOpen() const;
    Status insertRow();
    Status updateRow();
    Status rereadRow(std::vector<Value>& values);
    QString whereClause(const std::vector<Value>& original, const std::vector<int>& changed, bool keyOnly,
                        QList<Value>& params, Status* status) const;
    QString rowKeyText(const detail::PackedRow& values) const;
    void sortView();
    void setPosition(int pos);
    void notify(Change change, int position = -1);

    Connection* m_conn = nullptr;
    QString m_source;
    QList<Value> m_params;
    QString m_object;    // the table or view read, when the source names one
    QString m_baseTable; // the table written, empty when read-only
    const TableInfo* m_base = nullptr;
    std::vector<int> m_keyFields; // fields holding the base key, in key order
    bool m_isView = false;

    bool m_open = false;
    std::vector<Field> m_fields;
    QHash<QString, int> m_fieldLookup; // lower-case name -> field
    detail::RowArena m_arena;          // room of the rows read; outlives them
    std::vector<Row> m_rows;           // every row read or added (deleted rows stay, unlisted)
    detail::SharedTexts m_texts;       // texts repeated down a column, read once
    std::vector<int> m_view;           // rows shown, in order
    std::vector<int> m_posOfRow;       // row -> position in m_view, -1 when hidden
    int m_pos = -1;                    // -1: BOF; m_view.size(): EOF
    bool m_onDeleted = false;          // current row was just deleted
    qint64 m_nextId = 1;
    mutable bool m_bookmarksGiven = false; // rows keep their bookmarks across requery

    Filter m_filter;
    Filter m_sourceFilter;
    QString m_sortText;
    detail::Criteria m_compiled;
    std::vector<detail::SortKey> m_sortKeys;
    UpdateCriteria m_criteria = UpdateCriteria::KeyAndRead;

    EditMode m_edit = EditMode::None;
    std::vector<Value> m_buffer;
    std::vector<bool> m_dirty;
    int m_posBeforeAdd = -1;
    std::vector<Value> m_defaults; // each field's default, for addNew
    QString m_insertSql;           // the last insert, for the columns m_insertDirty marks
    std::vector<bool> m_insertDirty;
    std::vector<int> m_insertFields; // fields bound to its marks, in order

    std::vector<std::pair<int, Listener>> m_listeners;
    bool m_changedInTx = false;  // rows written inside the connection's open transaction
    bool m_resetPending = false; // a change told after the outermost commit
    int m_nextListener = 1;
};

} // namespace db
