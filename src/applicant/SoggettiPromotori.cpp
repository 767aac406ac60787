/*
 * Data-access and validation functions for the promoter and supporter parties of an application
 * and for the section holding its previous-application details. Parties are rows of
 * SchedePromotoriSostenitori keyed by NumDoma, GrupOpe and Operatore, and the Promotore flag marks
 * the promoter. Writes either check data::VerificaDomandaModificabile inside a db::Transaction or
 * go through data::ScriviInDomanda. Loading and saving pair up: CaricaPannelloPromotore and
 * LeggiDomandaPrecedente read values that SalvaDatiSezione later hands to db::updateGuarded beside
 * the new values. The validators return an EsitoVerifica naming the message and the widget to
 * focus.
 */
#include "applicant/SoggettiPromotori.h"

#include "data/DomandaBloccata.h"

#include "core/Controlli.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace applicant {

namespace {

// Writes the status only when the caller passed an out-pointer. Every optional db::Status* in this
// file goes through here.
void imposta(db::Status* dest, const db::Status& st) {
    if (dest)
        *dest = st;
}

// Turns an affected-row count into a status. Any positive count is success; 0 becomes
// RowDeletedElsewhere with a message that begins with cosa, e.g. "Il soggetto non è più presente:
// ...". Callers also pass 0 directly to report a row found missing.
db::Status nessunaRiga(qint64 righe, const QString& cosa) {
    if (righe > 0)
        return {};
    return db::Status::error(
        db::ErrorCode::RowDeletedElsewhere, db::errnum::RowDeletedElsewhere,
        cosa + u" non è più presente: è stato modificato o eliminato da un'altra postazione."_s);
}

// A NULL value becomes an empty QString, so the isEmpty checks below treat NULL and '' alike.
QString testo(const db::Value& v) {
    return v.isNull() ? QString() : v.toString();
}

} // namespace

// New parties are always added as supporters with Promotore false. Becoming promoter is a separate
// CambiaPromotore step.
db::Status AggiungiSoggetto(db::Connection& conn, qint32 numDoma, const Soggetto& s) {
    return data::ScriviInDomanda(conn, numDoma, [&] {
        return conn.execute(
            u"INSERT INTO SchedePromotoriSostenitori (NumDoma, GrupOpe, Operatore, Promotore) "
            u"VALUES (?, ?, ?, ?)"_s,
            {numDoma, s.grupOpe, s.operatore, false});
    });
}

db::Status RimuoviSoggetto(db::Connection& conn, qint32 numDoma, const Soggetto& s) {
    return data::ScriviInDomanda(conn, numDoma, [&] {
        qint64 righe = 0;
        const db::Status st = conn.execute(
            u"DELETE FROM SchedePromotoriSostenitori WHERE NumDoma=? AND GrupOpe=? AND Operatore=?"_s,
            {numDoma, s.grupOpe, s.operatore}, &righe);
        // A delete that matched no row is reported as removed elsewhere instead of succeeding.
        return st.ok() ? nessunaRiga(righe, u"Il soggetto"_s) : st;
    });
}

// Returns the first row by rowid whose Promotore is non-zero. The result is nullopt both when
// there is none and when the query fails, so callers tell the two apart through st.
std::optional<Soggetto> CercaPromotore(db::Connection& conn, qint32 numDoma, db::Status* st) {
    db::Recordset r(&conn);
    const db::Status s = r.open(u"SELECT GrupOpe, Operatore FROM SchedePromotoriSostenitori "
                                u"WHERE NumDoma=? AND Promotore<>0 ORDER BY rowid"_s,
                                {numDoma});
    imposta(st, s);
    if (!s.ok() || r.eof())
        return std::nullopt;
    return Soggetto{r.value(u"GrupOpe").toString(), qint32(r.value(u"Operatore").toInt())};
}

qint64 ContaSoggetti(db::Connection& conn, qint32 numDoma, db::Status* st) {
    return conn.scalar(u"SELECT COUNT(*) FROM SchedePromotoriSostenitori WHERE NumDoma=?"_s, {numDoma}, st)
        .toInt();
}

// Toggles the promoter flag inside one transaction. With no promoter, s becomes it (Marcato); when
// s already is the promoter it is unmarked (Smarcato). When another party is the promoter, nothing
// is written and AltroPromotore comes back with an ok status. No early return reaches commit.
EsitoPromotore CambiaPromotore(db::Connection& conn, qint32 numDoma, const Soggetto& s, db::Status* st) {
    db::Status esito;
    db::Transaction tx(conn);
    esito = tx.status();
    if (esito.ok())
        esito = data::VerificaDomandaModificabile(conn, numDoma);
    std::optional<Soggetto> attuale;
    if (esito.ok())
        attuale = CercaPromotore(conn, numDoma, &esito);
    if (!esito.ok()) {
        imposta(st, esito);
        return EsitoPromotore::Errore;
    }
    if (attuale && !(*attuale == s)) {
        imposta(st, {});
        return EsitoPromotore::AltroPromotore;
    }
    // marca is true exactly when no promoter existed, so the same UPDATE either sets or clears the
    // flag.
    const bool marca = !attuale;
    qint64 righe = 0;
    esito = conn.execute(u"UPDATE SchedePromotoriSostenitori SET Promotore=? "
                         u"WHERE NumDoma=? AND GrupOpe=? AND Operatore=?"_s,
                         {marca, numDoma, s.grupOpe, s.operatore}, &righe);
    if (esito.ok())
        esito = nessunaRiga(righe, u"Il soggetto"_s);
    if (esito.ok())
        esito = tx.commit();
    imposta(st, esito);
    if (!esito.ok())
        return EsitoPromotore::Errore;
    return marca ? EsitoPromotore::Marcato : EsitoPromotore::Smarcato;
}

// Index 0 is the blank entry, so an empty code maps to it, and indexOf > 0 finds a listed code. A
// code not in the list is appended as both label and code, and its index is returned. With 8
// entries it becomes entry 8, and a later call with the same code finds it there.
int ListaProvince::posizione(const QString& codice) {
    if (codice.isEmpty())
        return 0;
    const int i = codici.indexOf(codice);
    if (i > 0)
        return i;
    voci << codice;
    codici << codice;
    return int(codici.size()) - 1;
}

// The lists start with a blank entry at index 0 and the fixed region entry at index 1. The
// provinces of REGIONE '01' follow in rowid order, labelled "PROVINCIA DI " plus their
// description. voci and codici stay the same length, so one index addresses both. A read error
// stops the loop and returns the partial list along with the status.
ListaProvince CaricaListaProvince(db::Connection& conn, db::Status* st) {
    ListaProvince l;
    l.voci = {QString(), u"REGIONE LORVENIA"_s};
    l.codici = {QString(), u"RXQ"_s};
    db::Recordset r(&conn);
    db::Status s = r.open(u"SELECT Prov, DesProv FROM Province WHERE REGIONE='01' ORDER BY rowid"_s);
    for (; s.ok() && !r.eof(); s = r.moveNext()) {
        l.voci << u"PROVINCIA DI "_s + testo(r.value(u"DesProv"));
        l.codici << testo(r.value(u"Prov"));
    }
    imposta(st, s);
    return l;
}

// A failed read or a missing application both return all-empty fields, which
// VerificaDomandaPrecedente accepts as nothing entered. Only st tells a failure apart.
DomandaPrecedente LeggiDomandaPrecedente(db::Connection& conn, qint32 numDoma, db::Status* st) {
    DomandaPrecedente d;
    db::Recordset r(&conn);
    const db::Status s =
        r.open(u"SELECT P_DomPrece, P_GGPrece, P_MMPrece, P_AAAAPrece, P_DomPROV, P_Direttiva, "
               u"P_AnnoDirettiva FROM Domande WHERE NumDoma=?"_s,
               {numDoma});
    imposta(st, s);
    if (!s.ok() || r.eof())
        return d;
    d.numero = testo(r.value(u"P_DomPrece"));
    d.gg = testo(r.value(u"P_GGPrece"));
    d.mm = testo(r.value(u"P_MMPrece"));
    d.aaaa = testo(r.value(u"P_AAAAPrece"));
    d.prov = testo(r.value(u"P_DomPROV"));
    d.direttiva = testo(r.value(u"P_Direttiva"));
    d.annoDirettiva = testo(r.value(u"P_AnnoDirettiva"));
    return d;
}

// Pads a one-character value: "5" becomes "05". Empty text and longer text pass unchanged.
QString FormattaDueCifre(const QString& testo) {
    return testo.size() == 1 ? u"0"_s + testo : testo;
}

// All fields empty is accepted. Once any field has a value, all of them are checked in a fixed
// order and the first problem is returned.
EsitoVerifica VerificaDomandaPrecedente(const DomandaPrecedente& d) {
    const bool tuttoVuoto = d.numero.isEmpty() && d.gg.isEmpty() && d.mm.isEmpty() && d.aaaa.isEmpty() &&
                            d.direttiva.isEmpty() && d.annoDirettiva.isEmpty() && d.prov.isEmpty();
    if (tuttoVuoto)
        return {};
    const QString dataNonValida = u"La data immessa per la domanda precedente non è valida"_s;
    if (d.numero.isEmpty())
        return {u"E' necessario indicare in numero di domanda precedente"_s, u"txtDomPrece"_s};
    if (d.gg.isEmpty() || d.mm.isEmpty() || d.aaaa.isEmpty())
        return {u"E' necessario indicare la data per la domanda precedente"_s, u"txtGGPrece"_s};
    // The year must be exactly four characters. After that, QDate rejects impossible dates: gg 31,
    // mm 2, aaaa 2023 gives the invalid-date message with focus on the day field.
    if (d.aaaa.size() != 4)
        return {dataNonValida, u"txtAAAAPrece"_s};
    bool okG = false, okM = false, okA = false;
    const int g = d.gg.toInt(&okG), m = d.mm.toInt(&okM), a = d.aaaa.toInt(&okA);
    if (!okG || !okM || !okA || !QDate(a, m, g).isValid())
        return {dataNonValida, u"txtGGPrece"_s};
    if (d.prov.isEmpty())
        return {u"E' necessario indicare la regione/provincia di presentazione per la domanda precedente"_s,
                u"cmbDomProv"_s};
    if (d.direttiva.isEmpty())
        return {u"E' necessario indicare la direttiva per la domanda precedente"_s, u"txtDirettiva"_s};
    if (d.annoDirettiva.isEmpty())
        return {u"E' necessario indicare l'anno per la direttiva della domanda precedente"_s,
                u"txtAnnoDirettiva"_s};
    if (d.annoDirettiva.size() != 4)
        return {u"La data immessa per la direttiva della domanda precedente non è valida"_s,
                u"txtAnnoDirettiva"_s};
    return {};
}

// Builds a fixed-width label: the component number is right-aligned to 5 characters and the name
// is cut to 35. For example, component 7 named "Alfa" gives "    7 - Alfa - ", followed by type
// and address.
QString VoceComponente(const db::Value& componente, const db::Value& denominazione, const db::Value& tipo,
                       const db::Value& indirizzo) {
    return testo(componente).rightJustified(5, u' ') + u" - "_s + testo(denominazione).left(35) + u" - "_s +
           testo(tipo) + u" - "_s + testo(indirizzo);
}

// Reads the tax code from the operator registry, not from the application. A missing row or a NULL
// gives an empty string.
QString RecuperaCodFisc(db::Connection& conn, const Soggetto& s, db::Status* st) {
    return testo(
        conn.scalar(u"SELECT CodFisc FROM PromotoriSostenitori_Oper WHERE GrupOpe=? AND Operatore=?"_s,
                    {s.grupOpe, s.operatore}, st));
}

namespace {

// Shared by CaricaPannelloPromotore and LeggiRigaPromotore, so both read the same three columns in
// the order that rigaPromotore indexes them.
const QString SelectRigaPromotore =
    u"SELECT Corrispondenza, Email, Riferimento FROM SchedePromotoriSostenitori "
    u"WHERE NumDoma=? AND GrupOpe=? AND Operatore=?"_s;

// The party's three columns from what SelectRigaPromotore returned; none when it has no row.
db::Status rigaPromotore(const db::Rows& r, db::Fields& riga) {
    riga.clear();
    if (r.empty())
        return nessunaRiga(0, u"Il soggetto promotore"_s);
    // Positions 0, 1 and 2 follow the column order of SelectRigaPromotore; only the first row
    // returned is used.
    riga = {{u"Corrispondenza"_s, r[0][0]}, {u"Email"_s, r[0][1]}, {u"Riferimento"_s, r[0][2]}};
    return {};
}

} // namespace

// Builds the promoter panel in stages: components, then the party's own row, then registry
// defaults, then the tax code. A missing party row is not fatal: the panel is still filled from
// the defaults and the components. A database error skips the later stages and outranks the
// missing-row status.
PannelloPromotore CaricaPannelloPromotore(db::Connection& conn, qint32 numDoma, const Soggetto& s,
                                          db::Status* st) {
    PannelloPromotore p;
    db::Recordset r(&conn);
    db::Status esito = r.open(u"SELECT Componente, Denominazione, TipoCompo, Indirizzo FROM "
                              u"PromotoriSostenitori_Compo WHERE GrupOpe=? AND Operatore=? ORDER BY rowid"_s,
                              {s.grupOpe, s.operatore});
    for (; esito.ok() && !r.eof(); esito = r.moveNext())
        p.componenti << ComponentePromotore{int(r.value(u"Componente").toInt()),
                                            VoceComponente(r.value(u"Componente"), r.value(u"Denominazione"),
                                                           r.value(u"TipoCompo"), r.value(u"Indirizzo"))};
    // A stored Corrispondenza counts only if it names one of the loaded components. NULL or an
    // unknown number leaves the choice empty, so VerificaDatiPromotore will ask for it.
    const auto scegli = [&p](const db::Value& v) -> std::optional<int> {
        if (v.isNull())
            return std::nullopt;
        for (const ComponentePromotore& c : p.componenti)
            if (c.componente == v.toInt())
                return c.componente;
        return std::nullopt;
    };
    // One read gives both what the panel shows and what the save compares with.
    db::Rows riga;
    db::Status mancante;
    if (esito.ok())
        esito = db::readRows(conn, SelectRigaPromotore, {numDoma, s.grupOpe, s.operatore}, riga);
    if (esito.ok())
        mancante = rigaPromotore(riga, p.riga);
    // p.riga is filled only when the row existed, so riga[0] is valid here.
    if (!p.riga.empty()) {
        p.dati.corrispondenza = scegli(riga[0][0]);
        p.dati.email = testo(riga[0][1]);
        p.dati.riferimento = testo(riga[0][2]);
    }
    // The registry's defaults fill only what the party's own row leaves open.
    if (esito.ok() && !p.dati.corrispondenza)
        esito = r.open(u"SELECT Corrispondenza, Email, Riferimento FROM PromotoriSostenitori_Oper "
                       u"WHERE GrupOpe=? AND Operatore=?"_s,
                       {s.grupOpe, s.operatore});
    // Registry values are used only when the party's row gave no usable correspondent, and
    // isOpen() and !eof() cover a registry with no row. Email and reference are taken from the
    // registry only when they are still empty.
    if (esito.ok() && !p.dati.corrispondenza && r.isOpen() && !r.eof()) {
        p.dati.corrispondenza = scegli(r.value(u"Corrispondenza"));
        if (p.dati.email.isEmpty())
            p.dati.email = testo(r.value(u"Email"));
        if (p.dati.riferimento.isEmpty())
            p.dati.riferimento = testo(r.value(u"Riferimento"));
    }
    if (esito.ok())
        p.codFisc = RecuperaCodFisc(conn, s, &esito);
    // A database error takes precedence. Otherwise the caller gets the missing-row status, which
    // is ok when the row was found.
    imposta(st, esito.ok() ? mancante : esito);
    return p;
}

// Checks run in a fixed order and stop at the first failure. A non-zero result of
// core::regolaEmailViolata selects the message shown for the e-mail.
EsitoVerifica VerificaDatiPromotore(const DatiPromotore& d) {
    if (!d.corrispondenza)
        return {u"E' necessario indicare il componente responsabile corrispondenza"_s,
                u"cmbCorrispondenza"_s};
    if (d.email.isEmpty())
        return {u"E' necessario indicare l'indirizzo e-mail per il Soggetto Promotore"_s, u"txEmail"_s};
    if (const int regola = core::regolaEmailViolata(d.email); regola != 0)
        return {core::messaggioRegolaEmail(regola), u"txEmail"_s, true};
    if (d.riferimento.isEmpty())
        return {u"E' necessario indicare la/e persona/e di riferimento"_s, u"txRiferimento"_s};
    return {};
}

// Re-reads the party's row into the same Fields shape that the panel stored. Returns
// RowDeletedElsewhere when the row is gone.
db::Status LeggiRigaPromotore(db::Connection& conn, qint32 numDoma, const Soggetto& s, db::Fields& riga) {
    riga.clear();
    db::Rows r;
    if (db::Status st = db::readRows(conn, SelectRigaPromotore, {numDoma, s.grupOpe, s.operatore}, r);
        !st.ok())
        return st;
    return rigaPromotore(r, riga);
}

namespace {

// Maps the section to Domande columns. It is used for both the values read and the new values, so
// the two sides of the guarded update line up column by column.
db::Fields campiPrecedente(const DomandaPrecedente& d) {
    return {{u"P_DomPrece"_s, d.numero},
            {u"P_GGPrece"_s, d.gg},
            {u"P_MMPrece"_s, d.mm},
            {u"P_AAAAPrece"_s, d.aaaa},
            {u"P_DomPROV"_s, d.prov},
            {u"P_Direttiva"_s, d.direttiva},
            {u"P_AnnoDirettiva"_s, d.annoDirettiva}};
}

} // namespace

// Saves both parts in one transaction after checking that the application is editable. The party
// that was read must still have a non-zero Promotore, otherwise RowChangedElsewhere is returned.
// Domande and the party row are then each updated with updateGuarded, given the values read
// earlier in letta and the new ones. Any failure returns before commit.
db::Status SalvaDatiSezione(db::Connection& conn, qint32 numDoma, const LetturaSezione& letta,
                            const DomandaPrecedente& d, const DatiPromotore& p) {
    db::Transaction tx(conn);
    if (!tx.status().ok())
        return tx.status();
    if (db::Status st = data::VerificaDomandaModificabile(conn, numDoma); !st.ok())
        return st;
    // The panel belongs to the party read: written on it only while it is still the promoter.
    db::Status st;
    const db::Value promotore =
        conn.scalar(u"SELECT Promotore FROM SchedePromotoriSostenitori "
                    u"WHERE NumDoma=? AND GrupOpe=? AND Operatore=?"_s,
                    {numDoma, letta.promotore.grupOpe, letta.promotore.operatore}, &st);
    if (!st.ok())
        return st;
    if (!promotore.toBool())
        return db::Status::error(db::ErrorCode::RowChangedElsewhere, db::errnum::RowDeletedElsewhere,
                                 u"Il soggetto %1 %2 non è più il Soggetto Promotore della domanda: un'altra "
                                 u"postazione lo ha cambiato dopo la lettura. Rileggere i dati e ripetere le "
                                 u"modifiche."_s.arg(letta.promotore.grupOpe)
                                     .arg(letta.promotore.operatore));
    const db::GuardedRow domanda{
        u"Domande"_s, {{u"NumDoma"_s, numDoma}}, campiPrecedente(letta.precedente), campiPrecedente(d)};
    if (st = db::updateGuarded(conn, domanda); !st.ok())
        return st.code == db::ErrorCode::RowDeletedElsewhere ? nessunaRiga(0, u"La domanda"_s) : st;
    // When no correspondent is chosen, Corrispondenza is written as NULL.
    const db::GuardedRow riga{
        u"SchedePromotoriSostenitori"_s,
        {{u"NumDoma"_s, numDoma},
         {u"GrupOpe"_s, letta.promotore.grupOpe},
         {u"Operatore"_s, letta.promotore.operatore}},
        letta.rigaPromotore,
        {{u"Corrispondenza"_s, p.corrispondenza ? db::Value(*p.corrispondenza) : db::Value()},
         {u"Email"_s, p.email},
         {u"Riferimento"_s, p.riferimento}}};
    if (st = db::updateGuarded(conn, riga); !st.ok())
        return st;
    return tx.commit();
}

// Lists the operator's other applications (numDoma excluded) that already have at least one party
// row, in rowid order. A read error returns the numbers gathered so far, with the status in st.
QList<qint32> DomandeConSoggetti(db::Connection& conn, qint32 numDoma, const QString& grupOpe,
                                 qint32 operatore, db::Status* st) {
    QList<qint32> out;
    db::Recordset r(&conn);
    db::Status s = r.open(u"SELECT D.NumDoma FROM Domande D WHERE D.GrupOpe=? AND D.Operatore=? AND "
                          u"D.NumDoma<>? AND EXISTS (SELECT 1 FROM SchedePromotoriSostenitori S "
                          u"WHERE S.NumDoma=D.NumDoma) ORDER BY D.rowid"_s,
                          {grupOpe, operatore, numDoma});
    for (; s.ok() && !r.eof(); s = r.moveNext())
        out << qint32(r.value(u"NumDoma").toInt());
    imposta(st, s);
    return out;
}

// Copies every party row of application da into application a in one transaction, keeping the
// Promotore flag and the contact fields. Only the target is checked for being editable. Rows
// already present in a are not removed first.
db::Status ImportaPromotori(db::Connection& conn, qint32 da, qint32 a) {
    db::Transaction tx(conn);
    db::Status st = tx.status();
    if (st.ok())
        st = data::VerificaDomandaModificabile(conn, a);
    if (st.ok())
        st = conn.execute(u"INSERT INTO SchedePromotoriSostenitori "
                          u"(NumDoma, GrupOpe, Operatore, Corrispondenza, Email, Riferimento, Promotore) "
                          u"SELECT ?, GrupOpe, Operatore, Corrispondenza, Email, Riferimento, Promotore "
                          u"FROM SchedePromotoriSostenitori WHERE NumDoma=? ORDER BY rowid"_s,
                          {a, da});
    if (st.ok())
        st = tx.commit();
    return st;
}

} // namespace applicant
