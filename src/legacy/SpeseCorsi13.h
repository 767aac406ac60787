#pragma once

// The expense procedures of the earlier course-edition sheet over the database: the copy of the
// macrocourse template, the recomputation of the lines from the participant boxes, the range
// check, the edition's total and the master-enrolment fee.
//
// How the sheet uses them (db is services.de->CorsiDB(), ed = edizioneCorrente(state)):
// - the insertion of an edition: CopiaSpeseMacrocorso and AggiornaGrigliaSpese from its counts,
//   inside the insertion's transaction, the sum stored as CostoTotale.
// - the save of a stored edition: AggiornaGrigliaSpese from the counts the row holds after the
//   write and the sum as CostoTotale, inside the save's transaction, so that counts, lines and
//   total agree whatever another workstation wrote into the lines meanwhile. Each returns
//   db::Status: a failure has written nothing and the caller shows it.
// - selecting the tab "Sez. 2.2": ContaSpeseCorso and, when true, the copy and computation in one
//   transaction; then the grid fill. (SchedaSpese13::AggiornaSpese runs the recomputation and the
//   fill in one call, on each change of a participant box.)
// - choosing a macrocourse on a new edition: ImpostaDurataAzione gives the two durations and
//   whether SI or NO is to be ticked; the sheet writes them into txtDurataOre(0..1), chkSLSI and
//   chkSLNO.
// - VerifCorso: controllaSpese (a non-empty answer fails the check) and ContaRecord on
//   "PartnerIntermediario" and "SoggettiInteressati"; the edition's total for its check and for
//   the stored CostoTotale is LeggiTotaleEdizione, whatever lblTotale shows.
// Shared context read: NumDomaCorrente, SedeCorrente, CorsoCorrente, IdMacrocorsoCorrente. Nothing
// here writes while DomandaBloccata is set: the sheet passes `bloccata` where a write may happen.

#include "legacy/CalcoloSpese13.h"
#include "platform/db/Status.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace core {
struct AppState;
}
namespace db {
class Connection;
}

namespace legacy {

// The edition whose expense lines are read and written; an empty corso is none.
struct EdizioneSpese13 {
    qint32 numDoma = 0;
    qint32 sede = 0; // SedeInteressata
    QString corso;
    qint32 idMacrocorso = 0; // IdAttivita of the macrocourse chosen on the sheet
    bool registrata() const { return !corso.isEmpty(); }
};

EdizioneSpese13 edizioneCorrente(const core::AppState& state);

// True when the edition has no expense line.
[[nodiscard]] db::Status ContaSpeseCorso(db::Connection& db, const EdizioneSpese13& ed, bool& vuota);

// The rows of the edition in "PartnerIntermediario" or "SoggettiInteressati".
[[nodiscard]] db::Status ContaRecord(db::Connection& db, const QString& tabella, const EdizioneSpese13& ed,
                                     qint64& righe);

// The weeks of a template line of the edition's macrocourse, rounded half to even; 0 when the
// template has no such line or no weeks.
[[nodiscard]] db::Status LeggiSettMacrocorso(db::Connection& db, const EdizioneSpese13& ed, int centro,
                                             int spesa, qint64& sett);

// Adds one line per template line of the macrocourse (PFA 1, Dest 0) and, beside line 42-10, line
// 42-24 with its weeks and hours and unit cost 2: all in one transaction. Nothing for an edition
// not stored.
[[nodiscard]] db::Status CopiaSpeseMacrocorso(db::Connection& db, const EdizioneSpese13& ed);

// The durations the action's ending presets from the template, and the SI / NO pair.
[[nodiscard]] db::Status ImpostaDurataAzione(db::Connection& db, const EdizioneSpese13& ed,
                                             const QString& chiaveAzione, DurateAzione13& durate);

// The participant box that counts an item's lines (CentroCostoSpesa.Dest): 0..4, or
// NessunaCasella for "N" or none. An item missing from the table, or a Dest naming no box, is
// a reference fault (GuastoRiferimento).
[[nodiscard]] db::Status LeggiIndiceDest(db::Connection& db, int centro, int spesa, int& casella);

// Hours times recipients of the edition's line of an item (any centre); 0 when none.
[[nodiscard]] db::Status LeggiMonteOre(db::Connection& db, const EdizioneSpese13& ed, int spesa,
                                       qint64& monteOre);
// The same for the reference line of a derived item (18, 19, 20) under the action's ending.
[[nodiscard]] db::Status LeggiMonteOreRif(db::Connection& db, const EdizioneSpese13& ed, int derivata,
                                          const QString& chiaveAzione, qint64& monteOre);

// The sum of the edition's line totals; 0 for an edition without lines or not stored.
[[nodiscard]] db::Status LeggiTotaleEdizione(db::Connection& db, const EdizioneSpese13& ed, double& totale);

// The edition's lines in CodCentro, CodSpesa order, with the box that counts each.
[[nodiscard]] db::Status LeggiRigheSpesa13(db::Connection& db, const EdizioneSpese13& ed,
                                           std::vector<RigaSpesa13>& righe);

// Recomputes Dest, Ore, UCS and TotaleSpesa of the edition's lines from the participant boxes
// and writes them in one transaction. Nothing happens (`eseguito` false) while a box is empty or
// no edition is stored.
[[nodiscard]] db::Status AggiornaGrigliaSpese(db::Connection& db, const EdizioneSpese13& ed,
                                              const QStringList& numAll, const QString& chiaveAzione,
                                              bool* eseguito = nullptr);

// The recomputation of the edition's lines on its own, as the sheet offers it: AggiornaGrigliaSpese
// and nothing more; a locked application writes nothing (`eseguito` false).
[[nodiscard]] db::Status RicalcolaSpese(db::Connection& db, const EdizioneSpese13& ed,
                                        const QStringList& numAll, const QString& chiaveAzione, bool bloccata,
                                        bool* eseguito = nullptr);

// The lines whose Dest lies outside DestMin..DestMax of the edition's action and item, one text
// line each; empty when all are within.
[[nodiscard]] db::Status controllaSpese(db::Connection& db, const EdizioneSpese13& ed, QString& testo);

// A line of the expense grid, in the order of the action's positions.
struct RigaGriglia13 {
    QStringList celle; // Gr., Cod, descrizione, Sett, ore, dest/tutor, param, Totale spesa
    int centro = 0;
    int spesa = 0;
};
[[nodiscard]] db::Status LeggiGrigliaSpese13(db::Connection& db, const EdizioneSpese13& ed,
                                             std::vector<RigaGriglia13>& righe);

// The master-enrolment fee: UCS of line 42-12, rounded half to even; none without that line.
[[nodiscard]] db::Status LeggiQuotaMaster(db::Connection& db, const EdizioneSpese13& ed,
                                          std::optional<qint64>& quota);

inline constexpr qint64 QuotaMasterMassima = 3200;
QString messaggioQuotaMaster();

// Writes the fee and the line's total (fee x Dest) of line 42-12 and the edition's CostoTotale
// (the new sum of its lines, given back in `totale`) in one transaction, only while the line still
// holds the fee `letta` the user was shown (or already the new one): another workstation's fee
// stored meanwhile gives RowChangedElsewhere with messaggioQuotaCambiata(), nothing written. A
// fee outside 1..3200 is BadValue with messaggioQuotaMaster(); a locked application writes
// nothing.
[[nodiscard]] db::Status ScriviQuotaMaster(db::Connection& db, const EdizioneSpese13& ed, qint64 letta,
                                           qint64 quota, bool bloccata, double& totale);
QString messaggioQuotaCambiata(qint64 ora);

// Sets the edition's CostoTotale to the sum of its lines (given back in `totale`), to run inside
// the caller's transaction (the sheet's save, after its lines were copied and recomputed).
[[nodiscard]] db::Status AggiornaCostoTotale(db::Connection& db, const EdizioneSpese13& ed, double& totale);

// The message of a write refused on a transmitted application.
QString messaggioDomandaBloccata();

// The faults of the reference tables that leave an edition's lines uncomputable: an expense item
// missing from CentroCostoSpesa, or a Dest naming no participant box. A retry cannot mend them; the
// tables must be updated. Each is refused as BadValue with a text that names the item and with its
// own error number, by which guastoRiferimento() tells it from any other refusal.
enum class GuastoRiferimento { Nessuno, VoceMancante, CasellaInesistente };
GuastoRiferimento guastoRiferimento(const db::Status& st);
// The step of the sheet a fault of the reference tables stopped: the load's recomputation of the
// lines, a typed count's, the expense tab's copy, the save.
enum class PassoRighe { Caricamento, Conteggi, Copia, Salvataggio };
// The text of the box (OK only) that tells a fault of the reference tables met at that step: the
// fault, then what was left undone. Nothing for any other failure.
std::optional<QString> messaggioGuasto(const db::Status& st, PassoRighe passo);
QString messaggioVoceMancante(int centro, int spesa);
QString messaggioCasellaInesistente(int centro, int spesa, const QString& dest);

// A number as plain text in the system's format: no grouping, "," as decimal point.
QString testoNumero(double v);

} // namespace legacy
