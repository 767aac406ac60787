#pragma once

#include "platform/db/Status.h"
#include "platform/db/Value.h"

#include <QList>
#include <vector>

class QSqlQuery;
struct sqlite3_stmt;

namespace db::detail {

// Below the driver: the SQLite statement a prepared query holds, stepped and bound directly where
// the driver's own copying of every value into a QVariant would cost more than the work itself.

// nullptr when the query runs on another driver.
sqlite3_stmt* sqliteStatement(const QSqlQuery& query);

// Binds as the driver does: bools as -1/0, dates as ISO text, a null text as Null. 1-based index.
Status bindValue(sqlite3_stmt* stmt, int index, const Value& value);
Status bindAll(sqlite3_stmt* stmt, const QList<Value>& params);

// For a statement bound and stepped at once: bindValue, except that a short plain ASCII text is
// narrowed into `room` and bound where it lies, so that SQLite does not copy it. `room` advances
// past it; it must have roomFor(value) bytes left and stay unchanged until the step is over.
Status bindValueIn(sqlite3_stmt* stmt, int index, const Value& value, char*& room);
qsizetype roomFor(const Value& value);

// Runs an insert with the values of `fields` taken from `values`; *rowId: the rowid of the row.
Status runInsert(sqlite3_stmt* stmt, const std::vector<Value>& values, const std::vector<int>& fields,
                 qint64* rowId);

// The status of a step that returned `rc` (neither a row nor the end), as the driver would
// report it; the statement is reset.
Status stepFailed(sqlite3_stmt* stmt, int rc);

} // namespace db::detail
