/*
 * Provides the operations behind an application's area training plan: reading, resetting, opening
 * and saving its SchedePFA row, checking the sheet, changing area, listing and editing its three
 * lists, and reading totals. Whole-plan writes open a db::Transaction and call
 * data::VerificaDomandaModificabile before writing. A failing step returns its status before
 * tx.commit(). Single list additions and removals are handed to data::ScriviInDomanda as lambdas.
 * Reads report failure through an optional db::Status* and return an empty, false or zero result.
 */
#include "legacy/PianoArea.h"

#include "core/General.h"
#include "data/DomandaBloccata.h"
#include "data/Lookups.h"
#include "platform/db/Connection.h"
#include "platform/db/Guarded.h"
#include "platform/db/Recordset.h"

using namespace Qt::StringLiterals;

namespace legacy {

namespace {

// The status pointer is optional throughout; with a null st the failure is simply not reported.
void imposta(db::Status* st, db::Status valore) {
    if (st)
        *st = std::move(valore);
}

// Rows of an application in one list table.
qint64 conta(db::Connection& conn, const QString& sql, const QList<db::Value>& params, db::Status* st) {
    db::Status s;
    const db::Value v = conn.scalar(sql, params, &s);
    imposta(st, s);
    // A failed count returns 0, the same value as an empty table, so only st tells the two apart.
    return s.ok() ? v.toInt() : 0;
}

// The rows of an area list's query, sorted as the list shows them.
template <typename Voce>
QList<VocePFA> elenco(db::Connection& conn, const QString& sql, qint32 numDoma, const QString& ordine,
                      Voce voce, db::Status* st) {
    QList<VocePFA> out;
    db::Recordset r(&conn);
    db::Status s = r.open(sql, {qint64(numDoma)});
    if (s.ok())
        s = r.setSort(ordine);
    // moveFirst runs only when there are rows; with none, the loop relies on eof() to end at once.
    if (s.ok() && r.recordCount() > 0)
        s = r.moveFirst();
    // A failing move also ends the loop: out keeps the rows read so far and st carries the error.
    for (; s.ok() && !r.eof(); s = r.moveNext())
        out.append(voce(r));
    imposta(st, s);
    return out;
}

} // namespace

QString AllineaNumero(qint32 n) {
    // Example: 7 gives "  7", 12 gives "12"; a negative number is also below 10, so -3 gives "
    // -3".
    return (n < 10 ? u"  "_s : QString()) + QString::number(n);
}

std::optional<SchedaPFA> LeggiSchedaPFA(db::Connection& conn, qint32 numDoma, db::Status* st) {
    db::Recordset r(&conn);
    const db::Status s = r.open(
        u"SELECT DenPFA, COD_AREA, Professionale_Descr FROM SchedePFA WHERE NumDoma=?"_s, {qint64(numDoma)});
    // st is written even on success. A missing row with an ok status gives nullopt: no plan is not
    // an error.
    imposta(st, s);
    if (!s.ok() || r.eof())
        return std::nullopt;
    SchedaPFA p;
    p.DenPFA = core::StringaDaCampo(r.value(u"DenPFA"));
    p.COD_AREA = int(r.value(u"COD_AREA").toInt());
    p.Professionale_Descr = core::StringaDaCampo(r.value(u"Professionale_Descr"));
    return p;
}

db::Status AzzeraSchedaPFA(db::Connection& conn, qint32 numDoma) {
    db::Transaction tx(conn);
    if (!tx.status().ok())
        return tx.status();
    // The check runs inside the transaction, so it and the writes that follow form one unit.
    if (db::Status st = data::VerificaDomandaModificabile(conn, numDoma); !st.ok())
        return st;
    // The three list tables are emptied before the plan row itself.
    for (const QString& tabella :
         {u"SchedePFA_Comuni"_s, u"SchedePFA_SediAccreditate"_s, u"SchedePFA_ATECO"_s, u"SchedePFA"_s}) {
        const db::Status st =
            conn.execute(u"DELETE FROM "_s + tabella + u" WHERE NumDoma=?"_s, {qint64(numDoma)});
        if (!st.ok())
            return st;
    }
    const db::Status st = conn.execute(
        u"INSERT INTO SchedePFA (NumDoma, PFA, DenPFA, COD_AREA, Professionale_Descr) VALUES (?, ?, '', 0, '')"_s,
        {qint64(numDoma), CodicePFA});
    if (!st.ok())
        return st;
    // Any earlier return leaves tx uncommitted.
    return tx.commit();
}

db::Status ApriSchedaPFA(db::Connection& conn, qint32 numDoma, bool bloccata, AperturaPFA* esito) {
    *esito = {};
    db::Status st;
    std::optional<SchedaPFA> p = LeggiSchedaPFA(conn, numDoma, &st);
    if (!st.ok())
        return st;
    // A plan with an area is shown as stored, with no further reads.
    if (p && p->COD_AREA != 0) {
        esito->scheda = std::move(p);
        return st;
    }
    if (p) {
        bool righe = false;
        for (const QString& tabella :
             {u"SchedePFA_Comuni"_s, u"SchedePFA_SediAccreditate"_s, u"SchedePFA_ATECO"_s}) {
            // Once a table has rows, || skips the remaining COUNT queries, and st keeps the last
            // status read.
            righe = righe || conn.scalar(u"SELECT COUNT(*) FROM "_s + tabella + u" WHERE NumDoma=?"_s,
                                         {qint64(numDoma)}, &st)
                                     .toInt() > 0;
            if (!st.ok())
                return st;
        }
        // Example: a row with COD_AREA 0, a blank name and an empty description, but two rows in
        // SchedePFA_Comuni, is shown with senzaArea set. With no rows anywhere it falls through to
        // the reset.
        if (righe || !p->DenPFA.trimmed().isEmpty() || !p->Professionale_Descr.trimmed().isEmpty()) {
            esito->scheda = std::move(p);
            esito->senzaArea = true;
            return st;
        }
    }
    // A locked application returns ok with esito still cleared, so the sheet opens empty and
    // nothing is written.
    if (bloccata)
        return st;
    // An absent row (p empty) also reaches here and gets the blank row.
    st = AzzeraSchedaPFA(conn, numDoma);
    // azzerata is true only when the reset succeeded.
    esito->azzerata = st.ok();
    return st;
}

db::Status SalvaSchedaPFA(db::Connection& conn, qint32 numDoma, const SchedaPFA& letta,
                          const DatiSchedaPFA& dati, SchedaPFA* dopo) {
    const bool professionale = dati.area == AreaPFA::Professionale;
    // Starting from letta keeps the description as read for the non-professional areas.
    SchedaPFA scritta = letta;
    scritta.DenPFA = dati.DenPFA;
    scritta.COD_AREA = int(dati.area);
    // The other areas leave the stored description alone.
    if (professionale)
        scritta.Professionale_Descr = dati.Professionale_Descr.trimmed();
    db::Transaction tx(conn);
    if (!tx.status().ok())
        return tx.status();
    if (db::Status st = data::VerificaDomandaModificabile(conn, numDoma); !st.ok())
        return st;
    // One lambda builds both the expected values and the new ones, so the description column is
    // compared and written only for the professional area. For the other areas it is neither
    // checked nor touched.
    const auto campi = [professionale](const SchedaPFA& s) {
        db::Fields f{{u"DenPFA"_s, db::Value(s.DenPFA)}, {u"COD_AREA"_s, db::Value(s.COD_AREA)}};
        if (professionale)
            f.emplace_back(u"Professionale_Descr"_s, db::Value(s.Professionale_Descr));
        return f;
    };
    // The row is keyed by NumDoma; letta's columns are the values it must still hold, and
    // scritta's are the values to store.
    const db::GuardedRow riga{
        u"SchedePFA"_s, {{u"NumDoma"_s, db::Value(qint64(numDoma))}}, campi(letta), campi(scritta)};
    db::Status st = db::updateGuarded(conn, riga);
    // Another workstation deleted the row meanwhile: the save adds it again.
    if (st.code == db::ErrorCode::RowDeletedElsewhere) {
        // On a reinsert, a non-professional area stores a null description and dopo reports it
        // empty, because the deleted row's description is gone.
        if (!professionale)
            scritta.Professionale_Descr.clear();
        st = conn.execute(
            u"INSERT INTO SchedePFA (NumDoma, PFA, DenPFA, COD_AREA, Professionale_Descr) VALUES (?, ?, ?, ?, ?)"_s,
            {qint64(numDoma), CodicePFA, scritta.DenPFA, scritta.COD_AREA,
             professionale ? db::Value(scritta.Professionale_Descr) : db::Value()});
    }
    // A RowChangedElsewhere or any other error returns here, before commit.
    if (!st.ok())
        return st;
    if (db::Status c = tx.commit(); !c.ok())
        return c;
    // dopo is written only after the commit, so a failed save leaves the caller's baseline as it
    // was.
    if (dopo)
        *dopo = scritta;
    return db::Status::success();
}

EsitoVerificaPFA VerificaSchedaPFA(const CampiPFA& c) {
    // Checks run in a fixed order and stop at the first failure; only the name and the
    // professional description name a field to focus.
    if (c.txtDenPFA.trimmed().isEmpty())
        return {u"Indicare la Denominazione del P.F.A."_s, u"txtDenPFA"_s};
    if (c.area == AreaPFA::Nessuna)
        return {u"Indicare l' Area del P.F.A."_s, {}};
    // Example: Territoriale with comuni 0 fails even when ateco is 3, because each list count
    // matters only for its own area.
    if (c.area == AreaPFA::Territoriale && c.comuni == 0)
        return {u"Indicare un elenco per l'area Territoriale."_s, {}};
    if (c.area == AreaPFA::Settoriale && c.ateco == 0)
        return {u"Indicare un elenco per l'area Settoriale."_s, {}};
    if (c.area == AreaPFA::Professionale && c.txtProfessionale.trimmed().isEmpty())
        return {u"Indicare una descrizione per l'area Professionale."_s, u"txtProfessionale"_s};
    // At least one seat is required whatever the area, and this is checked last.
    if (c.sedi == 0)
        return {u"Indicare almeno una Sede Accreditata"_s, {}};
    return {};
}

db::Status ContaListePFA(db::Connection& conn, qint32 numDoma, CampiPFA& c) {
    db::Status st;
    const QList<db::Value> n{qint64(numDoma)};
    // Each count runs only while the previous one succeeded; fields after a failure keep the
    // values they already had.
    c.comuni = conta(conn, u"SELECT COUNT(*) FROM SchedePFA_Comuni WHERE NumDoma=?"_s, n, &st);
    if (st.ok())
        c.ateco = conta(conn, u"SELECT COUNT(*) FROM SchedePFA_ATECO WHERE NumDoma=?"_s, n, &st);
    if (st.ok())
        c.sedi = conta(conn, u"SELECT COUNT(*) FROM SchedePFA_SediAccreditate WHERE NumDoma=?"_s, n, &st);
    return st;
}

bool SchedaPFAVuota(const QString& txtDenPFA, AreaPFA area) {
    // A name of blanks with any area chosen does not count as blank.
    return area == AreaPFA::Nessuna && txtDenPFA.trimmed().isEmpty();
}

db::Status LeggiDatiAree(db::Connection& conn, qint32 numDoma, DatiAree* dati) {
    *dati = {};
    db::Status st;
    const QList<db::Value> n{qint64(numDoma)};
    dati->territoriale = conta(conn, u"SELECT COUNT(*) FROM QryComuniPFA WHERE NumDoma=?"_s, n, &st) > 0;
    if (st.ok())
        dati->settoriale = conta(conn, u"SELECT COUNT(*) FROM QryAttEcoPFA WHERE NumDoma=?"_s, n, &st) > 0;
    if (st.ok()) {
        const std::optional<SchedaPFA> p = LeggiSchedaPFA(conn, numDoma, &st);
        // No plan row gives professionale false with an ok status.
        dati->professionale = p && !p->Professionale_Descr.trimmed().isEmpty();
    }
    return st;
}

QString AreaDaPerdere(const DatiAree& dati, AreaPFA nuova) {
    if (dati.nessuna())
        return {};
    // Example: the territorial and professional areas hold data and the new area is Settoriale.
    // Nothing matches, professional is tested first, and only "Professionale" is named, although
    // both areas' data would go.
    if ((dati.territoriale && nuova == AreaPFA::Territoriale) ||
        (dati.settoriale && nuova == AreaPFA::Settoriale) ||
        (dati.professionale && nuova == AreaPFA::Professionale))
        return {};
    // The last area, in the order of the options, that holds data.
    if (dati.professionale)
        return u"Professionale"_s;
    if (dati.settoriale)
        return u"Settoriale"_s;
    // Reached only when territoriale is the sole flag set, since nessuna() is already ruled out.
    return u"Territoriale"_s;
}

QString DomandaCambioArea(const QString& area) {
    return u"Il cambio di area comporterà la perdita dei dati precedentemente inseriti sull'area "_s + area +
           u".\r\nSi desidera continuare?"_s;
}

db::Status CancellaDatiAree(db::Connection& conn, qint32 numDoma, const DatiAree& dati) {
    db::Transaction tx(conn);
    if (!tx.status().ok())
        return tx.status();
    if (db::Status st = data::VerificaDomandaModificabile(conn, numDoma); !st.ok())
        return st;
    const QList<db::Value> n{qint64(numDoma)};
    db::Status st;
    if (dati.territoriale)
        st = conn.execute(u"DELETE FROM SchedePFA_Comuni WHERE NumDoma=?"_s, n);
    if (st.ok() && dati.settoriale)
        st = conn.execute(u"DELETE FROM SchedePFA_ATECO WHERE NumDoma=?"_s, n);
    if (st.ok() && dati.professionale)
        st = conn.execute(u"UPDATE SchedePFA SET Professionale_Descr='' WHERE NumDoma=?"_s, n);
    if (!st.ok())
        return st;
    return tx.commit();
}

QList<VocePFA> ElencoComuniPFA(db::Connection& conn, qint32 numDoma, db::Status* st) {
    return elenco(
        conn, u"SELECT CodComune, Denominazione, SigProv FROM QryComuniPFA WHERE NumDoma=?"_s, numDoma,
        u"Denominazione ASC"_s,
        [](const db::Recordset& r) {
            const QString codice = core::StringaDaCampo(r.value(u"CodComune"));
            // The key is the municipality code. The text joins the code, name and province with "
            // - ".
            return VocePFA{codice + u" - "_s + core::StringaDaCampo(r.value(u"Denominazione")) + u" - "_s +
                               core::StringaDaCampo(r.value(u"SigProv")),
                           codice};
        },
        st);
}

QList<VocePFA> ElencoAtecoPFA(db::Connection& conn, qint32 numDoma, db::Status* st) {
    return elenco(
        conn, u"SELECT ID_ATECO, COD_GRUPPO, DESCR_GRUPPO FROM QryAttEcoPFA WHERE NumDoma=?"_s, numDoma,
        u"COD_GRUPPO ASC"_s,
        [](const db::Recordset& r) {
            const qint32 id = qint32(r.value(u"ID_ATECO").toInt());
            // The key is the id as decimal text. Example: id 7, group "01.1" and description "X"
            // give "  7 - 01.1   X".
            return VocePFA{AllineaNumero(id) + u" - "_s + core::StringaDaCampo(r.value(u"COD_GRUPPO")) +
                               u"   "_s + core::StringaDaCampo(r.value(u"DESCR_GRUPPO")),
                           QString::number(id)};
        },
        st);
}

db::Status AggiungiComunePFA(db::Connection& conn, qint32 numDoma, const QString& codComune) {
    return data::ScriviInDomanda(conn, numDoma, [&] {
        // Every list row is written with CodicePFA as its plan code.
        return conn.execute(u"INSERT INTO SchedePFA_Comuni (NumDoma, PFA, CodComune) VALUES (?, ?, ?)"_s,
                            {qint64(numDoma), CodicePFA, codComune});
    });
}

db::Status AggiungiAtecoPFA(db::Connection& conn, qint32 numDoma, qint32 idAteco) {
    return data::ScriviInDomanda(conn, numDoma, [&] {
        return conn.execute(u"INSERT INTO SchedePFA_ATECO (NumDoma, PFA, ID_ATECO) VALUES (?, ?, ?)"_s,
                            {qint64(numDoma), CodicePFA, qint64(idAteco)});
    });
}

db::Status AggiungiSedePFA(db::Connection& conn, qint32 numDoma, const SedePFA& sede) {
    return data::ScriviInDomanda(conn, numDoma, [&] {
        return conn.execute(
            u"INSERT INTO SchedePFA_SediAccreditate (NumDoma, GrupOpe, Operatore, Componente, PFA) "
            u"VALUES (?, ?, ?, ?, ?)"_s,
            {qint64(numDoma), sede.GrupOpe, qint64(sede.Operatore), qint64(sede.Componente), CodicePFA});
    });
}

db::Status RimuoviComunePFA(db::Connection& conn, qint32 numDoma, const QString& codComune) {
    return data::ScriviInDomanda(conn, numDoma, [&] {
        return conn.execute(u"DELETE FROM SchedePFA_Comuni WHERE NumDoma=? AND CodComune=?"_s,
                            {qint64(numDoma), codComune});
    });
}

db::Status RimuoviAtecoPFA(db::Connection& conn, qint32 numDoma, qint32 idAteco) {
    return data::ScriviInDomanda(conn, numDoma, [&] {
        return conn.execute(u"DELETE FROM SchedePFA_ATECO WHERE NumDoma=? AND ID_ATECO=?"_s,
                            {qint64(numDoma), qint64(idAteco)});
    });
}

db::Status RimuoviSedePFA(db::Connection& conn, qint32 numDoma, const SedePFA& sede) {
    return data::ScriviInDomanda(conn, numDoma, [&] {
        qint64 righe = 0;
        const db::Status st = conn.execute(
            u"DELETE FROM SchedePFA_SediAccreditate WHERE NumDoma=? AND PFA=? AND GrupOpe=? AND "
            u"Operatore=? AND Componente=?"_s,
            {qint64(numDoma), CodicePFA, sede.GrupOpe, qint64(sede.Operatore), qint64(sede.Componente)},
            &righe);
        // Deleting zero rows means the seat went away meanwhile; this is reported as
        // RowDeletedElsewhere, not as success.
        if (st.ok() && righe == 0)
            return db::Status::error(db::ErrorCode::RowDeletedElsewhere, db::errnum::RowDeletedElsewhere,
                                     u"La sede non è più presente nell'elenco delle sedi accreditate."_s);
        return st;
    });
}

bool ComuneInPFA(db::Connection& conn, qint32 numDoma, const QString& codComune, db::Status* st) {
    // A failed count returns false, so st must be checked before "not present" is trusted.
    return conta(conn, u"SELECT COUNT(*) FROM QryComuniPFA WHERE NumDoma=? AND CodComune=?"_s,
                 {qint64(numDoma), codComune}, st) > 0;
}

bool AtecoInPFA(db::Connection& conn, qint32 numDoma, qint32 idAteco, db::Status* st) {
    return conta(conn, u"SELECT COUNT(*) FROM QryAttEcoPFA WHERE NumDoma=? AND ID_ATECO=?"_s,
                 {qint64(numDoma), qint64(idAteco)}, st) > 0;
}

bool SedeInPFA(db::Connection& conn, qint32 numDoma, const SedePFA& sede, db::Status* st) {
    // Only the seat check also matches PFA=CodicePFA; the municipality and group checks match any
    // plan of the application.
    return conta(conn,
                 u"SELECT COUNT(*) FROM QrySchedePFA_SediAccreditate WHERE NumDoma=? AND GrupOpe=? AND "
                 u"Operatore=? AND Componente=? AND PFA=?"_s,
                 {qint64(numDoma), sede.GrupOpe, qint64(sede.Operatore), qint64(sede.Componente), CodicePFA},
                 st) > 0;
}

QString MessaggioCorsiCollegati(qint64 k) {
    return u"ATTENZIONE: "_s + QString::number(k) +
           u" corsi sono collegati alla presente scheda P.F.A.\r\nE' pertanto impossibile cancellarla. Per "
           u"procedere all'eliminaizone, è necessario cancellare i corsi ad essa associata. Questa "
           u"operazione "
           u"può essere effettuata dalla finestra di gestione dei Corsi."_s;
}

TotaliPFA LeggiTotaliPFA(db::Connection& conn, qint32 numDoma) {
    // decltype keeps each total's own type, so a failed read yields that type's zero.
    const auto valore = [](const auto& t) { return t.ok() ? t.valore : decltype(t.valore){}; };
    TotaliPFA t;
    // Each total is read on its own; one failure does not stop the others.
    t.corsi = valore(data::ContaCorsi(conn, numDoma));
    t.allievi = valore(data::TotaleAllievi(conn, numDoma));
    t.monteOre = valore(data::TotaleOreAllievi(conn, numDoma));
    t.frontale = valore(data::TotaleParametriA11(conn, numDoma));
    t.fad = valore(data::TotaleParametriA21(conn, numDoma));
    t.trasferte = valore(data::TotaleParametriB1(conn, numDoma));
    t.totale = valore(data::TotaleParametri(conn, numDoma));
    return t;
}

bool AvvisoTotalePFA(double totale) {
    // Both bounds are inclusive: 50000 and 200000 give no warning, 49999.99 does, and a NaN fails
    // both comparisons, so it warns.
    return !(totale >= 50000.0 && totale <= 200000.0);
}

} // namespace legacy
