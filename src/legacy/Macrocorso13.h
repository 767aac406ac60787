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

} // namespace legacy
