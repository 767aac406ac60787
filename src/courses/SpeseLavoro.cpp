/*
 * Copies an edition's expense lines between the action templates, a work table and the stored
 * table, and reads from the macrocourse template the defaults offered to a new edition. Every
 * statement is built from the shared column lists and the edition filter, with the key bound as
 * application number, site and course. The usual order is to fill the work copy
 * (CaricaSpeseModello or CaricaSpeseLavoro), read it (LeggiAzioneSpesa, TotaleSpeseCorso), then
 * write it back with SalvaSpese. Template lookups that may find no row go through primoValore,
 * which turns absence into a NoCurrentRow status with a message.
 */
#include "courses/SpeseLavoro.h"

#include "core/General.h"
#include "core/VbConv.h"
#include "data/DomandaBloccata.h"

#include "platform/db/Connection.h"
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace courses {

namespace {

// INSERT ... SELECT copies by position, so this list and every SELECT list built from it must keep
// the same order; a column added in one place only would shift every value after it.
const QString kColonneSpese =
    u"NumDoma, PFA, SedeInteressata, Corso, CodCentro, CodSpesa, DescrizioneSpesa, EtiGG, "
    u"Giorni, EtiORE, Ore, EtiTtutorDest, Dest, EtiEuro, UCS, EtiTotale, TotaleSpesa, "
    u"Calcolo, posizione"_s;
// This is kColonneSpese without its first four columns. In the template copy those four are filled
// by bound values and the literal PFA 1, so this tail must match kColonneSpese from CodCentro on.
const QString kDopoChiave =
    u"CodCentro, CodSpesa, DescrizioneSpesa, EtiGG, Giorni, EtiORE, Ore, EtiTtutorDest, "
    u"Dest, EtiEuro, UCS, EtiTotale, TotaleSpesa, Calcolo, posizione"_s;
// Its three placeholders are bound by chiave() in this order.
const QString kEdizione = u" WHERE NumDoma = ? AND SedeInteressata = ? AND Corso = ?"_s;

// Gives the edition's key in the order kEdizione's placeholders expect, with the numeric parts
// widened to qint64.
QList<db::Value> chiave(const EdizioneSpese& ed) {
    return {db::Value(qint64(ed.numDoma)), db::Value(qint64(ed.sede)), db::Value(ed.corso)};
}

// Runs the statements in one transaction (a savepoint inside the caller's).
template <typename F> db::Status inTransazione(db::Connection& db, F&& passi) {
    db::Transaction tr(db);
    // If the transaction cannot open, no statement runs.
    if (!tr.status().ok())
        return tr.status();
    // A failing step returns before the commit, so the commit runs only when every statement
    // succeeded.
    if (db::Status st = passi(); !st.ok())
        return st;
    return tr.commit();
}

} // namespace

db::Status CaricaSpeseModello(db::Connection& db, const EdizioneSpese& ed, const AzioneScelta& az) {
    return inTransazione(db, [&]() -> db::Status {
        // The work table belongs to this connection alone: emptying it touches no other workstation.
        if (db::Status st = db.execute(u"DELETE FROM CorsiPropSpeseApp"_s); !st.ok())
            return st;
        // Binds the three key values for the SELECT's leading placeholders (PFA is the literal 1),
        // then the three action codes for the WHERE. For example, asse "3.10IV.12 ...", misura "03
        // ..." and azione "01 ..." bind "3.10IV.12", "03" and "01".
        QList<db::Value> p = chiave(ed);
        p << db::Value(az.codAsse()) << db::Value(az.codMisura()) << db::Value(az.codAzione());
        return db.execute(
            u"INSERT INTO CorsiPropSpeseApp ("_s + kColonneSpese + u") SELECT ?, 1, ?, ?, "_s + kDopoChiave +
                u" FROM CorsiPropSpeseModelli WHERE CodAsse = ? AND CodMisura = ? AND CodAzione = ?"_s,
            {p[0], p[1], p[2], p[3], p[4], p[5]});
    });
}

db::Status CaricaSpeseLavoro(db::Connection& db, const EdizioneSpese& ed) {
    return inTransazione(db, [&]() -> db::Status {
        // Only this edition's work lines are deleted, unlike the template load. They are deleted
        // before the copy, so lines already there are not duplicated.
        if (db::Status st = db.execute(u"DELETE FROM CorsiPropSpeseApp"_s + kEdizione, chiave(ed)); !st.ok())
            return st;
        return db.execute(u"INSERT INTO CorsiPropSpeseApp ("_s + kColonneSpese + u") SELECT "_s +
                              kColonneSpese + u" FROM CorsiPropSpese"_s + kEdizione,
                          chiave(ed));
    });
}

db::Status SalvaSpese(db::Connection& db, const EdizioneSpese& ed) {
    // The delete and the copy run as one step passed to data::ScriviInDomanda with the application
    // number. Deleting first means lines removed from the work copy also disappear from the stored
    // ones.
    return data::ScriviInDomanda(db, ed.numDoma, [&]() -> db::Status {
        if (db::Status st = db.execute(u"DELETE FROM CorsiPropSpese"_s + kEdizione, chiave(ed)); !st.ok())
            return st;
        return db.execute(u"INSERT INTO CorsiPropSpese ("_s + kColonneSpese + u") SELECT "_s + kColonneSpese +
                              u" FROM CorsiPropSpeseApp"_s + kEdizione,
                          chiave(ed));
    });
}

db::Status LeggiAzioneSpesa(db::Connection& db, const EdizioneSpese& ed, QString& azione) {
    db::Status st;
    // Takes one line in grid order: the lowest posizione, with centre and code as tie-breakers, so
    // the same lines always yield the same code.
    const db::Value cod = db.scalar(u"SELECT CodSpesa FROM CorsiPropSpeseApp"_s + kEdizione +
                                        u" ORDER BY posizione, CodCentro, CodSpesa LIMIT 1"_s,
                                    chiave(ed), &st);
    if (!st.ok())
        return st;
    // The text is cleared only after a successful read, so a failed query leaves the caller's text
    // as it was. When there are no work lines, it stays empty.
    azione.clear();
    if (cod.isNull())
        return st;
    // Any code other than these three leaves the text empty. The texts match what
    // SpeseDiAltraAzione joins from the lists, e.g. "3.10IV.12" + "03" + "01" gives
    // "3.10IV.120301".
    switch (cod.toInt()) {
    case 6:
        azione = u"3.10IV.120301"_s;
        break;
    case 7:
        azione = u"3.10IV.120302"_s;
        break;
    case 26:
        azione = u"3.10IV.120303"_s;
        break;
    default:
        break;
    }
    return st;
}

db::Status SpeseDiAltraAzione(db::Connection& db, const EdizioneSpese& ed, const AzioneScelta& az,
                              bool& altra) {
    altra = false;
    // When a list has no choice yet, there is nothing to compare: no query runs and the result is
    // false.
    if (az.asse.isEmpty() || az.misura.isEmpty() || az.azione.isEmpty())
        return {};
    QString delleRighe;
    if (db::Status st = LeggiAzioneSpesa(db, ed, delleRighe); !st.ok())
        return st;
    const QString scelta = az.codAsse() + az.codMisura() + az.codAzione();
    // An empty text (no line, or a first line with another code) never counts as another action.
    // Lines read as "3.10IV.120302" against a choice that joins to "3.10IV.120301" set true.
    altra = !delleRighe.isEmpty() && delleRighe != scelta;
    return {};
}

db::Status TotaleSpeseCorso(db::Connection& db, const EdizioneSpese& ed, double& totale) {
    db::Status st;
    const db::Value v =
        db.scalar(u"SELECT SUM(TotaleSpesa) FROM CorsiPropSpeseApp"_s + kEdizione, chiave(ed), &st);
    // SUM over no lines is NULL, which is read as 0.0. On a failed query, totale is left
    // untouched.
    if (st.ok())
        totale = v.isNull() ? 0.0 : v.toDouble();
    return st;
}

QString testoTotaleSpese(double totale) {
    return core::formatNumber(totale, u"##,##0.00");
}

std::optional<DidascalieAttivita> didascalieAttivita(const QString& codAzione) {
    // Only the first two characters decide, so "02 ..." gives the transnational-course captions
    // whatever follows.
    const QString c = codAzione.left(2);
    if (c == u"01"_s)
        return DidascalieAttivita{u"TIROCINIO"_s, u"ATTIVITA' A1: 3.10IV.12.03.01"_s,
                                  u"(Min. 14- Max. 365 GIORNI)"_s};
    if (c == u"02"_s)
        return DidascalieAttivita{u"CORSO FORMAZ. TRANSNAZ."_s, u"ATTIVITA' A2: 3.10IV.12.03.02"_s,
                                  u"(Min. 28- Max. 112 GIORNI)"_s};
    if (c == u"03"_s)
        return DidascalieAttivita{u"VISITA DI STUDIO"_s, u"ATTIVITA' A3: 3.10IV.12.03.03"_s,
                                  u"(Min.  2- Max. 14 GIORNI)"_s};
    return std::nullopt;
}

bool AzioneTirocinio(const QString& chiaveAzione) {
    return chiaveAzione == u"3.10IV.12.03.01"_s;
}

db::Status LeggiCodSpesaPosizione(db::Connection& db, const QString& chiaveAzione, int riga, int& codSpesa) {
    db::Status st;
    // The action's parts are joined with dots in SQL to match the key, e.g. "3.10IV.12.03.01". The
    // grid row is one-based and Pos is zero-based, so row 3 reads Pos 2.
    const db::Value v = db.scalar(u"SELECT CodSpesa FROM AzioneCentroCostoSpesa "
                                  u"WHERE CodAsse || '.' || CodMisura || '.' || CodAzione = ? AND Pos = ?"_s,
                                  {db::Value(chiaveAzione), db::Value(riga - 1)}, &st);
    if (!st.ok())
        return st;
    // A missing position is an error rather than a zero code, and codSpesa is left untouched in
    // that case.
    if (v.isNull())
        return db::Status::error(db::ErrorCode::NoCurrentRow, db::errnum::NoCurrentRow,
                                 u"Nessuna voce di spesa alla posizione "_s + QString::number(riga - 1) +
                                     u'.');
    codSpesa = int(v.toInt());
    return st;
}

db::Status CaricaPartnerMacrocorso(db::Connection& db, const EdizioneOperatore& e, qint32 idMacrocorso) {
    // The bound values follow the placeholders: application number, operator group, operator, site
    // and course, then the macrocourse id for the WHERE; PFA is the literal 1. Rows are only added
    // here; none are removed first.
    return db.execute(
        u"INSERT INTO CorsiPartnerEstero (NumDoma, PFA, GrupOpe, Operatore, SedeInteressata, Corso, "
        u"Denominazione, CodStato, Citta, Indirizzo, prefTel, Telefono, prefFax, Fax, Email, "
        u"PersonaRif, DenomStato, CodStato2) SELECT ?, 1, ?, ?, ?, ?, Denominazione, CodStato, Citta, "
        u"Indirizzo, prefTel, Telefono, prefFax, Fax, Email, PersonaRif, DenomStato, CodStato2 "
        u"FROM MacrocorsiPartnerEstero WHERE TipoPartner = 'I' AND IdAttivita = ?"_s,
        {db::Value(qint64(e.ed.numDoma)), db::Value(e.grupOpe), db::Value(qint64(e.operatore)),
         db::Value(qint64(e.ed.sede)), db::Value(e.ed.corso), db::Value(qint64(idMacrocorso))});
}

db::Status CaricaPartnerMacrocorsoAltro(db::Connection& db, const EdizioneOperatore& e, qint32 idMacrocorso) {
    // Uses the same binding order as CaricaPartnerMacrocorso, without PFA. The template's CodStato
    // goes into Cod_Stato, and PersonaRif goes into AttivitaSvolta.
    return db.execute(
        u"INSERT INTO SoggettiInteressati (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso, "
        u"Denominazione, Cod_Stato, Citta, Indirizzo, AttivitaSvolta, Email) SELECT ?, ?, ?, ?, ?, "
        u"Denominazione, CodStato, Citta, Indirizzo, PersonaRif, Email "
        u"FROM MacrocorsiPartnerEstero WHERE TipoPartner = 'A' AND IdAttivita = ?"_s,
        {db::Value(qint64(e.ed.numDoma)), db::Value(e.grupOpe), db::Value(qint64(e.operatore)),
         db::Value(qint64(e.ed.sede)), db::Value(e.ed.corso), db::Value(qint64(idMacrocorso))});
}

namespace {
db::Status contaPersone(db::Connection& db, qint32 idMacrocorso, int codSpesa, bool& si) {
    db::Status st;
    const db::Value v =
        db.scalar(u"SELECT Dest FROM MacrocorsiPropSpese WHERE CodCentro = 42 AND CodSpesa = ? "
                  u"AND IdAttivita = ? ORDER BY rowid LIMIT 1"_s,
                  {db::Value(codSpesa), db::Value(qint64(idMacrocorso))}, &st);
    if (st.ok())
        si = !v.isNull() && v.toDouble() > 0;
    return st;
}
} // namespace

db::Status PrevistoSostegnoLinguistico(db::Connection& db, qint32 idMacrocorso, bool& previsto) {
    return contaPersone(db, idMacrocorso, 31, previsto);
}

db::Status PrevistiAccompagnatori(db::Connection& db, qint32 idMacrocorso, bool& previsti) {
    return contaPersone(db, idMacrocorso, 29, previsti);
}

namespace {

db::Status senzaRiga(const QString& cosa) {
    return db::Status::error(db::ErrorCode::NoCurrentRow, db::errnum::NoCurrentRow, cosa);
}

// The first value of a one-column query; nothing when there is no row.
db::Status primoValore(db::Connection& db, const QString& sql, const QList<db::Value>& par,
                       std::optional<db::Value>& out) {
    db::Status st;
    // Rows are counted first so that no row (out empty) can be told apart from a row whose value
    // is NULL (out holding a null value). The sql is wrapped as a subquery, so it must be valid as
    // one.
    const db::Value righe = db.scalar(u"SELECT COUNT(*) FROM ("_s + sql + u")"_s, par, &st);
    if (!st.ok())
        return st;
    out.reset();
    if (righe.toInt() == 0)
        return st;
    // The same sql and parameters run again to read the value; out stays empty if this read fails.
    const db::Value v = db.scalar(sql, par, &st);
    if (st.ok())
        out = v;
    return st;
}

db::Status settModello(db::Connection& db, qint32 idMacrocorso, int codSpesa,
                       std::optional<db::Value>& sett) {
    return primoValore(
        db, u"SELECT Sett FROM MacrocorsiPropSpese WHERE CodSpesa = ? AND IdAttivita = ? LIMIT 1"_s,
        {db::Value(codSpesa), db::Value(qint64(idMacrocorso))}, sett);
}

} // namespace

db::Status RecuperaSettSpesa14(db::Connection& db, qint32 idMacrocorso, qint64& giorni) {
    std::optional<db::Value> v;
    if (db::Status st = settModello(db, idMacrocorso, 14, v); !st.ok())
        return st;
    // With no template line, the result is a NoCurrentRow status and giorni is not written;
    // otherwise the value is converted by core::NumeroDaCampo.
    if (!v)
        return senzaRiga(u"Il modello del macrocorso non ha la voce di spesa 42-14."_s);
    giorni = core::NumeroDaCampo(*v);
    return {};
}

db::Status RecuperaSettSpesa28(db::Connection& db, qint32 idMacrocorso, qint64& giorni) {
    std::optional<db::Value> v;
    if (db::Status st = settModello(db, idMacrocorso, 28, v); !st.ok())
        return st;
    if (!v || v->isNull())
        return senzaRiga(u"Il modello del macrocorso non ha i giorni della voce di spesa 42-28."_s);
    // A text the loader let through is no number of days: never read it as 0.
    const std::optional<double> sett =
        v->isNumber() ? std::optional<double>(v->toDouble()) : core::numeroDaTesto(v->toString().trimmed());
    if (!sett)
        return db::Status::error(
            db::ErrorCode::BadValue,
            u"I giorni della voce di spesa 42-28 del modello del macrocorso non sono un numero (\""_s +
                v->toString() +
                u"\").\r\nLa durata non può essere proposta: aggiornare le tabelle del macrocorso "
                u"(Aggiorna base dati) o inserirla a mano."_s);
    qint64 viaggio = 0;
    if (db::Status st = RecuperaSettSpesa14(db, idMacrocorso, viaggio); !st.ok())
        return st;
    // Sett is rounded to an integer before the travel days are subtracted: Sett 30 with 2 travel
    // days gives 28 stay days.
    giorni = qint64(std::nearbyint(*sett)) - viaggio;
    return {};
}

db::Status RecuperaFasciaKMModello(db::Connection& db, qint32 idMacrocorso, QString& fascia) {
    std::optional<db::Value> importo;
    if (db::Status st = primoValore(
            db, u"SELECT UCS FROM MacrocorsiPropSpese WHERE CodSpesa = 14 AND IdAttivita = ? LIMIT 1"_s,
            {db::Value(qint64(idMacrocorso))}, importo);
        !st.ok())
        return st;
    if (!importo || importo->isNull())
        return senzaRiga(u"Il modello del macrocorso non ha l'importo della voce di spesa 42-14."_s);
    // The amount is bound as a number, so a decimal amount finds its band too.
    std::optional<db::Value> v;
    if (db::Status st = primoValore(db, u"SELECT FasciaKM FROM dbVrelViaggiE3 WHERE Importo = ? LIMIT 1"_s,
                                    {db::Value(importo->toDouble())}, v);
        !st.ok())
        return st;
    if (!v || v->isNull())
        return senzaRiga(u"Nessuna fascia chilometrica ha l'importo del modello del macrocorso."_s);
    fascia = v->toString();
    return {};
}

} // namespace courses
