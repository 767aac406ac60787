/*
 * Reads, saves, inserts, restores, copies lines for and deletes a CorsiProp edition row on behalf
 * of the earlier sheet, each writing path inside one db::Transaction. campiEdizione13 and
 * chiaveEdizione13 give the column lists shared by the guarded update, the insert, the column list
 * and the change test, so a column added there reaches all of them. Expense lines are computed by
 * callbacks the caller supplies. righeDaConteggi rereads the stored counts, runs the callback and
 * writes CostoTotale only when it changes. Save and restore go through it, while copy and insert
 * write the callback's total directly.
 */
#include "legacy/Edizione13.h"

#include "courses/CicloCorso.h"
#include "data/DomandaBloccata.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

using namespace Qt::Literals::StringLiterals;

namespace legacy {

namespace {

// What the lines' computation reads of the stored row (macrocourse, action and counts), from the
// table itself: a reference table the descriptions come from does not stop it. No row: NoCurrentRow.
db::Status leggiConteggi(db::Connection& db, const Edizione13& ed, Edizione13& stored) {
    db::Recordset rs(&db);
    if (db::Status st =
            rs.open(u"SELECT idMacrocorso, CodAsse, CodMisura, CodAzione, NumAll0, NumAll1, "
                    u"NumAll2, NumAll3 FROM CorsiProp"_s +
                        courses::ClausolaEdizione,
                    {db::Value(qint64(ed.numDoma)), db::Value(qint64(ed.sede)), db::Value(ed.corso)});
        !st.ok())
        return st;
    // An edition deleted elsewhere shows up as NoCurrentRow, which RipristinaRigheEdizione13
    // treats as nothing to do.
    if (rs.eof())
        return db::Status::error(db::ErrorCode::NoCurrentRow, db::errnum::NoCurrentRow,
                                 u"L'edizione %1 non esiste."_s.arg(ed.corso));
    // stored is reset first, so the callback sees the key, the macrocourse, the action codes and
    // the counts, with every other field default.
    stored = Edizione13{};
    stored.numDoma = ed.numDoma;
    stored.sede = ed.sede;
    stored.corso = ed.corso;
    stored.idMacrocorso = qint32(rs.value(0).toInt());
    stored.codAsse = rs.value(1).toString();
    stored.codMisura = rs.value(2).toString();
    stored.codAzione = rs.value(3).toString();
    // NumAll0 to NumAll3 are columns 4 to 7 of the select.
    for (int k = 0; k < 4; ++k)
        stored.numAll[size_t(k)] = int(rs.value(4 + k).toInt());
    return db::Status::success();
}

// Inside the caller's transaction: the edition's lines and CostoTotale follow the counts its row
// holds now. `totale` is that total; `scritto` tells whether the lines or the total were written.
db::Status righeDaConteggi(db::Connection& db, const Edizione13& ed, const RigheEdizione& righe,
                           double& totale, bool& scritto) {
    // Cleared first so that every early return reports nothing written.
    scritto = false;
    Edizione13 stored;
    if (db::Status st = leggiConteggi(db, ed, stored); !st.ok())
        return st;
    // Zeroed before the callback fills it.
    totale = 0;
    bool righeScritte = false;
    if (db::Status st = righe(stored, totale, righeScritte); !st.ok())
        return st;
    // A total that already agrees is not written again.
    qint64 scritte = 0;
    // IS NULL is spelt out because NULL <> ? is never true in SQL. A stored total that equals the
    // computed one, for example 1200 and 1200, leaves scritte at 0.
    if (db::Status st = db.execute(u"UPDATE CorsiProp SET CostoTotale = ?"_s + courses::ClausolaEdizione +
                                       u" AND (CostoTotale IS NULL OR CostoTotale <> ?)"_s,
                                   {db::Value(totale), db::Value(qint64(ed.numDoma)),
                                    db::Value(qint64(ed.sede)), db::Value(ed.corso), db::Value(totale)},
                                   &scritte);
        !st.ok())
        return st;
    // Something counts as written when the callback wrote lines or the total changed.
    scritto = righeScritte || scritte > 0;
    // A total written on an application transmitted meanwhile goes back with the transaction.
    if (scritte > 0)
        return data::VerificaDomandaModificabile(db, ed.numDoma);
    return db::Status::success();
}

// The reading after a save of `scritto` over `letta`. The save wrote the columns that differed
// and the others already held the sheet's value, so every column the sheet writes now reads as
// the sheet holds it; the columns it never writes stay as read.
Edizione13 letturaDopo(const Edizione13& letta, const Edizione13& scritto, double totale) {
    // Starts from what was written, then takes the columns the sheet never writes back from letta,
    // so a FasciaKM changed elsewhere stays as letta read it.
    Edizione13 e = scritto;
    e.progrCodMacrocorso = letta.progrCodMacrocorso;
    e.progrAccMacrocorso = letta.progrAccMacrocorso;
    e.numProtPiano = letta.numProtPiano;
    e.dataProtPiano = letta.dataProtPiano;
    e.fasciaKM = letta.fasciaKM;
    e.numGGviaggio = letta.numGGviaggio;
    e.numAllSostLing = letta.numAllSostLing;
    e.costoTotale = totale;
    return e;
}

} // namespace

// Built on the first call: the three key columns followed by each name campiEdizione13 yields for
// a default edition, in that function's order.
const QStringList& colonneEdizione13() {
    static const QStringList c = [] {
        QStringList l{u"NumDoma"_s, u"SedeInteressata"_s, u"Corso"_s};
        for (const auto& [nome, valore] : campiEdizione13(Edizione13{}))
            l << nome;
        return l;
    }();
    return c;
}

db::Fields chiaveEdizione13(const Edizione13& ed) {
    return {{u"NumDoma"_s, db::Value(qint64(ed.numDoma))},
            {u"SedeInteressata"_s, db::Value(qint64(ed.sede))},
            {u"Corso"_s, db::Value(ed.corso)}};
}

// PFA, CompoResp, CodQualif and Percorso take courses::ValoreFisso instead of an Edizione13
// member; the other values go through the courses helpers or db::Value.
db::Fields campiEdizione13(const Edizione13& e) {
    db::Fields f{
        {u"PFA"_s, courses::ValoreFisso(u"PFA")},
        {u"GrupOpe"_s, courses::ValoreTesto(e.grupOpe)},
        {u"Operatore"_s, db::Value(qint64(e.operatore))},
        {u"idMacrocorso"_s, db::Value(qint64(e.idMacrocorso))},
        {u"CompoResp"_s, courses::ValoreFisso(u"CompoResp")},
        {u"CodQualif"_s, courses::ValoreFisso(u"CodQualif")},
        {u"DenCorso"_s, courses::ValoreTesto(e.denCorso)},
        {u"DenSottotitolo"_s, courses::ValoreTesto(e.denSottotitolo)},
        {u"CodAsse"_s, courses::ValoreTesto(e.codAsse)},
        {u"CodMisura"_s, courses::ValoreTesto(e.codMisura)},
        {u"CodAzione"_s, courses::ValoreTesto(e.codAzione)},
        {u"CodStato"_s, courses::ValoreTesto(e.codStato)},
        {u"CodDest"_s, courses::ValoreCodiceNumerico(e.codDest)},
        {u"CodCert"_s, courses::ValoreCodiceNumerico(e.codCert)},
        {u"GI"_s, db::Value(e.gi)},
        {u"SL"_s, db::Value(e.sl)},
        {u"pre"_s, db::Value(e.pre)},
    };
    // NumAll0..NumAll3 come from numAll[0..3].
    for (int k = 0; k < 4; ++k)
        f.emplace_back(u"NumAll"_s + QString::number(k), db::Value(e.numAll[size_t(k)]));
    f.emplace_back(u"DurataAnnOre"_s, db::Value(e.durataAnnOre));
    f.emplace_back(u"DurataAnnOreFAD"_s, db::Value(e.durataAnnOreFAD));
    f.emplace_back(u"Percorso"_s, courses::ValoreFisso(u"Percorso"));
    f.emplace_back(u"Bando"_s, courses::ValoreTesto(e.bando));
    f.emplace_back(u"Autorita"_s, courses::ValoreTesto(e.autorita));
    f.emplace_back(u"Misura"_s, courses::ValoreTesto(e.misura));
    f.emplace_back(u"DataPresentazione"_s, courses::ValoreTesto(e.dataPresentazione));
    f.emplace_back(u"DataScadenza"_s, courses::ValoreTesto(e.dataScadenza));
    f.emplace_back(u"CostoTotale"_s, db::Value(e.costoTotale));
    // chkPOC_0..chkPOC_5 come through poc(): the first three from chkPOC and the rest from
    // chkPOCAltri.
    for (int k = 0; k < 6; ++k)
        f.emplace_back(u"chkPOC_"_s + QString::number(k), db::Value(e.poc(k)));
    f.emplace_back(u"EstremiAccordo"_s, courses::ValoreTesto(e.estremiAccordo));
    return f;
}

db::Status LeggiEdizione13(db::Connection& db, qint32 numDoma, qint32 sede, const QString& corso,
                           Edizione13& ed) {
    // The edition is read into a local and moved into ed only at the end, so ed is unchanged on
    // any failure.
    Edizione13 e;
    if (db::Status st = courses::LeggiEdizione(db, numDoma, sede, corso, e); !st.ok())
        return st;
    db::Recordset rs(&db);
    // A second read from QryCorsi after the base read; a row gone between the two reads gives
    // NoCurrentRow.
    if (db::Status st = rs.open(u"SELECT chkPOC_3, chkPOC_4, chkPOC_5, DesStato, DesCert FROM QryCorsi"_s +
                                    courses::ClausolaEdizione,
                                {db::Value(qint64(numDoma)), db::Value(qint64(sede)), db::Value(corso)});
        !st.ok())
        return st;
    if (rs.eof())
        return db::Status::error(
            db::ErrorCode::NoCurrentRow, db::errnum::NoCurrentRow,
            u"Il corso %1 non esiste più: un altro operatore lo ha cancellato."_s.arg(corso));
    // Only chkPOC_3 to chkPOC_5 are set here; 0 to 2 come from LeggiEdizione.
    for (int k = 3; k < 6; ++k)
        e.setPoc(k, rs.value(u"chkPOC_"_s + QString::number(k)).toBool());
    e.desStato = rs.value(u"DesStato").toString();
    e.desCert = rs.value(u"DesCert").toString();
    ed = std::move(e);
    return db::Status::success();
}

db::Status AggiornaEdizione13(db::Connection& db, const Edizione13& letta, const Edizione13& scheda,
                              bool* scritta, const RigheEdizione& righe, Edizione13* dopo) {
    // Stays false on every failure path and is set only after commit.
    if (scritta)
        *scritta = false;
    db::Transaction tr(db);
    if (!tr.status().ok())
        return tr.status();
    if (db::Status st = data::VerificaDomandaModificabile(db, scheda.numDoma); !st.ok())
        return st;
    // The total follows the lines, not what the sheet held: it is written below, from the lines.
    Edizione13 scritto = scheda;
    // With righe, the total is kept as read, so the guarded update neither compares nor writes the
    // sheet's total; righeDaConteggi writes it from the lines.
    if (righe)
        scritto.costoTotale = letta.costoTotale;
    // Built from the key from letta, the values read to guard with and the values to write.
    // updateGuarded reports in ha whether any column was written.
    const db::GuardedRow riga{u"CorsiProp"_s, chiaveEdizione13(letta), campiEdizione13(letta),
                              campiEdizione13(scritto)};
    bool ha = false;
    const db::Status esito = db::updateGuarded(db, riga, &ha);
    // With righe, a RowChangedElsewhere refusal is kept in esito and the lines are still brought
    // in line with the stored counts. Any other failure, or any failure without righe, returns
    // here.
    if (!esito.ok() && (!righe || esito.code != db::ErrorCode::RowChangedElsewhere))
        return esito;
    // The counts as stored now: the sheet's where it wrote them, another workstation's where only
    // that one changed them.
    double totale = scritto.costoTotale;
    bool righeScritte = false;
    if (righe)
        if (db::Status st = righeDaConteggi(db, letta, righe, totale, righeScritte); !st.ok())
            return st;
    // The fixed columns are written only after an accepted update that changed the row or its
    // lines; after a refusal they are not written, even when lines were rewritten.
    if (esito.ok() && (ha || righeScritte))
        if (db::Status st = courses::ScriviColonneFisse(db, letta.numDoma, letta.sede, letta.corso); !st.ok())
            return st;
    // The commit also happens after a refusal so that the recomputed lines and total persist. The
    // refusal is returned afterwards with scritta and dopo left untouched.
    if (db::Status st = tr.commit(); !st.ok())
        return st;
    if (!esito.ok())
        return esito;
    if (scritta)
        *scritta = ha || righeScritte;
    if (dopo)
        *dopo = letturaDopo(letta, scritto, totale);
    return db::Status::success();
}

db::Status RipristinaRigheEdizione13(db::Connection& db, const Edizione13& ed, const RigheEdizione& righe) {
    db::Transaction tr(db);
    if (!tr.status().ok())
        return tr.status();
    double totale = 0;
    bool scritto = false;
    if (db::Status st = righeDaConteggi(db, ed, righe, totale, scritto); !st.ok())
        // Deleted elsewhere: its lines went with it.
        return st.code == db::ErrorCode::NoCurrentRow ? db::Status::success() : st;
    // The fixed columns are written only when lines or the total actually changed.
    if (scritto)
        if (db::Status st = courses::ScriviColonneFisse(db, ed.numDoma, ed.sede, ed.corso); !st.ok())
            return st;
    return tr.commit();
}

db::Status CopiaRigheEdizione13(db::Connection& db, const Edizione13& ed, const RigheNuovaEdizione& righe,
                                double& totale) {
    // Zeroed first and set only after commit, so a failure leaves it at 0.
    totale = 0;
    db::Transaction tr(db);
    if (!tr.status().ok())
        return tr.status();
    if (db::Status st = data::VerificaDomandaModificabile(db, ed.numDoma); !st.ok())
        return st;
    double somma = 0;
    if (db::Status st = righe(ed, somma); !st.ok())
        return st;
    // Unlike in righeDaConteggi, the total is written even when it already matches.
    if (db::Status st = db.execute(u"UPDATE CorsiProp SET CostoTotale = ?"_s + courses::ClausolaEdizione,
                                   {db::Value(somma), db::Value(qint64(ed.numDoma)),
                                    db::Value(qint64(ed.sede)), db::Value(ed.corso)});
        !st.ok())
        return st;
    if (db::Status st = courses::ScriviColonneFisse(db, ed.numDoma, ed.sede, ed.corso); !st.ok())
        return st;
    if (db::Status st = tr.commit(); !st.ok())
        return st;
    totale = somma;
    return db::Status::success();
}

db::Status InserisciEdizione13(db::Connection& db, Edizione13& ed, const RigheNuovaEdizione& righe) {
    db::Transaction tr(db);
    if (!tr.status().ok())
        return tr.status();
    if (db::Status st = data::VerificaDomandaModificabile(db, ed.numDoma); !st.ok())
        return st;
    // Works on a copy with corso cleared and a total of 0; ed changes only after commit.
    Edizione13 nuova = ed;
    nuova.corso.clear();
    nuova.costoTotale = 0;
    // The code is taken inside this transaction: a second workstation waits and takes the next.
    if (db::Status st = courses::InserisciEdizione(db, nuova); !st.ok())
        return st;
    double totale = 0;
    // Without a callback the edition is stored with a total of 0.
    if (righe) {
        if (db::Status st = righe(nuova, totale); !st.ok())
            return st;
    }
    nuova.costoTotale = totale;
    // chkPOC_3..5 and the total are written by a separate UPDATE, keyed by the code
    // InserisciEdizione put into nuova.corso.
    QList<db::Value> p{
        db::Value(nuova.poc(3)), db::Value(nuova.poc(4)),          db::Value(nuova.poc(5)),
        db::Value(totale),       db::Value(qint64(nuova.numDoma)), db::Value(qint64(nuova.sede)),
        db::Value(nuova.corso)};
    if (db::Status st =
            db.execute(u"UPDATE CorsiProp SET chkPOC_3 = ?, chkPOC_4 = ?, chkPOC_5 = ?, CostoTotale = ?"_s +
                           courses::ClausolaEdizione,
                       p);
        !st.ok())
        return st;
    if (db::Status st = tr.commit(); !st.ok())
        return st;
    ed.corso = nuova.corso;
    ed.costoTotale = totale;
    return db::Status::success();
}

db::Status ReinserisciEdizione13(db::Connection& db, const Edizione13& ed) {
    db::Transaction tr(db);
    if (!tr.status().ok())
        return tr.status();
    if (db::Status st = data::VerificaDomandaModificabile(db, ed.numDoma); !st.ok())
        return st;
    // Writes the key and every field of ed as given, CostoTotale included.
    if (db::Status st = db::insertRow(db, u"CorsiProp"_s, chiaveEdizione13(ed), campiEdizione13(ed));
        !st.ok())
        return st;
    return tr.commit();
}

const QStringList& tabelleFiglieEdizione13() {
    // Passed to courses::EliminaEdizione as the tables to clear with the edition.
    static const QStringList t{u"CorsiPropSpese"_s, u"PartnerIntermediario"_s, u"SoggettiInteressati"_s};
    return t;
}

db::Status EliminaEdizione13(db::Connection& db, qint32 numDoma, qint32 sede, const QString& corso,
                             bool& trovata) {
    return courses::EliminaEdizione(db, numDoma, sede, corso, tabelleFiglieEdizione13(), trovata);
}

// Passes a's fields as the old values and b's fields, with CostoTotale taken from a, as the new
// ones. An empty changedColumns list means equal, so two editions that differ only in CostoTotale
// compare equal.
bool DatiModificabiliUguali13(const Edizione13& a, const Edizione13& b) {
    // Key, constants and the total (which follows the lines) are not the user's edits.
    return db::changedColumns({u"CorsiProp"_s,
                               {},
                               campiEdizione13(a),
                               [&] {
                                   db::Fields f = campiEdizione13(b);
                                   for (auto& [nome, valore] : f)
                                       if (nome == u"CostoTotale")
                                           valore = db::Value(a.costoTotale);
                                   return f;
                               }()})
        .isEmpty();
}

} // namespace legacy
