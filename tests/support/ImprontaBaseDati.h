#pragma once

#include <QStringList>

namespace testsupport {

class TestDb;

// Every stored row of one application, as sorted text lines "Table: v1|v2|...", table by table:
// the rows of each table that carries NumDoma (work tables aside), the registry row of the
// application's operator and that operator's sites. Two digests compare equal exactly when
// none of those rows was added, removed or changed.
QStringList ImprontaDomanda(const TestDb& db, qint64 numDoma);

} // namespace testsupport
