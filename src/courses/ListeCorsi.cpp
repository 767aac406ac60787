/*
 * Reads the edition sheet's drop-down lists and fills them, and picks entries by code. Readers
 * such as IniAsse and IniDesta run a query through riempi. riempi produces a Lista that starts
 * with one empty entry, followed by "code  description" entries. caricaLista and caricaListe then
 * put that Lista into a QComboBox with signals blocked. scegliVoce and vociOfferte skip entries
 * that ui::voceAggiunta reports as added for a stored code. The action helpers derive a key from
 * the three list texts and, from that key, the recipient and certification lists.
 */
#include "courses/ListeCorsi.h"

#include "courses/Edizione.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ErroreComune.h"
#include "platform/ui/VociCodice.h"

#include <QComboBox>
#include <QSignalBlocker>

using namespace Qt::Literals::StringLiterals;

namespace courses {

db::Status riempi(db::Connection& db, const QString& sql, const QList<db::Value>& params, Lista& lista,
                  bool soloCodice) {
    // Rows go into a local list and lista is replaced only after the last row is read, so a failed
    // open or moveNext leaves the caller's list unchanged.
    db::Recordset rs(&db);
    if (db::Status st = rs.open(sql, params); !st.ok())
        return st;
    Lista out{VoceLista{}};
    while (!rs.eof()) {
        const QString codice = rs.value(0).toString();
        // Column 1 is read only when the description is wanted, so single-column queries such as
        // IniFasciaKM can use soloCodice.
        out.push_back({soloCodice ? codice : testoVoce(codice, rs.value(1).toString()), codice});
        if (db::Status st = rs.moveNext(); !st.ok())
            return st;
    }
    lista = std::move(out);
    return db::Status::success();
}

QString testoVoce(const QString& codice, const QString& descrizione) {
    return codice + u"  "_s + descrizione;
}

int indiceCodice(const Lista& lista, const QString& codice) {
    // Entries with empty text are skipped, so the leading empty entry never matches, even for an
    // empty code.
    for (int i = 0; i < int(lista.size()); ++i)
        if (!lista[i].testo.isEmpty() && lista[i].codice == codice)
            return i;
    return -1;
}

db::Status IniAsse(db::Connection& db, Lista& lista) {
    return riempi(db, u"SELECT CodAsse, DesAsse FROM Asse ORDER BY CodAsse"_s, {}, lista);
}

db::Status IniMisura(db::Connection& db, Lista& lista) {
    return riempi(db, u"SELECT CodMisura, DesMisura FROM Misura ORDER BY CodAsse, CodMisura"_s, {}, lista);
}

db::Status IniAzione(db::Connection& db, Lista& lista) {
    return riempi(db, u"SELECT CodAzione, DesAzione FROM Azione ORDER BY CodAsse, CodMisura, CodAzione"_s, {},
                  lista);
}

db::Status IniDesta(db::Connection& db, const QString& codAsse, const QString& codMisura,
                    const QString& codAzione, Lista& lista) {
    return riempi(db,
                  u"SELECT A.CodDest, B.DesDest FROM AzioneDestin A, Destin B WHERE A.CodAsse = ? "
                  u"AND A.CodMisura = ? AND A.CodAzione = ? AND A.CodDest = B.CodDest "
                  u"ORDER BY A.CodAsse, A.CodMisura, A.CodAzione, A.CodDest"_s,
                  {db::Value(codAsse), db::Value(codMisura), db::Value(codAzione)}, lista);
}

db::Status IniPaesi(db::Connection& db, Lista& lista) {
    return riempi(db, u"SELECT Paese, Denom FROM dbVrelSostegniE1 ORDER BY Paese"_s, {}, lista);
}

db::Status IniFasciaKM(db::Connection& db, Lista& lista) {
    return riempi(db, u"SELECT FasciaKM FROM dbVrelViaggiE3"_s, {}, lista, true);
}

QString ChiaveAzione(const QString& testoAsse, const QString& testoMisura, const QString& testoAzione) {
    // With no action text there is no key, even if the axis and measure are chosen.
    if (testoAzione.isEmpty())
        return {};
    return primaParola(testoAsse) + u'.' + primaParola(testoMisura) + u'.' + primaParola(testoAzione);
}

Lista IniCertAzione(const QString& chiaveAzione) {
    // The key is compared with fixed literals. Each match gives the empty entry plus one
    // certification, and every other key gives the empty entry alone.
    if (chiaveAzione == u"3.10IV.12.03.02")
        return {VoceLista{}, {u"2  FREQUENZA E PROFITTO"_s, u"2"_s}};
    if (chiaveAzione == u"3.10IV.12.03.01" || chiaveAzione == u"3.10IV.12.03.03")
        return {VoceLista{}, {u"12  ATTESTATO DI PARTECIPAZIONE"_s, u"12"_s}};
    return {VoceLista{}};
}

db::Status cmbAzione_Scelta(db::Connection& db, const QString& testoAsse, const QString& testoMisura,
                            const QString& testoAzione, SceltaAzione& esito) {
    // The result is built in a local variable and moved into esito only on success, so a failed
    // query leaves esito as it was.
    SceltaAzione e;
    e.chiave = ChiaveAzione(testoAsse, testoMisura, testoAzione);
    if (db::Status st = IniDesta(db, codiceVoce(testoAsse, 9), codiceVoce(testoMisura, 2),
                                 codiceVoce(testoAzione, 2), e.destinatari);
        !st.ok())
        return st;
    // certificazioni stays empty (nullopt) when no action is chosen, which tells the caller to
    // keep the current list.
    if (!e.chiave.isEmpty())
        e.certificazioni = IniCertAzione(e.chiave);
    esito = std::move(e);
    return db::Status::success();
}

bool RicostruisciSpeseAzione(bool domandaBloccata, bool speseDiAltraAzione, bool nuovaEdizione,
                             const QString& corsoCorrente, const QString& chiaveAzione) {
    // A locked application never rebuilds. Otherwise a rebuild needs a reason (expenses of another
    // action, or a new edition), a stored course code and a chosen action. For example: not
    // locked, new edition, course "C1" and a non-empty key give true.
    if (domandaBloccata)
        return false;
    return (speseDiAltraAzione || nuovaEdizione) && !corsoCorrente.isEmpty() && !chiaveAzione.isEmpty();
}

db::Status LeggiDescrizione(db::Connection& db, const QString& codice, const QString& tabella,
                            QString& descrizione) {
    struct Fonte {
        const char16_t* tabella;
        const char16_t* sql;
    };
    static const Fonte fonti[] = {
        {u"Asse", u"SELECT DesAsse FROM Asse WHERE CodAsse = ?"},
        {u"Misura", u"SELECT DesMisura FROM Misura WHERE CodMisura = ? ORDER BY CodAsse"},
        {u"Azione", u"SELECT DesAzione FROM Azione WHERE CodAzione = ? ORDER BY CodAsse, CodMisura"},
        {u"SpeseViaggi", u"SELECT DesStato FROM SpeseViaggi WHERE CodStato = ?"},
        {u"dbVrelSostegniE1", u"SELECT Denom FROM dbVrelSostegniE1 WHERE Paese = ?"},
        {u"Certif", u"SELECT DesCert FROM Certif WHERE CodCert = ?"},
        {u"Destin", u"SELECT DesDest FROM Destin WHERE CodDest = ?"},
    };
    // The table name is matched ignoring case against the fixed list. Only the listed tables can
    // be queried, and the code is always passed as a bound parameter.
    for (const Fonte& f : fonti) {
        if (tabella.compare(QStringView(f.tabella), Qt::CaseInsensitive) != 0)
            continue;
        db::Status st;
        const db::Value v = db.scalar(QString::fromUtf16(f.sql), {db::Value(codice)}, &st);
        if (!st.ok())
            return st;
        // A null scalar covers both cases: no matching row and a stored Null description. Either
        // way descrizione is left unchanged.
        if (v.isNull())
            return db::Status::error(
                db::ErrorCode::NoCurrentRow, db::errnum::NoCurrentRow,
                u"Nessuna descrizione per il codice '%1' nella tabella %2."_s.arg(codice, tabella));
        descrizione = v.toString();
        return db::Status::success();
    }
    return db::Status::error(db::ErrorCode::Sql, db::errnum::BadArgument,
                             u"Tabella di descrizioni sconosciuta: %1."_s.arg(tabella));
}

db::Status IniMacrocorso(db::Connection& db, qint32 idProgetto, Lista& lista) {
    db::Recordset rs(&db);
    if (db::Status st =
            rs.open(u"SELECT ProgrAttivita, ProgrAccorp, DenCorso, IdAttivita FROM MacrocorsiProp "
                    u"WHERE IdCorsoPrincipale = ? AND TipoAttivita = 'M' "
                    u"ORDER BY ProgrAttivita, ProgrAccorp"_s,
                    {db::Value(qint64(idProgetto))});
        !st.ok())
        return st;
    // Text is "ProgrAttivita-ProgrAccorp  DenCorso  IdAttivita", with the id as the code. For
    // example, the row 3, 1, "Base", 42 gives "3-1  Base  42" with code "42".
    Lista out{VoceLista{}};
    while (!rs.eof()) {
        const QString id = QString::number(rs.value(3).toInt());
        out.push_back({rs.value(0).toString() + u'-' + rs.value(1).toString() + u"  "_s +
                           rs.value(2).toString() + u"  "_s + id,
                       id});
        if (db::Status st = rs.moveNext(); !st.ok())
            return st;
    }
    lista = std::move(out);
    return db::Status::success();
}

int indiceMacrocorso(const Lista& lista, qint32 idMacrocorso) {
    // An id of 0 is treated as no macrocourse and returns -1 without searching.
    if (idMacrocorso == 0)
        return -1;
    return indiceCodice(lista, QString::number(idMacrocorso));
}

bool scegliVoce(QComboBox* list, const QString& codice, const QString& testo) {
    // An empty code starts at index 0, the empty entry, so the loop is skipped and the function
    // returns true.
    int i = codice.isEmpty() ? 0 : -1;
    for (int k = 0; k < list->count() && i < 0; ++k)
        if (!ui::voceAggiunta(list, k) && list->itemData(k).toString() == codice &&
            (testo.isEmpty() || list->itemText(k) == testo))
            i = k;
    // i may still be -1 here, and ui::selezionaOAggiungi decides what is shown in that case.
    ui::selezionaOAggiungi(list, i, codice, testo);
    return i >= 0;
}

Lista vociOfferte(const QComboBox* list) {
    Lista out;
    for (int i = 0; i < list->count(); ++i)
        if (!ui::voceAggiunta(list, i))
            out.push_back({list->itemText(i), list->itemData(i).toString()});
    return out;
}

void caricaLista(QComboBox* list, const Lista& voci) {
    // The blocker keeps clear, addItem and setCurrentIndex from emitting change signals, and it
    // lifts them when the function returns.
    const QSignalBlocker b(list);
    list->clear();
    for (const VoceLista& v : voci)
        list->addItem(v.testo, v.codice);
    list->setCurrentIndex(list->count() > 0 ? 0 : -1);
}

bool caricaListe(ui::Ui& ui, std::initializer_list<LetturaLista> letture) {
    for (const LetturaLista& l : letture) {
        // A fresh list for each reading, so one list's entries never carry over into the next.
        Lista voci;
        // If the user gives up, the function returns at once. Lists already filled keep their new
        // entries, and later lists are not touched.
        if (!ui::riprovaFinche(ui, QString::fromUtf16(l.titolo), [&] { return l.leggi(voci); }).ok())
            return false;
        caricaLista(l.lista, voci);
    }
    return true;
}

} // namespace courses
