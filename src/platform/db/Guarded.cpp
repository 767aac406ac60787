/*
 * Keeps a save from overwriting what another workstation stored after a window read a row. Before
 * writing, it reads the stored values of the columns at stake by key and compares them with what
 * was read, using sameStored so that a Null and a blank shown value count as equal. updateGuarded
 * finds the changed columns, reads them back, refuses when one holds neither the value read nor
 * the value being written, then runs one UPDATE and reports zero affected rows as a deletion. The
 * check functions run the same comparison without writing, and all SQL uses '?' marks bound in the
 * order they are appended.
 */
#include "platform/db/Guarded.h"

#include "platform/db/Connection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace db {

namespace {

// Names match without regard to case and the first match wins; nullptr when no field has the name.
const Value* find(const Fields& fields, const QString& name) {
    for (const auto& [n, v] : fields)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

// These are the values a window shows for a Null: empty text, zero or an unticked box. A date has
// no blank form, so it never counts as blank.
bool isBlank(const Value& v) {
    switch (v.type()) {
    case Value::Type::Null:
        return true;
    case Value::Type::Text:
        return v.toString().isEmpty();
    case Value::Type::Bool:
    case Value::Type::Int:
    case Value::Type::Double:
        return v.toDouble() == 0;
    case Value::Type::Date:
        return false;
    }
    return false;
}

// Appends the key values to params, so any SET values must already be in params for the marks to
// line up. A Null key field becomes IS NULL, because "= ?" with a Null never matches. For example,
// {(NumDoma, 7), (TipoCompo, Null)} gives NumDoma = ? AND TipoCompo IS NULL, with params [7].
QString whereKey(const Fields& key, QList<Value>& params) {
    QStringList terms;
    for (const auto& [n, v] : key) {
        if (v.isNull()) {
            terms << quoteName(n) + u" IS NULL"_s;
        } else {
            terms << quoteName(n) + u" = ?"_s;
            params << v;
        }
    }
    return terms.join(u" AND "_s);
}

Status changedElsewhere() {
    return Status::error(ErrorCode::RowChangedElsewhere, errnum::RowDeletedElsewhere,
                         messageChangedElsewhere());
}

Status deletedElsewhere() {
    return Status::error(ErrorCode::RowDeletedElsewhere, errnum::RowDeletedElsewhere,
                         u"Impossibile trovare la riga per l'aggiornamento: è stata eliminata da un'altra "
                         u"postazione dopo la lettura."_s);
}

// The stored values of `columns` of the keyed row; RowDeletedElsewhere when there is none.
Status readStored(Connection& db, const QString& table, const Fields& key, const QStringList& columns,
                  std::vector<Value>& out) {
    QStringList cols;
    for (const QString& c : columns)
        cols << quoteName(c);
    // With no column asked for, the constant 1 is selected, so the query still tells whether the
    // row exists.
    if (cols.isEmpty())
        cols << u"1"_s;
    QList<Value> params;
    const QString sql =
        u"SELECT %1 FROM %2 WHERE %3"_s.arg(cols.join(u", "_s), quoteName(table), whereKey(key, params));
    Rows rows;
    if (Status st = readRows(db, sql, params, rows); !st.ok())
        return st;
    // Only the first row returned is kept. Its values stand in the order of `columns`, and callers
    // index them by that position.
    if (rows.empty())
        return deletedElsewhere();
    out = std::move(rows.front());
    return {};
}

// A stored value a save may write over: still the one read, or already the one written.
bool mayOverwrite(const Value& stored, const Value* read, const Value& now) {
    // Read 'A', written 'B': stored 'A' or 'B' passes, stored 'C' is refused. When the column was
    // never read, the stored value must already be the one written.
    return sameStored(stored, now) || (read && sameStored(stored, *read));
}

} // namespace

QString messageChangedElsewhere() {
    return u"Impossibile aggiornare la riga: è stata modificata da un'altra postazione dopo la lettura. "
           u"Rileggere i dati e ripetere le modifiche."_s;
}

// Stored Null against a shown "" or 0 is equal, because both sides are blank. When neither side is
// Null, only Value equality decides.
bool sameStored(const Value& stored, const Value& shown) {
    if (stored == shown)
        return true;
    if (stored.isNull() || shown.isNull())
        return isBlank(stored) && isBlank(shown);
    return false;
}

QStringList changedColumns(const GuardedRow& row) {
    QStringList out;
    for (const auto& [n, v] : row.write) {
        const Value* r = find(row.read, n);
        // A column missing from `read` is always listed, so mayOverwrite later gets a null `read`.
        if (!r || !sameStored(*r, v))
            out << n;
    }
    return out;
}

Status updateGuarded(Connection& db, const GuardedRow& row, bool* wrote) {
    if (wrote)
        *wrote = false;
    const QStringList changed = changedColumns(row);
    std::vector<Value> stored;
    // The row is read even when nothing changed, so a deleted row is still reported. With no
    // changed column, readStored only tests that the row exists.
    if (Status st = readStored(db, row.table, row.key, changed, stored); !st.ok())
        return st;
    if (changed.isEmpty())
        return {};
    QStringList set;
    QList<Value> params;
    for (qsizetype i = 0; i < changed.size(); ++i) {
        // Never null, because `changed` holds only names taken from row.write.
        const Value& now = *find(row.write, changed[i]);
        const Value* r = find(row.read, changed[i]);
        // This index lines up with `changed`, because readStored selected the columns in that
        // order.
        const Value& s = stored[size_t(i)];
        if (!mayOverwrite(s, r, now))
            return changedElsewhere();
        set << quoteName(changed[i]) + u" = ?"_s;
        // The SET values go in before whereKey appends the key values, matching the order of the
        // marks in the statement.
        params << now;
    }
    const QString sql = u"UPDATE %1 SET %2 WHERE %3"_s.arg(quoteName(row.table), set.join(u", "_s),
                                                           whereKey(row.key, params));
    qint64 affected = 0;
    if (Status st = db.execute(sql, params, &affected); !st.ok())
        return st;
    // The row passed the read above but vanished before the UPDATE reached it.
    if (affected == 0)
        return deletedElsewhere();
    if (wrote)
        *wrote = true;
    return {};
}

Status checkUnchanged(Connection& db, const QString& table, const Fields& key, const Fields& read) {
    QStringList cols;
    for (const auto& f : read)
        cols << f.first;
    std::vector<Value> stored;
    if (Status st = readStored(db, table, key, cols, stored); !st.ok())
        return st;
    // The values from readStored follow the order of `read`, so position i compares the same
    // column.
    for (size_t i = 0; i < read.size(); ++i)
        if (!sameStored(stored[i], read[i].second))
            return changedElsewhere();
    return {};
}

Status checkWritable(Connection& db, const QString& table, const Fields& key, const Fields& read,
                     const Fields& write) {
    QStringList cols;
    for (const auto& f : write)
        cols << f.first;
    std::vector<Value> stored;
    if (Status st = readStored(db, table, key, cols, stored); !st.ok())
        return st;
    for (size_t i = 0; i < write.size(); ++i)
        if (!mayOverwrite(stored[i], find(read, write[i].first), write[i].second))
            return changedElsewhere();
    return {};
}

Status insertRow(Connection& db, const QString& table, const Fields& key, const Fields& write) {
    QStringList cols, marks;
    QList<Value> params;
    // The key comes first. A column of `write` that is also in the key is skipped, so each column
    // is inserted once, with the key's value.
    for (const Fields* part : {&key, &write})
        for (const auto& [n, v] : *part) {
            if (part == &write && find(key, n))
                continue;
            cols << quoteName(n);
            marks << u"?"_s;
            params << v;
        }
    return db.execute(
        u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(quoteName(table), cols.join(u", "_s), marks.join(u", "_s)),
        params);
}

Status readRows(Connection& db, const QString& select, const QList<Value>& params, Rows& out) {
    // Cleared first, so any failure leaves `out` empty.
    out.clear();
    Status st;
    std::shared_ptr<QSqlQuery> q = db.prepared(select, &st);
    if (!q)
        return st;
    // Positional binding: value i fills the i-th '?' of the statement.
    for (int i = 0; i < params.size(); ++i)
        q->bindValue(i, params.at(i).toSql());
    if (!q->exec()) {
        st = Connection::statusFromError(q->lastError());
        // finish() releases the result set so the shared prepared query can run again; the same is
        // done after a successful read.
        q->finish();
        return st;
    }
    while (q->next()) {
        std::vector<Value> r;
        const int n = q->record().count();
        r.reserve(size_t(n));
        for (int c = 0; c < n; ++c)
            r.push_back(Value::fromVariant(q->value(c)));
        out.push_back(std::move(r));
    }
    q->finish();
    return {};
}

Status checkRowsUnchanged(Connection& db, const QString& select, const QList<Value>& params,
                          const Rows& read) {
    Rows now;
    if (Status st = readRows(db, select, params, now); !st.ok())
        return st;
    // Rows are compared position by position, so a different count, a different width or any value
    // that is not sameStored counts as a change.
    if (now.size() != read.size())
        return changedElsewhere();
    for (size_t i = 0; i < now.size(); ++i) {
        if (now[i].size() != read[i].size())
            return changedElsewhere();
        for (size_t c = 0; c < now[i].size(); ++c)
            if (!sameStored(now[i][c], read[i][c]))
                return changedElsewhere();
    }
    return {};
}

} // namespace db
