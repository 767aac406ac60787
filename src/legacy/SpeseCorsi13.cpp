/*
 * Reads, recomputes and writes the earlier expense lines of a course edition in CorsiPropSpese,
 * keyed by application number, seat and course. Callers build that key with edizioneCorrente. Each
 * write here opens a transaction, first checks that the application may still be modified, and
 * returns before the commit on the first failure. Recomputation reads the lines together with each
 * item's participant box from CentroCostoSpesa, passes them to CalcolaSpese13, and writes back
 * Dest, Ore, UCS and TotaleSpesa. Faults in the reference tables travel as BadValue statuses with
 * their own error numbers; guastoRiferimento recognises them and messaggioGuasto turns them into
 * text for the step that failed.
 */
#include "legacy/SpeseCorsi13.h"

#include "data/DomandaBloccata.h"

#include "core/AppState.h"
#include "core/General.h"
#include "core/VbConv.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

using namespace Qt::Literals::StringLiterals;

namespace legacy {

namespace {

// Shared WHERE clause. Its three parameters come from chiave in the same order, and callers append
// further conditions and parameters after it.
const QString kEdizione = u" NumDoma=? AND SedeInteressata=? AND Corso=?"_s;

QList<db::Value> chiave(const EdizioneSpese13& ed) {
    return {qint64(ed.numDoma), qint64(ed.sede), ed.corso};
}

// NULL columns count as 0 in every total, fee, duration and hour read here.
double numeroOZero(const db::Value& v) {
    return v.isNull() ? 0.0 : v.toDouble();
}

// Each error built here carries db::errnum::BadValue as its number, whatever its code.
db::Status errore(db::ErrorCode code, const QString& testo) {
    return db::Status::error(code, db::errnum::BadValue, testo);
}

} // namespace

EdizioneSpese13 edizioneCorrente(const core::AppState& state) {
    EdizioneSpese13 ed;
    ed.numDoma = state.NumDomaCorrente;
    // The seat is held as text in the state and converted with core::Val.
    ed.sede = qint32(core::Val(state.SedeCorrente));
    ed.corso = state.CorsoCorrente;
    ed.idMacrocorso = state.IdMacrocorsoCorrente;
    return ed;
}

QString testoNumero(double v) {
    // Up to 15 significant digits with a comma decimal and no grouping: 1234.5 becomes "1234,5".
    QString t = QString::number(v, 'g', 15);
    t.replace(u'.', u',');
    return t;
}

QString messaggioDomandaBloccata() {
    return u"La domanda è stata trasmessa e non può più essere modificata: i dati restano come erano."_s;
}

namespace {

// The reference faults' error numbers, in the range the classic numbering leaves to a program's own
// errors (0x80040000 onwards).
constexpr int kErroriPropri = -2147221504;

int numeroGuasto(GuastoRiferimento g) {
    // Each fault gets its own number, 1000 plus its enum value above the base, which
    // guastoRiferimento matches back.
    return kErroriPropri + 1000 + int(g);
}

db::Status erroreRiferimento(GuastoRiferimento g, const QString& testo) {
    return db::Status::error(db::ErrorCode::BadValue, numeroGuasto(g), testo);
}

} // namespace

GuastoRiferimento guastoRiferimento(const db::Status& st) {
    // Only BadValue statuses whose number equals one of the two faults' numbers are recognised;
    // everything else is Nessuno.
    if (st.code != db::ErrorCode::BadValue)
        return GuastoRiferimento::Nessuno;
    for (GuastoRiferimento g : {GuastoRiferimento::VoceMancante, GuastoRiferimento::CasellaInesistente})
        if (st.number == numeroGuasto(g))
            return g;
    return GuastoRiferimento::Nessuno;
}

std::optional<QString> messaggioGuasto(const db::Status& st, PassoRighe passo) {
    // Other failures get no text, so the caller shows its own message.
    if (guastoRiferimento(st) == GuastoRiferimento::Nessuno)
        return std::nullopt;
    QString esito;
    switch (passo) {
    case PassoRighe::Caricamento:
        esito = u"Le righe di spesa del corso non sono state ricalcolate dai partecipanti registrati."_s;
        break;
    case PassoRighe::Conteggi:
        esito = u"Le righe di spesa non sono state ricalcolate: i partecipanti digitati restano a video, non "
                u"salvati."_s;
        break;
    case PassoRighe::Copia:
        esito = u"Le righe di spesa del macrocorso non sono state copiate nel corso."_s;
        break;
    case PassoRighe::Salvataggio:
        esito = u"Il corso non è stato salvato: le modifiche restano a video."_s;
        break;
    }
    // The status text comes first, then, on a new line, what the failed step left undone.
    return st.text + u"\r\n"_s + esito;
}

QString messaggioVoceMancante(int centro, int spesa) {
    return u"La voce di spesa "_s + QString::number(centro) + u'.' + QString::number(spesa) +
           u" manca dall'elenco delle voci: aggiornare le tabelle."_s;
}

QString messaggioCasellaInesistente(int centro, int spesa, const QString& dest) {
    return u"La voce di spesa "_s + QString::number(centro) + u'.' + QString::number(spesa) +
           u" indica una casella dei partecipanti che non esiste (\""_s + dest +
           u"\"): aggiornare le tabelle."_s;
}

QString messaggioQuotaMaster() {
    return u"La quota di iscrizione deve essere maggiore di 0 e non superiore a 3200."_s;
}

db::Status ContaSpeseCorso(db::Connection& db, const EdizioneSpese13& ed, bool& vuota) {
    db::Status st;
    const db::Value n =
        db.scalar(u"SELECT COUNT(*) FROM CorsiPropSpese WHERE"_s + kEdizione, chiave(ed), &st);
    // vuota is written only when the count succeeds.
    if (st.ok())
        vuota = n.toInt() == 0;
    return st;
}

db::Status ContaRecord(db::Connection& db, const QString& tabella, const EdizioneSpese13& ed, qint64& righe) {
    // The table name becomes statement text: only the edition's child tables qualify.
    if (tabella != u"PartnerIntermediario" && tabella != u"SoggettiInteressati")
        return errore(db::ErrorCode::UnknownField,
                      u"Tabella non prevista per il conteggio: "_s + tabella + u'.');
    db::Status st;
    const db::Value n =
        db.scalar(u"SELECT COUNT(*) FROM "_s + tabella + u" WHERE"_s + kEdizione, chiave(ed), &st);
    if (st.ok())
        righe = n.toInt();
    return st;
}

db::Status LeggiSettMacrocorso(db::Connection& db, const EdizioneSpese13& ed, int centro, int spesa,
                               qint64& sett) {
    db::Status st;
    const db::Value v =
        db.scalar(u"SELECT Sett FROM MacrocorsiPropSpese WHERE IdAttivita=? AND CodCentro=? AND CodSpesa=?"_s,
                  {qint64(ed.idMacrocorso), qint64(centro), qint64(spesa)}, &st);
    // The macrocourse's weeks are rounded with arrotondaPari, and a NULL value gives 0.
    if (st.ok())
        sett = arrotondaPari(numeroOZero(v));
    return st;
}

db::Status CopiaSpeseMacrocorso(db::Connection& db, const EdizioneSpese13& ed) {
    // An edition not yet stored has no key to copy under: success, with nothing written.
    if (!ed.registrata())
        return {};
    db::Transaction tr(db);
    if (!tr.status().ok())
        return tr.status();
    // Another workstation may have transmitted the application since this one read it.
    if (db::Status st = data::VerificaDomandaModificabile(db, ed.numDoma); !st.ok())
        return st;
    struct Modello {
        db::Value centro, spesa, sett, ore, ucs;
    };
    std::vector<Modello> modello;
    {
        // The model is read in full and its recordset closed before the inserts start.
        db::Recordset rs(&db);
        db::Status st = rs.open(u"SELECT CodCentro, CodSpesa, Sett, Ore, UCS FROM MacrocorsiPropSpese "
                                u"WHERE IdAttivita=? ORDER BY CodCentro, CodSpesa"_s,
                                {qint64(ed.idMacrocorso)});
        for (; st.ok() && !rs.eof(); st = rs.moveNext())
            modello.push_back({rs.value(0), rs.value(1), rs.value(2), rs.value(3), rs.value(4)});
        if (!st.ok())
            return st;
    }
    // Each copied line gets PFA 1 and Dest 0, and no TotaleSpesa is inserted; computing the lines
    // is left to AggiornaGrigliaSpese.
    const QString ins =
        u"INSERT INTO CorsiPropSpese (NumDoma, PFA, SedeInteressata, Corso, CodCentro, CodSpesa, "
        u"Sett, Ore, UCS, Dest) VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, 0)"_s;
    std::optional<std::pair<qint64, qint64>> riga10;
    for (const Modello& m : modello) {
        if (m.centro.toInt() == 42 && m.spesa.toInt() == 10)
            riga10 = {arrotondaPari(numeroOZero(m.sett)), arrotondaPari(numeroOZero(m.ore))};
        if (db::Status st = db.execute(ins, QList<db::Value>(chiave(ed))
                                                << m.centro << m.spesa << m.sett << m.ore << m.ucs);
            !st.ok())
            return st;
    }
    if (riga10)
        if (db::Status st =
                db.execute(ins, QList<db::Value>(chiave(ed))
                                    << qint64(42) << qint64(24) << riga10->first << riga10->second << 2.0);
            !st.ok())
            return st;
    // The commit is reached only after every insert has succeeded.
    return tr.commit();
}

db::Status ImpostaDurataAzione(db::Connection& db, const EdizioneSpese13& ed, const QString& chiaveAzione,
                               DurateAzione13& durate) {
    db::Status st;
    // After the first failed read, the callback returns 0 without reading again, and that first
    // failure is what the function returns. durate is assigned in either case.
    durate = DurateAzione(FinaleAzione(chiaveAzione), [&](int centro, int spesa) -> qint64 {
        qint64 s = 0;
        if (st.ok())
            st = LeggiSettMacrocorso(db, ed, centro, spesa, s);
        return s;
    });
    return st;
}

db::Status LeggiIndiceDest(db::Connection& db, int centro, int spesa, int& casella) {
    db::Recordset rs(&db);
    db::Status st = rs.open(u"SELECT Dest FROM CentroCostoSpesa WHERE CodCentro=? AND CodSpesa=?"_s,
                            {qint64(centro), qint64(spesa)});
    if (!st.ok())
        return st;
    // A missing CentroCostoSpesa row for the item is reported as a reference fault, not as a plain
    // read error.
    if (rs.eof())
        return erroreRiferimento(GuastoRiferimento::VoceMancante, messaggioVoceMancante(centro, spesa));
    const QString d = core::StringaDaCampo(rs.value(0)).trimmed();
    // Empty or "N" means the item uses no participant box.
    if (d.isEmpty() || d == u"N") {
        casella = NessunaCasella;
        return {};
    }
    bool ok = false;
    const int i = d.toInt(&ok);
    // Only 0 to 4 name a box. A value such as "7" or "x" becomes a CasellaInesistente fault
    // quoting the stored text.
    if (!ok || i < 0 || i > 4)
        return erroreRiferimento(GuastoRiferimento::CasellaInesistente,
                                 messaggioCasellaInesistente(centro, spesa, d));
    casella = i;
    return {};
}

db::Status LeggiMonteOre(db::Connection& db, const EdizioneSpese13& ed, int spesa, qint64& monteOre) {
    db::Status st;
    // Ore × Dest of the item's line with the lowest CodCentro; no line or a NULL product gives 0.
    const db::Value v = db.scalar(u"SELECT Ore * Dest FROM CorsiPropSpese WHERE"_s + kEdizione +
                                      u" AND CodSpesa=? ORDER BY CodCentro"_s,
                                  QList<db::Value>(chiave(ed)) << qint64(spesa), &st);
    if (st.ok())
        monteOre = arrotondaPari(numeroOZero(v));
    return st;
}

db::Status LeggiMonteOreRif(db::Connection& db, const EdizioneSpese13& ed, int derivata,
                            const QString& chiaveAzione, qint64& monteOre) {
    monteOre = 0;
    const int rif = VoceRiferimento(derivata, FinaleAzione(chiaveAzione));
    // An item with no reference (rif 0) gives 0 hours without a read.
    return rif == 0 ? db::Status{} : LeggiMonteOre(db, ed, rif, monteOre);
}

db::Status LeggiTotaleEdizione(db::Connection& db, const EdizioneSpese13& ed, double& totale) {
    totale = 0;
    // An unstored edition totals 0. A stored edition without lines also gives 0, because its SUM
    // is NULL.
    if (!ed.registrata())
        return {};
    db::Status st;
    const db::Value v =
        db.scalar(u"SELECT SUM(TotaleSpesa) FROM CorsiPropSpese WHERE"_s + kEdizione, chiave(ed), &st);
    if (st.ok())
        totale = numeroOZero(v);
    return st;
}

db::Status LeggiRigheSpesa13(db::Connection& db, const EdizioneSpese13& ed, std::vector<RigaSpesa13>& righe) {
    righe.clear();
    {
        // The recordset closes at the end of this block, before the per-line look-ups run their
        // own queries.
        db::Recordset rs(&db);
        db::Status st =
            rs.open(u"SELECT CodCentro, CodSpesa, Ore, Dest, UCS, TotaleSpesa FROM CorsiPropSpese "
                    u"WHERE"_s +
                        kEdizione + u" ORDER BY CodCentro, CodSpesa"_s,
                    chiave(ed));
        for (; st.ok() && !rs.eof(); st = rs.moveNext())
            righe.push_back({int(rs.value(0).toInt()), int(rs.value(1).toInt()), numeroOZero(rs.value(2)),
                             arrotondaPari(numeroOZero(rs.value(3))), numeroOZero(rs.value(4)),
                             numeroOZero(rs.value(5))});
        if (!st.ok())
            return st;
    }
    // Each line learns its participant box. The first look-up fault stops the loop and returns
    // that fault, with the remaining lines' boxes unset.
    for (RigaSpesa13& r : righe)
        if (db::Status st = LeggiIndiceDest(db, r.centro, r.spesa, r.casella); !st.ok())
            return st;
    return {};
}

db::Status AggiornaGrigliaSpese(db::Connection& db, const EdizioneSpese13& ed, const QStringList& numAll,
                                const QString& chiaveAzione, bool* eseguito) {
    // eseguito reports whether a commit happened: it is reset first and set only after the commit
    // succeeds.
    if (eseguito)
        *eseguito = false;
    const auto caselle = LeggiPartecipanti(numAll);
    // Unreadable participant boxes or an unstored edition return success with nothing written.
    if (!caselle || !ed.registrata())
        return {};
    db::Transaction tr(db);
    if (!tr.status().ok())
        return tr.status();
    // Another workstation may have transmitted the application since this one read it.
    if (db::Status st = data::VerificaDomandaModificabile(db, ed.numDoma); !st.ok())
        return st;
    std::vector<RigaSpesa13> righe;
    if (db::Status st = LeggiRigheSpesa13(db, ed, righe); !st.ok())
        return st;
    // The computation changes only the lines in memory; the loop below then writes back every
    // line, changed or not.
    CalcolaSpese13(righe, *caselle, FinaleAzione(chiaveAzione));
    for (const RigaSpesa13& r : righe) {
        const db::Status st =
            db.execute(u"UPDATE CorsiPropSpese SET Dest=?, Ore=?, UCS=?, TotaleSpesa=? WHERE"_s + kEdizione +
                           u" AND CodCentro=? AND CodSpesa=?"_s,
                       QList<db::Value>{r.dest, r.ore, r.ucs, r.totale} << chiave(ed) << qint64(r.centro)
                                                                        << qint64(r.spesa));
        if (!st.ok())
            return st;
    }
    db::Status st = tr.commit();
    if (st.ok() && eseguito)
        *eseguito = true;
    return st;
}

db::Status RicalcolaSpese(db::Connection& db, const EdizioneSpese13& ed, const QStringList& numAll,
                          const QString& chiaveAzione, bool bloccata, bool* eseguito) {
    // A locked application is a success with nothing written, not an error.
    if (bloccata) {
        if (eseguito)
            *eseguito = false;
        return db::Status::success();
    }
    return AggiornaGrigliaSpese(db, ed, numAll, chiaveAzione, eseguito);
}

db::Status controllaSpese(db::Connection& db, const EdizioneSpese13& ed, QString& testo) {
    // testo is cleared first and set only once the whole read has succeeded, so a failure leaves
    // it empty.
    testo.clear();
    db::Recordset rs(&db);
    db::Status st =
        rs.open(u"SELECT S.CodCentro, S.CodSpesa, S.Dest, M.DestMin, M.DestMax "
                u"FROM CorsiPropSpese S "
                u"INNER JOIN CorsiProp P ON P.Corso = S.Corso AND P.SedeInteressata = S.SedeInteressata "
                u"AND P.PFA = S.PFA AND P.NumDoma = S.NumDoma "
                u"INNER JOIN AzioneMassimaliPar M ON P.CodAzione = M.CodAzione AND P.CodMisura = M.CodMisura "
                u"AND P.CodAsse = M.CodAsse AND S.CodSpesa = M.CodSpesa AND S.CodCentro = M.CodCentro "
                u"WHERE P.NumDoma=? AND P.SedeInteressata=? AND P.Corso=? "
                u"AND (S.Dest < M.DestMin OR S.Dest > M.DestMax) ORDER BY S.CodCentro, S.CodSpesa"_s,
                chiave(ed));
    QString out;
    for (; st.ok() && !rs.eof(); st = rs.moveNext())
        out += RigaFuoriIntervallo(int(rs.value(0).toInt()), int(rs.value(1).toInt()), rs.value(2).toInt(),
                                   rs.value(3).toInt(), rs.value(4).toInt());
    if (st.ok())
        testo = out;
    return st;
}

db::Status LeggiGrigliaSpese13(db::Connection& db, const EdizioneSpese13& ed,
                               std::vector<RigaGriglia13>& righe) {
    righe.clear();
    // An unstored edition gives an empty list and success.
    if (!ed.registrata())
        return {};
    db::Recordset rs(&db);
    // Lines are ordered by the action's position cast to an integer, so "10" follows "9". The
    // joins leave out lines that AzioneCentroCostoSpesa does not link to the edition's action.
    db::Status st = rs.open(
        u"SELECT S.CodCentro, S.CodSpesa, C.DescrSpesa, S.Sett, S.Ore, S.Dest, S.UCS, S.TotaleSpesa "
        u"FROM CorsiPropSpese S "
        u"INNER JOIN CorsiProp P ON P.Corso = S.Corso AND P.SedeInteressata = S.SedeInteressata "
        u"AND P.PFA = S.PFA AND P.NumDoma = S.NumDoma "
        u"INNER JOIN CentroCostoSpesa C ON S.CodSpesa = C.CodSpesa AND S.CodCentro = C.CodCentro "
        u"INNER JOIN AzioneCentroCostoSpesa A ON P.CodAzione = A.CodAzione AND P.CodMisura = A.CodMisura "
        u"AND P.CodAsse = A.CodAsse AND A.CodSpesa = C.CodSpesa AND A.CodCentro = C.CodCentro "
        u"WHERE P.NumDoma=? AND P.SedeInteressata=? AND P.Corso=? ORDER BY CAST(A.Pos AS INTEGER)"_s,
        chiave(ed));
    for (; st.ok() && !rs.eof(); st = rs.moveNext()) {
        RigaGriglia13 r;
        r.centro = int(rs.value(0).toInt());
        r.spesa = int(rs.value(1).toInt());
        // The eight selected columns become the grid's eight cells in order: centre, item,
        // description, weeks, hours, participants, parameter and total.
        for (int c = 0; c < 8; ++c) {
            const db::Value v = rs.value(c);
            // An empty value shows as an empty cell.
            r.celle << (v.isNumber() ? testoNumero(v.toDouble()) : core::StringaDaCampo(v));
        }
        righe.push_back(std::move(r));
    }
    return st;
}

db::Status LeggiQuotaMaster(db::Connection& db, const EdizioneSpese13& ed, std::optional<qint64>& quota) {
    // quota stays empty when the edition has no 42-12 line.
    quota.reset();
    db::Recordset rs(&db);
    db::Status st = rs.open(u"SELECT UCS FROM CorsiPropSpese WHERE"_s + kEdizione +
                                u" AND CodCentro=42 AND CodSpesa=12"_s,
                            chiave(ed));
    if (st.ok() && !rs.eof())
        quota = arrotondaPari(numeroOZero(rs.value(0)));
    return st;
}

QString messaggioQuotaCambiata(qint64 ora) {
    return u"Un'altra postazione ha cambiato la quota di iscrizione al master dopo la lettura (ora %1): "
           u"nulla è stato modificato. Ripetere la modifica se serve ancora."_s.arg(ora);
}

db::Status ScriviQuotaMaster(db::Connection& db, const EdizioneSpese13& ed, qint64 letta, qint64 quota,
                             bool bloccata, double& totale) {
    // A locked application is refused before any transaction is opened.
    if (bloccata)
        return errore(db::ErrorCode::BadValue, messaggioDomandaBloccata());
    // A fee outside 1..QuotaMasterMassima is refused, including the 0 that unparsable input
    // becomes.
    if (quota <= 0 || quota > QuotaMasterMassima)
        return errore(db::ErrorCode::BadValue, messaggioQuotaMaster());
    db::Transaction tr(db);
    if (!tr.status().ok())
        return tr.status();
    // Another workstation may have transmitted the application since this one read it.
    if (db::Status st = data::VerificaDomandaModificabile(db, ed.numDoma); !st.ok())
        return st;
    // The fee stored now, inside the write's transaction: another workstation's is never overwritten.
    std::optional<qint64> ora;
    if (db::Status st = LeggiQuotaMaster(db, ed, ora); !st.ok())
        return st;
    // Refused only when the stored fee matches neither the value read nor the new one. Read 1000
    // and entered 1500: a stored 1200 refuses, a stored 1500 proceeds. A missing line passes here
    // and is caught by the zero-row update.
    if (ora && *ora != letta && *ora != quota)
        return db::Status::error(db::ErrorCode::RowChangedElsewhere, db::errnum::RowDeletedElsewhere,
                                 messaggioQuotaCambiata(*ora));
    qint64 righe = 0;
    // The line's total becomes fee × participants, with NULL participants counting 0: fee 1500
    // with Dest 3 stores 4500.
    db::Status st = db.execute(u"UPDATE CorsiPropSpese SET UCS=?, TotaleSpesa=? * IFNULL(Dest, 0) WHERE"_s +
                                   kEdizione + u" AND CodCentro=42 AND CodSpesa=12"_s,
                               QList<db::Value>{quota, quota} << chiave(ed), &righe);
    if (!st.ok())
        return st;
    // No 42-12 line was updated, so the line is gone since the read.
    if (righe == 0)
        return db::Status::error(db::ErrorCode::RowDeletedElsewhere, db::errnum::NoCurrentRow,
                                 u"L'edizione non ha più la spesa di iscrizione al master: nulla è stato "
                                 u"modificato."_s);
    // CostoTotale is refreshed in the same transaction, so the fee and the edition cost commit
    // together.
    if (st = AggiornaCostoTotale(db, ed, totale); !st.ok())
        return st;
    return tr.commit();
}

db::Status AggiornaCostoTotale(db::Connection& db, const EdizioneSpese13& ed, double& totale) {
    // An unstored edition yields total 0 and nothing is written.
    db::Status st = LeggiTotaleEdizione(db, ed, totale);
    if (!st.ok() || !ed.registrata())
        return st;
    return db.execute(u"UPDATE CorsiProp SET CostoTotale=? WHERE"_s + kEdizione,
                      QList<db::Value>{totale} << chiave(ed));
}

} // namespace legacy
