#pragma once

#include <QString>

namespace core {
struct AppState;
struct Services;
} // namespace core

namespace exchange {

struct EsitoAggiunta {
    bool ok = false;
    QString errore;
};

// The progressive number of a new application of the operator in the province: the highest one
// so far plus 1, or 1 for the first. (-1 when the database cannot be read.)
int ProssimoProgressivo(core::AppState& stato, core::Services& servizi);

// Adds the Domande row of a new application numbered numDoma through the shared recordset rsDomande,
// with the columns that belong to the number; the recordset's filter is cleared afterwards.
EsitoAggiunta AggiungiDomanda(core::AppState& stato, core::Services& servizi, qint32 numDoma);

} // namespace exchange
