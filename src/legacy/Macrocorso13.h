#pragma once

#include "platform/db/Status.h"

#include <QString>

namespace db {
class Connection;
}

namespace legacy {

// What a macrocourse gives a new edition of the earlier sheet: its name and, for each list, the
// entry text "<code>  <description>" the list shows.
struct DatiMacrocorso13 {
    qint32 idAttivita = 0;
    QString denCorso;
    QString asse;
    QString misura;
    QString azione;
    QString paese;
    QString cert;
    QString dest;
    bool gi = false;
};

// Reads the macrocourse and every description first: nothing is returned unless all were read.
// The measure is looked up by axis and measure together, the action by axis, measure and action.
[[nodiscard]] db::Status CaricaMacrocorso13(db::Connection& db, qint32 idAttivita, DatiMacrocorso13& dati);

// The application's association type ("" when empty).
[[nodiscard]] db::Status LeggiTipoAssociazione(db::Connection& db, qint32 numDoma, QString& tipo);

// The next free Progre of an edition's lines in `tabella` (one of the edition's line tables): the
// last plus one, 1 when it has none.
[[nodiscard]] db::Status ProssimoProgre(db::Connection& db, const QString& tabella, qint32 numDoma,
                                        qint32 sede, const QString& corso, qint32& progre);

} // namespace legacy
