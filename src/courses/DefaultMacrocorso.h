#pragma once

#include "courses/CalcoloSpese.h"
#include "courses/Edizione.h"
#include "courses/ListeCorsi.h"
#include "platform/db/Status.h"

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace courses {

// What choosing a macrocourse copies into a new edition: its name and code, the plan's
// protocol, the classification, country and recipient type (codes with their descriptions, as
// the lists show them), the template's distance band, stay and travel days, and whether the
// template pays escorts (then the special-needs pair is left open and enabled; otherwise "NO"
// is ticked and the pair disabled).
struct DefaultMacrocorso {
    qint32 idMacrocorso = 0;
    QString denCorso;
    QString progrAttivita;  // txtProgrInter
    QString progrAccorp;    // txtAccorpInter
    QString numProtocollo;  // txtNumProt
    QString dataProtocollo; // txtDataProt, "dd/mm/yyyy"
    QString codAsse, desAsse;
    QString codMisura, desMisura;
    QString codAzione, desAzione;
    QString codStato, desStato; // country, described by dbVrelSostegniE1; empty when none
    QString codDest, desDest;
    QString codCert; // the certification the action admits; empty when none
    bool previstiAccompagnatori = false;
    QString fasciaKM;
    qint64 durata = 0;        // txtDurataOre(0): stay days, travel days excluded
    qint64 giorniViaggio = 0; // txtNumGGviaggio
};

// The controls the copy locks, by object name (the country only when the macrocourse names one).
QStringList ControlliBloccatiMacrocorso();

// Reads every default of the macrocourse before anything is copied: a missing macrocourse, plan,
// description or template line is an error naming what is missing, and nothing is copied.
[[nodiscard]] db::Status CaricaMacrocorso(db::Connection& db, qint32 idMacrocorso, DefaultMacrocorso& out);

// The counts and choices the expense computation reads, from the edition's values.
IngressiSpesa ingressiEdizione(const Edizione& ed);

// The lists the copy selects in, as the sheet offers them; the recipient types are those the
// macrocourse's action admits.
struct ListeMacrocorso {
    Lista assi, misure, azioni, paesi, fasce, destinatari;
};
// Every default the copy selects must be offered by its list: otherwise an error naming the
// first field whose value is missing, and nothing is to be copied.
[[nodiscard]] db::Status VerificaVociMacrocorso(const DefaultMacrocorso& d, const ListeMacrocorso& liste);

// Stores a new edition complete, in one transaction: the row with its code (ed.corso is set
// only on success), the expense lines of its action's template computed for it and stored,
// the total of those lines as CostoTotale, and the foreign partners and other subjects of its
// macrocourse's template. On any failure nothing is stored.
[[nodiscard]] db::Status InserisciEdizioneDaModello(db::Connection& db, Edizione& ed);

} // namespace courses
