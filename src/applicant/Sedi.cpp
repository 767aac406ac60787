/*
 * Checks, reads and writes one site of an operator, either an operating site or the legal seat.
 * LeggiSede reads a site through the QryCompo view and also gives its values under CorsiCompo's
 * column names. Those values come back as ScritturaSede's `letti`, so that a save writes only over
 * what the sheet saw. SalvaSede writes only the site's row. SalvaSedeLegale, in one transaction,
 * also writes the contacts into the application's copy, points the application at that seat, and
 * then updates the site's row. The remaining functions list an operator's sites and build and
 * parse the text of their list entries.
 */
#include "applicant/Sedi.h"

#include "core/Controlli.h"
#include "core/General.h"
#include "data/DomandaBloccata.h"
#include "data/Schema.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

using namespace Qt::StringLiterals;

namespace applicant {

namespace {

const QString TitoloEmail = u"Indirizzo e-mail"_s;
const QString TitoloControllo = u"Controllo dati"_s;

// Builds a failing check result; `scheda` is the tab to bring forward, 0 unless the field sits on
// another tab.
EsitoVerificaSede esito(const QString& messaggio, const ui::Title& titolo, ui::Icon icona,
                        const QString& campo, int scheda = 0) {
    EsitoVerificaSede e;
    e.messaggio = messaggio;
    e.titolo = titolo;
    e.icona = icona;
    e.campo = campo;
    e.scheda = scheda;
    return e;
}

// The e-mail rules on an address; an empty result when it passes.
EsitoVerificaSede regolaEmail(const QString& indirizzo, const QString& campo) {
    // Zero means every rule passed; any other number picks the message that is shown.
    const int regola = core::regolaEmailViolata(indirizzo);
    if (regola == 0)
        return {};
    EsitoVerificaSede e =
        esito(core::messaggioRegolaEmail(regola), TitoloEmail, ui::Icon::Information, campo);
    e.erroreEmail = true;
    return e;
}

} // namespace

// Checks run in a fixed order and the first failure is returned: e-mail missing, e-mail rules, PEC
// missing, PEC rules, reference person, accreditation. A default result means the site passed.
EsitoVerificaSede VerificaDatiSede(const ContattiSede& c) {
    if (c.email.trimmed().isEmpty())
        return esito(u"Inserire l'indirizzo di posta elettronica."_s, {}, ui::Icon::None,
                     u"txtPostaElettronica"_s);
    if (auto e = regolaEmail(c.email, u"txtPostaElettronica"_s); !e.ok())
        return e;
    if (c.pec.trimmed().isEmpty())
        return esito(u"Inserire l'indirizzo di posta elettronica certificata."_s, {}, ui::Icon::None,
                     u"txtPEC"_s);
    if (auto e = regolaEmail(c.pec, u"txtPEC"_s); !e.ok())
        return e;
    // Blanks alone name a person here, as they always did.
    if (c.riferimento.isEmpty())
        return esito(u"Inserire la persona di riferimento."_s, TitoloControllo, ui::Icon::Critical,
                     u"txtRiferimento"_s);
    // Only operating sites require accreditation; the flag tells the sheet to tick the box, shown
    // on tab 1.
    if (!c.accreditata) {
        EsitoVerificaSede e = esito(u"L'ACCREDITAMENTO è obbligatorio."_s, u"Verifica Dati"_s,
                                    ui::Icon::Critical, u"chkSez22_Acc_A"_s, 1);
        e.spuntaAccreditamento = true;
        return e;
    }
    return {};
}

// The same order as VerificaDatiSede without the accreditation step, and every failure here is
// Critical under TitoloControllo.
EsitoVerificaSede VerificaDatiSedeLegale(const ContattiSede& c) {
    if (c.email.trimmed().isEmpty())
        return esito(u"Inserire l'inidirizo di posta elettronica."_s, TitoloControllo, ui::Icon::Critical,
                     u"txtPostaElettronica"_s);
    if (auto e = regolaEmail(c.email, u"txtPostaElettronica"_s); !e.ok())
        return e;
    if (c.pec.trimmed().isEmpty())
        return esito(u"Inserire l'indirizzo di posta certificata."_s, TitoloControllo, ui::Icon::Critical,
                     u"txtPEC"_s);
    if (auto e = regolaEmail(c.pec, u"txtPEC"_s); !e.ok())
        return e;
    if (c.riferimento.isEmpty())
        return esito(u"Inserire la persona di riferimento."_s, TitoloControllo, ui::Icon::Critical,
                     u"txtRiferimento"_s);
    return {};
}

namespace {

// Operator and component go in as 64-bit integers, as every CorsiCompo key in this file does.
db::Fields chiaveSede(const ChiaveSede& k) {
    return {{u"GrupOpe"_s, k.grupOpe},
            {u"Operatore"_s, qint64(k.operatore)},
            {u"Componente"_s, qint64(k.componente)}};
}

// Column names match regardless of case and the first match wins; the pointer refers into `f` and
// is valid only while `f` lives.
const db::Value* valore(const db::Fields& f, const QString& nome) {
    for (const auto& [n, v] : f)
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

// The columns of `da` named in `scritti`, with their values (Null when not read).
db::Fields soloColonne(const db::Fields& da, const db::Fields& scritti) {
    // Order follows `scritti`. Example: scritti {Cap, Tel} and da {tel: "06"} give {Cap: Null,
    // Tel: "06"}.
    db::Fields out;
    for (const auto& [n, v] : scritti) {
        const db::Value* l = valore(da, n);
        out.emplace_back(n, l ? *l : db::Value::null());
    }
    return out;
}

// Every column a site save may write, under CorsiCompo's names; the type comes from the sheet, the
// rest from its contacts.
db::Fields scrittiSede(const ScritturaSede& s) {
    const ContattiSede& c = s.contatti;
    return {{u"TipoCompo"_s, s.tipo},
            {u"Cap"_s, c.cap},
            {u"Tel"_s, c.tel},
            {u"Fax"_s, c.fax},
            {u"Email"_s, c.email},
            {u"PEC"_s, c.pec},
            {u"Riferimento"_s, c.riferimento},
            {u"Sez22_Acc_A"_s, c.accreditata}};
}

// `reinserisci` means the row was deleted elsewhere and is inserted again; `scritta`, when given,
// reports whether the row was written.
db::Status scriviSede(db::Connection& conn, const ScritturaSede& s, bool reinserisci, bool* scritta,
                      const QStringList* contattiVariati = nullptr) {
    const db::Fields chiave = chiaveSede(s.chiave);
    db::Fields scritti = scrittiSede(s);
    // The legal seat shows the application's copy: the site's row takes only what the user
    // changed in it, over its own values as read.
    if (contattiVariati && !reinserisci)
        std::erase_if(scritti, [&](const auto& f) {
            // Example: contattiVariati {Email} keeps TipoCompo, Sez22_Acc_A and Email; Cap, Tel,
            // Fax, PEC and Riferimento are left to SalvaSedeLegale's per-column updates.
            return f.first != u"TipoCompo"_s && f.first != u"Sez22_Acc_A"_s &&
                   !contattiVariati->contains(f.first, Qt::CaseInsensitive);
        });
    if (reinserisci) {
        // Everything the sheet read comes back, not only the key and the contacts.
        db::Fields tutti = scritti;
        // Read columns that are neither key nor written are added, so the sheet's values win over
        // the ones read.
        for (const auto& [n, v] : s.letti)
            if (!valore(chiave, n) && !valore(scritti, n))
                tutti.emplace_back(n, v);
        if (scritta)
            *scritta = true;
        return db::insertRow(conn, u"CorsiCompo"_s, chiave, tutti);
    }
    // Pairs each written column with its value as read, which is what updateGuarded compares
    // against.
    const db::GuardedRow riga{u"CorsiCompo"_s, chiave, soloColonne(s.letti, scritti), scritti};
    return db::updateGuarded(conn, riga, scritta);
}

} // namespace

db::Status LeggiSede(db::Connection& conn, const ChiaveSede& k, LetturaSede& lettura) {
    // Reset first, so a missing site returns a success status with an empty reading.
    lettura = {};
    db::Recordset r(&conn);
    if (db::Status st = r.open(u"SELECT * FROM QryCompo WHERE GrupOpe=? AND Operatore=? AND Componente=?"_s,
                               {k.grupOpe, qint64(k.operatore), qint64(k.componente)});
        !st.ok())
        return st;
    if (r.eof())
        return {};
    // The view carries every column of the site's row, some under another name.
    const data::schema::View* vista = data::schema::findView(u"QryCompo");
    // `vista` is keyed in lower case; `riga` gets only columns the schema maps to a base column,
    // and stays empty when the view is not in the schema.
    for (const QString& c : r.fieldNames()) {
        lettura.vista.insert(c.toLower(), r.value(c));
        if (const QString base = vista ? vista->baseColumn(c) : QString(); !base.isEmpty())
            lettura.riga.emplace_back(base, r.value(c));
    }
    return {};
}

// The row is handed over even on failure, when it is whatever LeggiSede left.
db::Status LeggiRigaSede(db::Connection& conn, const ChiaveSede& k, db::Fields& riga) {
    LetturaSede l;
    const db::Status st = LeggiSede(conn, k, l);
    riga = std::move(l.riga);
    return st;
}

db::Status SalvaSede(db::Connection& conn, qint32 numDoma, const ScritturaSede& s, bool reinserisci,
                     bool* scritta) {
    // Reset before the call, so it stays false unless scriviSede runs and sets it.
    if (scritta)
        *scritta = false;
    return data::ScriviInDomanda(conn, numDoma, [&] { return scriviSede(conn, s, reinserisci, scritta); });
}

db::Status SalvaSedeLegale(db::Connection& conn, qint32 numDoma, const ScritturaSede& s,
                           const db::Fields& domandaLetta, bool reinserisci) {
    // Steps in order: locked check, guarded application copy, seat key, site row, unchanged
    // contacts. Commit comes only after all of them succeed.
    db::Transaction tx(conn);
    if (!tx.status().ok())
        return tx.status();
    if (db::Status st = data::VerificaDomandaModificabile(conn, numDoma); !st.ok())
        return st;
    const ChiaveSede& k = s.chiave;
    const ContattiSede& c = s.contatti;
    // The application's names for the contacts: EMail and PECSL where the site's row has Email and
    // PEC.
    const db::Fields copia{{u"Cap"_s, c.cap},
                           {u"Tel"_s, c.tel},
                           {u"Fax"_s, c.fax},
                           {u"EMail"_s, c.email},
                           {u"Riferimento"_s, c.riferimento},
                           {u"PECSL"_s, c.pec}};
    const db::GuardedRow domanda{
        u"Domande"_s, {{u"NumDoma"_s, qint64(numDoma)}}, soloColonne(domandaLetta, copia), copia};
    QStringList variati;
    // Maps the changed copy columns back to the site's names. Example: a PEC edit shows up as
    // PECSL and becomes PEC in `variati`.
    for (const QString& c : db::changedColumns(domanda))
        variati << (c == u"EMail"_s ? u"Email"_s : c == u"PECSL"_s ? u"PEC"_s : c);
    db::Status st = db::updateGuarded(conn, domanda);
    // A missing application row is reported as no current row, with its own message.
    if (st.code == db::ErrorCode::RowDeletedElsewhere)
        return db::Status::error(db::ErrorCode::NoCurrentRow, db::errnum::Generic,
                                 u"La domanda corrente non è più presente nella base dati."_s);
    if (!st.ok())
        return st;
    // The application names the seat whose contacts it copies.
    st = conn.execute(u"UPDATE Domande SET GrupOpe=?, Operatore=?, Componente=? WHERE NumDoma=? AND "
                      u"(GrupOpe IS NOT ? OR Operatore IS NOT ? OR Componente IS NOT ?)"_s,
                      {k.grupOpe, qint64(k.operatore), qint64(k.componente), qint64(numDoma), k.grupOpe,
                       qint64(k.operatore), qint64(k.componente)});
    // A missing row from this plain update becomes an SQL error, keeping its number and text.
    if (!st.ok())
        return st.code == db::ErrorCode::RowDeletedElsewhere
                   ? db::Status::error(db::ErrorCode::Sql, st.number, st.text)
                   : st;
    if (st = scriviSede(conn, s, reinserisci, nullptr, &variati); !st.ok())
        return st;
    // The contacts the user left as shown still follow the application's copy, where no other
    // workstation changed them in the site's row after the reading.
    if (!reinserisci)
        for (const auto& [col, v] : scrittiSede(s)) {
            const db::Value* letto = valore(s.letti, col);
            // Skipped: the type and accreditation, contacts the user changed (already written by
            // scriviSede) and columns not read.
            if (col == u"TipoCompo"_s || col == u"Sez22_Acc_A"_s || variati.contains(col) || !letto)
                continue;
            // The `IS ?` condition writes only where the row still holds what was read. Example:
            // Tel read as "06 1", then set to "06 2" elsewhere, matches nothing and stays "06 2".
            // The column name is quoted into the text because names cannot be bound.
            st =
                conn.execute(u"UPDATE CorsiCompo SET %1 = ? WHERE GrupOpe=? AND Operatore=? AND Componente=? "
                             u"AND %1 IS ?"_s.arg(db::quoteName(col)),
                             {v, k.grupOpe, qint64(k.operatore), qint64(k.componente), *letto});
            if (!st.ok())
                return st;
        }
    return tx.commit();
}

// Components come in ascending order; `soloSedeLegale` keeps only TipoCompo 'SL'. On an error the
// ones read so far are returned, with the status in `*st` when given.
QList<int> ComponentiOperatore(db::Connection& conn, const QString& grupOpe, qint32 operatore, db::Status* st,
                               bool soloSedeLegale) {
    QList<int> out;
    db::Recordset r(&conn);
    QString sql = u"SELECT Componente FROM CorsiCompo WHERE GrupOpe=? AND Operatore=?"_s;
    if (soloSedeLegale)
        sql += u" AND TipoCompo='SL'"_s;
    db::Status s = r.open(sql + u" ORDER BY Componente"_s, {grupOpe, qint64(operatore)});
    while (s.ok() && !r.eof()) {
        out << int(r.value(u"Componente").toInt());
        s = r.moveNext();
    }
    if (st)
        *st = s;
    return out;
}

// Pads to `larghezza` without cutting longer text; any alignment other than "sx" or "dx" yields
// empty text.
QString Allinea(const QString& testo, int larghezza, const QString& allineamento) {
    if (allineamento == u"sx")
        return testo.leftJustified(larghezza, u' ');
    if (allineamento == u"dx")
        return testo.rightJustified(larghezza, u' ');
    return {};
}

// A fixed-width entry: the code padded to 5, then the name's first 20 characters plus
// SegnoTroncamento's mark, padded to 21. Type and address follow unpadded.
QString RigaEleSedi(const db::Value& componente, const db::Value& denominazione, const db::Value& tipo,
                    const db::Value& indirizzo) {
    const QString nome = core::StringaDaCampo(denominazione);
    return Allinea(core::StringaDaCampo(componente).trimmed(), 5, u"sx"_s) + u" - "_s +
           Allinea(nome.left(20) + core::SegnoTroncamento(nome, 20), 21, u"sx"_s) + u" - "_s +
           core::StringaDaCampo(tipo) + u" - "_s + core::StringaDaCampo(indirizzo);
}

QString VoceSelComp(const db::Value& componente, const db::Value& denominazione, const db::Value& tipo,
                    const db::Value& indirizzo) {
    // The unpadded entry: the name is cut at 35 characters with no mark.
    return core::StringaDaCampo(componente) + u" - "_s + core::StringaDaCampo(denominazione).left(35) +
           u" - "_s + core::StringaDaCampo(tipo) + u" - "_s + core::StringaDaCampo(indirizzo);
}

// Reads the code back from either kind of entry. Example: "12    - Roma - SL - Via Po" gives "12";
// text without " - " is trimmed whole.
QString CodiceVoce(const QString& voce) {
    const qsizetype i = voce.indexOf(u" - ");
    return (i < 0 ? voce : voce.left(i)).trimmed();
}

bool ComponenteInRT(db::Connection& conn, qint32 numDoma, const QString& grupOpe, const QString& operatore,
                    const QString& componente, db::Status* st) {
    // Operator and component are passed to toLongLong, so text that is not a number is compared as
    // 0.
    const db::Value n =
        conn.scalar(u"SELECT COUNT(*) FROM CorsiOperAtt WHERE NumDoma=? AND GrupOpe=? AND "
                    u"Operatore=? AND Componente=?"_s,
                    {qint64(numDoma), grupOpe, operatore.toLongLong(), componente.toLongLong()}, st);
    return n.toInt() > 0;
}

} // namespace applicant
