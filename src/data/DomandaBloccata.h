#pragma once

#include "platform/db/Status.h"

#include <QString>

namespace db {
class Connection;
}

namespace data {

// What a window says when it would change a transmitted application.
QString messaggioDomandaBloccata();

// Ok when the application may still be changed. A transmitted application (DomandaTrasmessa,
// possibly set by another workstation after this one read it) gives BadValue with
// messaggioDomandaBloccata(); to run inside the write's transaction.
[[nodiscard]] db::Status VerificaDomandaModificabile(db::Connection& db, qint32 numDoma);

} // namespace data
