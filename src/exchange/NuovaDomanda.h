#pragma once

#include <QString>
#include <functional>

namespace core {
struct AppState;
struct Services;
} // namespace core

namespace exchange {

struct EsitoAggiunta {
    bool ok = false;
    QString errore;
    bool nelCompletamento = false; // the failure came from the completion step
};

// Fills the rest of the new row numDoma inside the transaction that adds it.
using Completamento = std::function<EsitoAggiunta(qint32 numDoma)>;

// The progressive number of a new application of the operator in the province: the highest one
// so far plus 1, or 1 for the first. (-1 when the database cannot be read.)
int ProssimoProgressivo(core::AppState& stato, core::Services& servizi);

// Adds the Domande row of a new application numbered numDoma through the shared recordset rsDomande,
// with the columns that belong to the number, and runs completa (when given) in the same
// transaction: either the whole application is stored or nothing is. The recordset's filter is
// cleared afterwards; after a failure the recordset is closed, since its rows may no longer match.
EsitoAggiunta AggiungiDomanda(core::AppState& stato, core::Services& servizi, qint32 numDoma,
                              const Completamento& completa = {});

} // namespace exchange
