#pragma once

#include <QString>

namespace testsupport {

// A workstation that dies while it writes: a child process begins a transaction on the database,
// runs `sql`, then writes far more pages than its cache holds, so that changed pages reach the file
// while the journal beside it keeps their committed content; it is then killed with SIGKILL before
// it commits. Leaves the file with half a change in it and the hot journal that undoes it. Empty on
// success, else what went wrong. No connection of this process may be open on the file.
QString lasciaModificaInterrotta(const QString& database, const QString& sql);

} // namespace testsupport
