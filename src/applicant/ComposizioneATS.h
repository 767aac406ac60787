#pragma once

#include "platform/db/Status.h"
#include "platform/db/Value.h"

#include <QString>

namespace db {
class Connection;
}

namespace applicant {

// One row of an application's grouping as the grid shows it: the body and its seat (Null once
// the seat was removed, 0 when the body has none).
struct RigaATS {
    QString grupOpe;
    qint32 operatore = 0;
    bool capofila = false;
    db::Value componente;
};

// Every write below refuses on a transmitted application (BadValue) and writes nothing.

// Adds a member (never the lead body) with its seat; "0" for none.
db::Status AggiungiComponenteATS(db::Connection& conn, qint32 numDoma, const QString& grupOpe,
                                 qint32 operatore, const db::Value& componente);
// Adds the lead body's row with its seat.
db::Status InserisciCapofilaATS(db::Connection& conn, qint32 numDoma, const QString& grupOpe,
                                qint32 operatore, const db::Value& componente);
// Changes the seat of exactly that row, found by its body and its current seat (Null matches
// Null); a Null `componente` removes the seat. A row no longer there is RowDeletedElsewhere.
db::Status ImpostaSedeAccreditata(db::Connection& conn, qint32 numDoma, const RigaATS& riga,
                                  const db::Value& componente);
// Deletes exactly that row, also when its seat was removed.
db::Status EliminaComponenteATS(db::Connection& conn, qint32 numDoma, const RigaATS& riga);
// Deletes every row of the application's grouping.
db::Status CancellaComposizioneATS(db::Connection& conn, qint32 numDoma);

// A seat as a picker hands it back ("0", "12"); Null for the empty text.
db::Value ValoreSede(const QString& testo);

} // namespace applicant
