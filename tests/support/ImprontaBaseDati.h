#pragma once

#include <QStringList>

namespace testsupport {

class TestDb;

// Every row of every table of the database file, as sorted text lines "Table: v1|v2|...", table
// by table. Two digests compare equal exactly when no row anywhere was added, removed or changed.
QStringList ImprontaBaseDati(const TestDb& db);

} // namespace testsupport
