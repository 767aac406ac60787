#pragma once

#include "printing/DatiStampa.h"

#include <QString>

namespace db {
class Connection;
}

namespace legacy {

using printing::Riga;
using printing::Righe;

// One text read by key, or the failure that kept it from being read.
struct Testo {
    QString valore;
    db::Status stato;
    bool ok() const { return stato.ok(); }
};

// The members of the application's temporary grouping: the lead body first, then by operator
// and seat. Columns GrupOpe, Operatore, Denominazione, Capofila, Componente.
Righe leggiMembriATS(db::Connection& db, qint32 numDoma);

// The topic rows (Argomento, Ore_Teo, Ore_Pra, Ore_FAD) and the instrument rows (Descrizione,
// Quant) of one edition, in the order they were entered. `pfa` Null leaves the plan out of the
// key, as the contents sheet reads them.
Righe leggiArgomenti(db::Connection& db, qint32 numDoma, const db::Value& pfa, const Riga& edizione);
Righe leggiStrumenti(db::Connection& db, qint32 numDoma, const db::Value& pfa, const Riga& edizione);

// The expense lines of one edition whose item is in the catalogue and listed for the edition's
// action, in the order of the item's position in the action (numeric).
Righe leggiSpeseAzione(db::Connection& db, qint32 numDoma, const Riga& edizione);

// The duration description of an action in capitals (empty when it has none); an error when
// the action is not there.
Testo RecuperaDescDurata(db::Connection& db, const QString& codAsse, const QString& codMisura,
                         const QString& codAzione);
// The path of an action as stored (empty when it has none); an error when the action is not there.
Testo RecuperaPercorso(db::Connection& db, const QString& codAsse, const QString& codMisura,
                       const QString& codAzione);

} // namespace legacy
