#pragma once

#include "platform/db/Guarded.h"
#include "platform/db/Status.h"
#include "platform/db/Value.h"
#include "platform/ui/Binding.h"

#include <QHash>
#include <QString>

namespace db {
class Connection;
class Recordset;
} // namespace db

namespace applicant {

// What the applicant sheet saves: the application row's columns in the order they are
// written (ATIATS last), and the key of the operator's registry row that gets them too.
struct DatiOperatore {
    QString GrupOpe;
    QString Operatore;
    ui::ColumnValues colonne;
    // Those columns of the application row as the sheet read them or last saved them: a column
    // another workstation changed since then is not overwritten, whatever the shared recordset
    // has read meanwhile. Empty: the recordset's own reading guards the write.
    db::Fields domandaLetta;
    // The registry row's columns as the sheet read them (CorsiOper's names): a column another
    // workstation changed since then is not overwritten. A column missing here is written as is.
    db::Fields registroLetto;
};

// The registry copy's name for a column of the application row; empty for ATIATS, which only
// the application row has.
QString ColonnaRegistro(const QString& colonnaDomande);

// How a save went; on failure, whether it was the application row (not the registry row)
// that failed.
struct EsitoScritturaOperatore {
    db::Status status;
    bool latoDomande = true;
    bool bloccata = false; // the application was transmitted: nothing written
    // After a save that went through: the registry columns as this save left them (written, or
    // already equal), the reading of the next save. Never a read taken after the save: another
    // workstation's later change must not become the reading.
    db::Fields registroLetto;

    bool ok() const { return status.ok(); }
};

// Writes the application row (the current row of `qryDomande`) and then the operator's
// CorsiOper row, in one transaction: both or neither. Every column of the application row is
// written, refused (RowChangedElsewhere) when one holds neither what `domandaLetta` gives for it
// nor the value written. The registry row gets the columns that differ from `registroLetto`,
// refused (RowChangedElsewhere) when another workstation changed them meanwhile. A transmitted
// application is not written (BadValue, the locked message). With `rigaDaReinserire` the
// application row was deleted elsewhere: it is added anew with the values it had, then the
// sheet's. On failure the application row is read again as stored.
EsitoScritturaOperatore ScriviOperatore(db::Connection& conn, db::Recordset& qryDomande,
                                        const DatiOperatore& dati,
                                        const QHash<QString, db::Value>* rigaDaReinserire = nullptr);

// Copies the operator (from CorsiOper) and all its seats (from CorsiCompo) into the registry
// of bodies (Operatori, Componenti) when it is not there yet; both copies or neither.
db::Status CopiaOperatoreInAnagrafe(db::Connection& conn, const QString& grupOpe, const QString& operatore);

} // namespace applicant
