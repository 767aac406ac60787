#pragma once

// Routines of the edition sheet that no command reaches yet: each reads one fact and leaves the
// showing of it to its caller.

#include "courses/CalcoloSpese.h"
#include "courses/ListeCorsi.h"
#include "courses/VerificaCorso.h"
#include "platform/db/Status.h"

#include <QString>

namespace db {
class Connection;
}

namespace courses {

// Every certification, in code order: the empty entry, then "<CodCert>  <DesCert>".
[[nodiscard]] db::Status IniCert(db::Connection& db, Lista& lista);

// The application's kind of association ("" when it has none). An application without its row
// is an error.
[[nodiscard]] db::Status LeggiTipoAssociazione(db::Connection& db, qint32 numDoma, QString& tipo);

// The next free progressive number of the edition's rows in a table with the columns NumDoma,
// SedeInteressata, Corso and Progre: the largest Progre plus 1, or 1 without rows. The table
// must be one of the database's own (its name never reaches the SQL text otherwise).
[[nodiscard]] db::Status ProssimoProgre(db::Connection& db, const QString& tabella, qint32 numDoma,
                                        qint32 sede, const QString& corso, qint32& progre);

// The vertical position of the first row of the expense-ceiling panel.
struct PannelloMassimali {
    int TopPannelloMassimali = 0;
};
void IniPannelloMassimali(PannelloMassimali& p);

// The edition's expense total as a whole number (halves to the even one; no line gives 0),
// shown with "##,##0.00": 1234.5 shows "1.234,00".
[[nodiscard]] db::Status MostraTotaleAttivita(db::Connection& db, const EdizioneSpese& ed,
                                              QString& didascalia);

// The ticks of the special-needs and training-activity pairs.
struct PariGISL {
    bool chkGISI = false;
    bool chkGINO = false;
    bool chkSLSI = false;
    bool chkSLNO = false;
};
// The check of the two pairs; its first failure is its one box (critical, "Verifica dati").
EsitoVerificaCorso VerificaGISL(const PariGISL& p);

} // namespace courses
