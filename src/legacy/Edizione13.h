#pragma once

#include "courses/Edizione.h"
#include "platform/db/Guarded.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace legacy {

// An edition as the earlier sheet reads and writes it: the current sheet's edition with three
// more priority criteria and the country and certification descriptions. The columns the
// earlier sheet does not show (ProgrCodMacrocorso, NumProtPiano, FasciaKM, NumGGviaggio,
// NumAllSostLing, ...) are never written by it.
struct Edizione13 : courses::Edizione {
    std::array<bool, 3> chkPOCAltri{}; // chkPOC_3..chkPOC_5
    QString desStato;
    QString desCert;

    bool poc(int k) const { return k < 3 ? chkPOC[size_t(k)] : chkPOCAltri[size_t(k - 3)]; }
    void setPoc(int k, bool v) { (k < 3 ? chkPOC[size_t(k)] : chkPOCAltri[size_t(k - 3)]) = v; }

    friend bool operator==(const Edizione13&, const Edizione13&) = default;
};

// The columns the earlier sheet writes, key first (40 in all).
const QStringList& colonneEdizione13();
// Its values for those columns, key excluded.
db::Fields campiEdizione13(const Edizione13& ed);
db::Fields chiaveEdizione13(const Edizione13& ed);

// Reads the edition with its descriptions. No such row: NoCurrentRow.
[[nodiscard]] db::Status LeggiEdizione13(db::Connection& db, qint32 numDoma, qint32 sede,
                                         const QString& corso, Edizione13& ed);

// What a new edition gets besides its row, inside the insertion's transaction: its expense lines
// (copied from its macrocourse and computed); `totale` is their total, stored as CostoTotale.
using RigheNuovaEdizione = std::function<db::Status(const Edizione13& ed, double& totale)>;
// The stored edition's lines recomputed from its stored counts, inside the save's transaction;
// `totale` is their total, stored as CostoTotale, and `scritte` tells whether lines were written.
// `stored` holds the key, the macrocourse, the action and the counts.
using RigheEdizione = std::function<db::Status(const Edizione13& stored, double& totale, bool& scritte)>;

// Writes the columns of `scheda` that differ from `letta` (the row as the sheet read it, with what
// its own saves wrote since), inside one transaction, only while they still hold what was read.
// Nothing changed: nothing written. Another workstation changed one of them: RowChangedElsewhere;
// the row is gone: RowDeletedElsewhere. A column only another workstation changed is left as it
// stored it. With `righe`, the same transaction then brings the lines and CostoTotale in line with
// the counts the row holds, also when the write was refused: whatever another workstation wrote
// into the lines meanwhile, counts, lines and total agree afterwards. A save that writes the
// row or its lines also writes the fixed columns (courses::ColonneFisseEdizione()). `scritta`
// tells whether anything was written. On success `dopo` is what the next save compares with:
// `letta` with what this save wrote and the total it stored; another workstation's change never
// enters it.
[[nodiscard]] db::Status AggiornaEdizione13(db::Connection& db, const Edizione13& letta,
                                            const Edizione13& scheda, bool* scritta = nullptr,
                                            const RigheEdizione& righe = {}, Edizione13* dopo = nullptr);

// The edition is left without storing what was typed: in one transaction its lines and CostoTotale
// follow the counts the row holds now, whoever stored them, and when either is written the fixed
// columns are written with them. An edition no longer stored: nothing.
[[nodiscard]] db::Status RipristinaRigheEdizione13(db::Connection& db, const Edizione13& ed,
                                                   const RigheEdizione& righe);

// Stores a new edition under the next code of the application, with its lines and its total, in
// one transaction: nothing is stored when a step fails. ed.corso and ed.costoTotale are set only
// when the edition is stored. Codes above 9999 are refused.
[[nodiscard]] db::Status InserisciEdizione13(db::Connection& db, Edizione13& ed,
                                             const RigheNuovaEdizione& righe);

// A stored edition without lines gets them in one transaction (part of the caller's, when it has
// one): `righe` copies and computes them, CostoTotale takes their total (given back in `totale`) and
// the fixed columns are written with them. A transmitted application is refused, nothing written.
[[nodiscard]] db::Status CopiaRigheEdizione13(db::Connection& db, const Edizione13& ed,
                                              const RigheNuovaEdizione& righe, double& totale);

// Stores again, under its own key, an edition another workstation deleted; a stored one is never
// overwritten (DuplicateKey).
[[nodiscard]] db::Status ReinserisciEdizione13(db::Connection& db, const Edizione13& ed);

// The tables whose rows belong to an edition of the earlier sheet.
const QStringList& tabelleFiglieEdizione13();
// Deletes the edition with its expense lines, partner intermediaries and subjects, in one
// transaction; `trovata` is false when its row was already gone.
[[nodiscard]] db::Status EliminaEdizione13(db::Connection& db, qint32 numDoma, qint32 sede,
                                           const QString& corso, bool& trovata);

// True when every column the user can edit holds in `scheda` what it holds in `letta` (the
// row as the sheet showed it): the change test of leaving and moving.
bool DatiModificabiliUguali13(const Edizione13& letta, const Edizione13& scheda);

} // namespace legacy
