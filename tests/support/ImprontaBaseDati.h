#pragma once

#include <QStringList>

namespace testsupport {

class TestDb;

// Every row of every table of the database file, as sorted text lines "Table: v1|v2|...", table
// by table. Two digests compare equal exactly when no row anywhere was added, removed or changed.
QStringList ImprontaBaseDati(const TestDb& db);

// The same, restricted to the rows of one application: those of every table with a NumDoma
// column whose NumDoma is `numDoma`. The shared registry tables are left out.
QStringList ImprontaDomanda(const TestDb& db, qint64 numDoma);

} // namespace testsupport
