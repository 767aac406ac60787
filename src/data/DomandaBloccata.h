#pragma once

#include "platform/db/Status.h"

#include <QString>
#include <functional>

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

// Whether a write was refused because the application is transmitted: the window says so once,
// never offers to try again.
bool RifiutoDomandaBloccata(const db::Status& st);

// Runs `scrivi` in one transaction after VerificaDomandaModificabile: on a transmitted
// application, or when `scrivi` fails, nothing of it stays written.
[[nodiscard]] db::Status ScriviInDomanda(db::Connection& db, qint32 numDoma,
                                         const std::function<db::Status()>& scrivi);

} // namespace data
