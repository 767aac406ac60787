#pragma once

#include "platform/db/Status.h"
#include "platform/db/Value.h"

#include <QList>
#include <QString>
#include <utility>
#include <vector>

namespace db {

class Connection;

// Column name and value, in order.
using Fields = std::vector<std::pair<QString, Value>>;

// One row as a window read it and as it would write it back. Several workstations share the
// database: a save must never overwrite what another one stored after this window read the row.
struct GuardedRow {
    QString table;
    Fields key;   // locates the row
    Fields read;  // what the window read, for each column it may write
    Fields write; // what the window holds now
};

// Whether a window's value equals a stored one. A window shows a Null as the empty text, 0 or an
// unticked box, so those count as equal to Null; otherwise as the database compares.
bool sameStored(const Value& stored, const Value& shown);

// The columns of `row.write` whose value differs from the one read (a column missing from
// `read` counts as changed, and updateGuarded writes it only where the row already holds the new
// value). Empty: the window holds the row as read.
QStringList changedColumns(const GuardedRow& row);

// Writes the changed columns of the row, to run inside the caller's transaction: the row must
// still hold what was read in each of them (a column another workstation set to the very value
// written passes: nothing of theirs is lost). Columns the window did not change are left as
// stored, so two workstations changing different columns both keep their change.
// Ok, also when nothing changed (then nothing is written; `wrote` tells which);
// RowChangedElsewhere when a changed column no longer holds what was read (nothing written);
// RowDeletedElsewhere when no row has the key.
Status updateGuarded(Connection& db, const GuardedRow& row, bool* wrote = nullptr);

// RowChangedElsewhere / RowDeletedElsewhere as updateGuarded, over every column of `read`,
// without writing.
Status checkUnchanged(Connection& db, const QString& table, const Fields& key, const Fields& read);

// RowChangedElsewhere unless every column of `write` still holds what `read` gives for it, or
// already the value written (a column missing from `read` must hold the value written);
// RowDeletedElsewhere when no row has the key. Writes nothing; to run inside the caller's
// transaction before it writes every column of `write`, changed or not: another workstation's
// change to any of them is refused, also one to a column the window left as shown.
Status checkWritable(Connection& db, const QString& table, const Fields& key, const Fields& read,
                     const Fields& write);

// Adds the row with its key and every value of `write`: a row deleted elsewhere, written again
// whole after the user agreed (never only its key). DuplicateKey when it came back meanwhile.
Status insertRow(Connection& db, const QString& table, const Fields& key, const Fields& write);

// The rows a SELECT returns now, each as its values in column order.
using Rows = std::vector<std::vector<Value>>;
Status readRows(Connection& db, const QString& select, const QList<Value>& params, Rows& out);
// RowChangedElsewhere when the SELECT (with a stable ORDER BY) no longer returns `read`, as when
// another workstation stored an edition's child rows after this window read them.
Status checkRowsUnchanged(Connection& db, const QString& select, const QList<Value>& params,
                          const Rows& read);

// The message of a save refused because another workstation changed or removed the row.
QString messageChangedElsewhere();

} // namespace db
