#pragma once

#include "platform/db/Status.h"

#include <QList>
#include <QString>
#include <optional>

namespace db {
class Connection;
}

// The area training plan of an application: its row in SchedePFA, its three lists and the
// rules the plan's sheet applies to them, without any window.
namespace legacy {

// The plan code of every row the sheet writes.
inline const QString CodicePFA = QStringLiteral("0001");

// COD_AREA: 0 none chosen, then the three areas.
enum class AreaPFA { Nessuna = 0, Territoriale = 1, Settoriale = 2, Professionale = 3 };

// The stored plan row, as read.
struct SchedaPFA {
    QString DenPFA;
    int COD_AREA = 0; // an empty value reads as 0
    QString Professionale_Descr;
};

// n as text, preceded by two blanks when it is below 10.
QString AllineaNumero(qint32 n);

// The plan row of an application; nothing when there is none (or on failure, told in *st).
std::optional<SchedaPFA> LeggiSchedaPFA(db::Connection& conn, qint32 numDoma, db::Status* st);

// Removes the plan row and every list row of the application and stores the blank row
// (COD_AREA 0, empty name and description), all in one transaction.
db::Status AzzeraSchedaPFA(db::Connection& conn, qint32 numDoma);

// What the opening found and did.
struct AperturaPFA {
    std::optional<SchedaPFA> scheda; // the saved plan to show; none: the sheet opens empty
    bool azzerata = false;           // an absent or empty unfinished plan was replaced by the blank row
    bool senzaArea = false;          // the plan shown holds data but no area yet
};
// The opening: a plan saved with an area is shown as it is; so is a plan without an area that
// holds a name, a description or list rows (nothing typed is lost; the area is to be chosen).
// An absent plan, or an unfinished one that holds nothing, is reset to the blank row with its
// lists emptied. On a locked application nothing is written: an empty unfinished plan is left
// as it is and shown empty.
db::Status ApriSchedaPFA(db::Connection& conn, qint32 numDoma, bool bloccata, AperturaPFA* esito);

// What the save writes: the name as typed, the area and, for the professional area, the
// description (written trimmed; the other areas leave the stored description alone).
struct DatiSchedaPFA {
    QString DenPFA;
    AreaPFA area = AreaPFA::Nessuna;
    QString Professionale_Descr;
};
// Writes the application's plan row: the columns whose value differs from `letta` (the row as the
// sheet read it, with what its own writes stored since), only while the row still holds what was
// read in each of them; nothing changed, nothing written. A column only another workstation
// changed is left as it stored it. Another workstation changed one of the columns to write:
// RowChangedElsewhere, nothing written. A row deleted meanwhile is added again whole. On success
// `dopo` is what the next save compares with: `letta` with what this save wrote.
db::Status SalvaSchedaPFA(db::Connection& conn, qint32 numDoma, const SchedaPFA& letta,
                          const DatiSchedaPFA& dati, SchedaPFA* dopo = nullptr);

// --- Checks

// What the checks read: the sheet's fields and the number of rows of each list.
struct CampiPFA {
    QString txtDenPFA;
    AreaPFA area = AreaPFA::Nessuna;
    QString txtProfessionale;
    qint64 comuni = 0;
    qint64 ateco = 0;
    qint64 sedi = 0;
};
// The first failing check, and the field that takes the focus (empty for none); ok() when the
// sheet may be saved.
struct EsitoVerificaPFA {
    QString messaggio;
    QString campo;
    bool ok() const { return messaggio.isEmpty(); }
};
inline const QString TitoloVerifica = QStringLiteral("Verifica dati");
EsitoVerificaPFA VerificaSchedaPFA(const CampiPFA& c);

// The rows of the three lists of an application (SchedePFA_Comuni, SchedePFA_ATECO,
// SchedePFA_SediAccreditate), into c.
db::Status ContaListePFA(db::Connection& conn, qint32 numDoma, CampiPFA& c);

// The exit's blank test: no area chosen and a name of blanks at most.
bool SchedaPFAVuota(const QString& txtDenPFA, AreaPFA area);

// --- Area choice

// Which areas hold stored data: municipalities, activity groups, a description that is not
// only blanks.
struct DatiAree {
    bool territoriale = false;
    bool settoriale = false;
    bool professionale = false;
    bool nessuna() const { return !territoriale && !settoriale && !professionale; }
};
db::Status LeggiDatiAree(db::Connection& conn, qint32 numDoma, DatiAree* dati);

// The name of the area whose data a change would lose, for the question; empty when the
// change loses nothing (no data, or the new area is itself one that holds data).
QString AreaDaPerdere(const DatiAree& dati, AreaPFA nuova);
QString DomandaCambioArea(const QString& area);
inline const QString TitoloCambioArea = QStringLiteral("Cambio area");

// Removes, in one transaction, the data of every area that holds some: the municipalities,
// the activity groups, the stored description (emptied).
db::Status CancellaDatiAree(db::Connection& conn, qint32 numDoma, const DatiAree& dati);

// --- Lists

// One entry of an area list: the text shown and the key it stands for.
struct VocePFA {
    QString testo;
    QString chiave;
};
// "CodComune - Denominazione - SigProv", sorted by name.
QList<VocePFA> ElencoComuniPFA(db::Connection& conn, qint32 numDoma, db::Status* st);
// AllineaNumero(ID_ATECO) + " - " + COD_GRUPPO + three blanks + DESCR_GRUPPO, sorted by group.
QList<VocePFA> ElencoAtecoPFA(db::Connection& conn, qint32 numDoma, db::Status* st);

db::Status AggiungiComunePFA(db::Connection& conn, qint32 numDoma, const QString& codComune);
db::Status AggiungiAtecoPFA(db::Connection& conn, qint32 numDoma, qint32 idAteco);

// A seat of an operator: its group letter, operator code and site number.
struct SedePFA {
    QString GrupOpe;
    qint32 Operatore = 0;
    qint32 Componente = 0;
};
db::Status AggiungiSedePFA(db::Connection& conn, qint32 numDoma, const SedePFA& sede);

db::Status RimuoviComunePFA(db::Connection& conn, qint32 numDoma, const QString& codComune);
db::Status RimuoviAtecoPFA(db::Connection& conn, qint32 numDoma, qint32 idAteco);
// A seat that is no longer in the list is an error (RowDeletedElsewhere).
db::Status RimuoviSedePFA(db::Connection& conn, qint32 numDoma, const SedePFA& sede);

// True when the plan's lists already hold the entry (municipalities and activity groups of any
// plan of the application, seats of plan "0001").
bool ComuneInPFA(db::Connection& conn, qint32 numDoma, const QString& codComune, db::Status* st);
bool AtecoInPFA(db::Connection& conn, qint32 numDoma, qint32 idAteco, db::Status* st);
bool SedeInPFA(db::Connection& conn, qint32 numDoma, const SedePFA& sede, db::Status* st);

// --- Deletion

// The refusal shown while k course editions are linked to the plan.
QString MessaggioCorsiCollegati(qint64 k);
inline const QString TitoloElimina = QStringLiteral("Elimina Scheda P.F.A.");

// --- Totals

// The totals of the application's course editions; a total that cannot be read shows 0.
struct TotaliPFA {
    qint64 corsi = 0;
    qint64 allievi = 0;
    qint64 monteOre = 0;
    double frontale = 0;
    double fad = 0;
    double trasferte = 0;
    double totale = 0;
};
TotaliPFA LeggiTotaliPFA(db::Connection& conn, qint32 numDoma);
// The warning stands unless 50000 <= totale <= 200000.
bool AvvisoTotalePFA(double totale);

} // namespace legacy
