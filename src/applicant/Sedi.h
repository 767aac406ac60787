#pragma once

#include "platform/db/Status.h"
#include "platform/db/Value.h"
#include "platform/ui/Ui.h"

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

// Writes the contacts and the type of a site into its CorsiCompo row, located by key. A row
// that is no longer there gives RowDeletedElsewhere and nothing is written. `reinserisci`
// adds the row instead (after the user agreed). `tipoCompo` is written as given.
db::Status SalvaSede(db::Connection& conn, const ChiaveSede& chiave, const QString& tipoCompo,
                     const ContattiSede& c, bool reinserisci = false);

// The legal seat: writes the application's copy of the contacts (Domande) and the site's row
// in one transaction, or neither. A missing application row is an error of its own (never
// RowDeletedElsewhere), so that it never leads to a re-inserted site.
db::Status SalvaSedeLegale(db::Connection& conn, qint32 numDoma, const ChiaveSede& chiave,
                           const QString& tipoCompo, const ContattiSede& c, bool reinserisci = false);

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
