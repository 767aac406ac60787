#pragma once

#include "platform/db/Guarded.h"
#include "platform/db/Status.h"
#include "platform/db/Value.h"
#include "platform/ui/Ui.h"

#include <QHash>
#include <QList>
#include <QString>

namespace db {
class Connection;
}

namespace applicant {

// The key of a site: its operator and its number.
struct ChiaveSede {
    QString grupOpe;
    qint32 operatore = 0;
    int componente = 0;
};

// The contacts a site sheet edits, as typed.
struct ContattiSede {
    QString cap;
    QString tel;
    QString fax;
    QString email;
    QString pec;
    QString riferimento;
    bool accreditata = false;
};

// The first failing check of a site sheet: its box, the field that takes the focus and the
// tab that holds it. ok() when every check passed.
struct EsitoVerificaSede {
    QString messaggio;
    ui::Title titolo;
    ui::Icon icona = ui::Icon::None;
    QString campo;
    int scheda = 0;
    bool erroreEmail = false;          // an address broke a rule (EmailValida stays false)
    bool spuntaAccreditamento = false; // the accreditation box is to be ticked

    bool ok() const { return messaggio.isEmpty(); }
};

// The checks of the operating-sites editor, in their order.
EsitoVerificaSede VerificaDatiSede(const ContattiSede& c);
// The checks of the legal-seat sheet, in their order. An address of blanks counts as empty.
EsitoVerificaSede VerificaDatiSedeLegale(const ContattiSede& c);

// A site's row as its sheet read it and what the sheet holds now.
struct ScritturaSede {
    ChiaveSede chiave;
    db::Fields letti; // every CorsiCompo column as read (a re-insertion writes them all back)
    QString tipo;     // TipoCompo now
    ContattiSede contatti;
};

// Writes the type and contacts of a site that differ from what was read, located by key, only
// while those columns still hold what was read (another workstation's change gives
// RowChangedElsewhere and nothing is written). A row no longer there gives RowDeletedElsewhere.
// `reinserisci` adds the row instead with every column read and the values now (after the user
// agreed). `scritta` tells whether anything was written. The sites belong to the operator, but
// are written for application `numDoma`: a transmitted one gives BadValue and nothing is written.
db::Status SalvaSede(db::Connection& conn, qint32 numDoma, const ScritturaSede& s, bool reinserisci = false,
                     bool* scritta = nullptr);

// The legal seat: writes the application's copy of the contacts (Domande, compared with
// `domandaLetta`: Cap, Tel, Fax, EMail, Riferimento, PECSL as read) and the site's row in one
// transaction, or neither, each only in what changed. A missing application row is an error of
// its own (never RowDeletedElsewhere), so that it never leads to a re-inserted site. A transmitted
// application gives BadValue and nothing is written.
db::Status SalvaSedeLegale(db::Connection& conn, qint32 numDoma, const ScritturaSede& s,
                           const db::Fields& domandaLetta, bool reinserisci = false);

// A site as its sheet shows it and the site's own row, from one read: what the sheet shows and
// what its save compares with are never from two moments.
struct LetturaSede {
    QHash<QString, db::Value> vista; // every field of QryCompo, by its name in small letters
    db::Fields riga;                 // every CorsiCompo column (a re-insertion writes them all back)
};
// Both empty when the site has no row.
db::Status LeggiSede(db::Connection& conn, const ChiaveSede& chiave, LetturaSede& lettura);

// Every column of the site's CorsiCompo row; empty when there is none.
db::Status LeggiRigaSede(db::Connection& conn, const ChiaveSede& chiave, db::Fields& riga);

// The Componente numbers of an operator's sites, ascending.
QList<int> ComponentiOperatore(db::Connection& conn, const QString& grupOpe, qint32 operatore, db::Status* st,
                               bool soloSedeLegale = false);

// The text padded with blanks to the width: on the right for "sx", on the left for "dx"; any
// other alignment gives the empty text. A longer text comes back whole.
QString Allinea(const QString& testo, int larghezza, const QString& allineamento);
// A line of the component list: number (5), name cut to 20 with its truncation mark (21),
// type and address, joined by " - ". Null shows as empty.
QString RigaEleSedi(const db::Value& componente, const db::Value& denominazione, const db::Value& tipo,
                    const db::Value& indirizzo);
// An entry of the site picker: number, name cut to 35, type and address, joined by " - ".
QString VoceSelComp(const db::Value& componente, const db::Value& denominazione, const db::Value& tipo,
                    const db::Value& indirizzo);
// The site number of a picker entry: the text before the first " - ", trimmed.
QString CodiceVoce(const QString& voce);

// True when the body and seat are already among the members of the application's grouping.
bool ComponenteInRT(db::Connection& conn, qint32 numDoma, const QString& grupOpe, const QString& operatore,
                    const QString& componente, db::Status* st);

} // namespace applicant
