#pragma once

#include "platform/db/Status.h"

namespace core {
struct AppState;
struct Services;
} // namespace core

namespace data {

// Restores at start the application that was current at the last exit ([BaseDati] NumDoma);
// when it no longer exists and the database holds exactly one application, that one; else none.
// Then loads the context (SalvaVarINI, which reports its own failures). A database error of the
// restore itself comes back to the caller.
db::Status CaricaDomandaCorrente(core::AppState& state, core::Services& services);

// Loads the whole current-application context from the Domande row numbered NumDomaCorrente
// (cleared when there is no such row) and records the number in the settings file. The
// context changes as a whole or not at all: on a database error it keeps its old values, the
// settings file is not written, and a message says what failed.
// The operator's filter text kept in the context ("GrupOpe='A' AND Operatore=12").
QString FiltroOperatore(const QString& grupOpe, qint64 operatore);

db::Status SalvaVarINI(core::AppState& state, core::Services& services);

// After the database file was replaced (a restore): the current application is kept when the
// file holds it, else chosen as at start (the only application, or none); the context is then
// loaded again. *cambiata tells whether the current application changed.
db::Status RicaricaDopoRecupero(core::AppState& state, core::Services& services, bool* cambiata = nullptr);

} // namespace data
