/*
 * Reads, writes and deletes one edition's rows in the foreign-partner, interested-party and other
 * per-edition tables. Each row is found by application number, site, course code and name. A write
 * is built as a Scrittura and goes through salva, inside a transaction that first checks the
 * application may still change. An update re-reads the compared columns and refuses if the row is
 * gone or differs from what the dialog read. Deletes run in a transaction too, and partners refuse
 * to lose their last row.
 */
#include "courses/PartnerEdizione.h"

#include "core/AppState.h"
#include "core/Cancelletto.h"
#include "core/General.h"
#include "core/VbConv.h"
#include "data/DomandaBloccata.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

using namespace Qt::Literals::StringLiterals;

namespace courses {

namespace {

const QString kPartner = u"CorsiPartnerEstero"_s;
const QString kSoggetti = u"SoggettiInteressati"_s;
// The four placeholders bind in the order parametriRiga builds; kDoveEdizione uses the first
// three, as parametriEdizione does.
const QString kDoveRiga = u" WHERE NumDoma=? AND SedeInteressata=? AND Corso=? AND Denominazione=?"_s;
const QString kDoveEdizione = u" WHERE NumDoma=? AND SedeInteressata=? AND Corso=?"_s;

QList<db::Value> parametriEdizione(const ChiaveEdizione& k) {
    // Group and operator are not part of the lookup key; only application number, site and course
    // are.
    return {qint64(k.numDoma), qint64(k.sede), k.corso};
}

QList<db::Value> parametriRiga(const ChiaveEdizione& k, const QString& denominazione) {
    return parametriEdizione(k) << db::Value(denominazione);
}

// One write of a dialog's row: every column in the dialog's order with its value, and the
// columns it compares with what another workstation may have changed, with their values as read.
struct Scrittura {
    QString tabella;
    QStringList colonne;
    QList<db::Value> valori;
    QStringList confrontate;
    QStringList lette;
};

// The column list and testiPartner must keep the same order: values pair by index here, and
// LeggiPartner rebuilds the struct by index.
QStringList colonnePartner() {
    return {u"Denominazione"_s, u"CodStato"_s, u"DenomStato"_s, u"Citta"_s, u"Indirizzo"_s, u"prefTel"_s,
            u"Telefono"_s,      u"prefFax"_s,  u"Fax"_s,        u"Email"_s, u"PersonaRif"_s};
}

QStringList testiPartner(const PartnerEstero& p) {
    return {p.denominazione, p.codStato, p.denomStato, p.citta, p.indirizzo, p.prefTel,
            p.telefono,      p.prefFax,  p.fax,        p.email, p.personaRif};
}

QStringList colonneSoggetto() {
    return {u"Denominazione"_s, u"Cod_Stato"_s, u"Citta"_s, u"Indirizzo"_s, u"EMail"_s, u"AttivitaSvolta"_s};
}

QStringList testiSoggetto(const SoggettoInteressato& s) {
    return {s.denominazione, s.codStato, s.citta, s.indirizzo, s.email, s.attivitaSvolta};
}

// Key columns come first, with PFA set to 1, so an update also rewrites them with the current key.
// Partners give 6 plus 11, that is 17 columns.
Scrittura scritturaPartner(const ChiaveEdizione& k, const PartnerEstero& letto, const PartnerEstero& nuovo) {
    Scrittura w;
    w.tabella = kPartner;
    w.colonne = {u"NumDoma"_s, u"PFA"_s, u"GrupOpe"_s, u"Operatore"_s, u"SedeInteressata"_s, u"Corso"_s};
    w.valori = {qint64(k.numDoma), qint64(1), k.grupOpe, qint64(k.operatore), qint64(k.sede), k.corso};
    w.colonne << colonnePartner();
    for (const QString& t : testiPartner(nuovo))
        w.valori << db::Value(t);
    // The name finds the row; the rest is what the dialog read.
    w.confrontate = colonnePartner().mid(1);
    w.lette = testiPartner(letto).mid(1);
    return w;
}

Scrittura scritturaSoggetto(const ChiaveEdizione& k, const SoggettoInteressato& letto,
                            const SoggettoInteressato& nuovo) {
    Scrittura w;
    w.tabella = kSoggetti;
    w.colonne = {u"NumDoma"_s, u"GrupOpe"_s, u"Operatore"_s, u"SedeInteressata"_s, u"Corso"_s};
    w.valori = {qint64(k.numDoma), k.grupOpe, qint64(k.operatore), qint64(k.sede), k.corso};
    w.colonne << colonneSoggetto();
    for (const QString& t : testiSoggetto(nuovo))
        w.valori << db::Value(t);
    w.confrontate = colonneSoggetto().mid(1);
    w.lette = testiSoggetto(letto).mid(1);
    return w;
}

// One placeholder is added per column; a partner insert gets 17 and a party insert 11.
db::Status inserisci(db::Connection& db, const Scrittura& w) {
    QStringList segni;
    for (qsizetype i = 0; i < w.colonne.size(); ++i)
        segni << u"?"_s;
    return db.execute(u"INSERT INTO "_s + w.tabella + u" ("_s + w.colonne.join(u", "_s) + u") VALUES ("_s +
                          segni.join(u", "_s) + u")"_s,
                      w.valori);
}

// SET values bind first, then the WHERE's four. nomeLetto is the name as read, so a row renamed in
// the dialog is still found by its old name.
db::Status aggiornaPerChiave(db::Connection& db, const Scrittura& w, const ChiaveEdizione& k,
                             const QString& nomeLetto) {
    QStringList set;
    for (const QString& c : w.colonne)
        set << c + u"=?"_s;
    return db.execute(u"UPDATE "_s + w.tabella + u" SET "_s + set.join(u", "_s) + kDoveRiga,
                      QList<db::Value>(w.valori) << parametriRiga(k, nomeLetto));
}

db::Status salva(db::Connection& db, const Scrittura& w, const ChiaveEdizione& k, const QString& nomeLetto,
                 ModoSalva modo) {
    db::Transaction tr(db);
    if (!tr.status().ok())
        return tr.status();
    // The modifiability check runs inside the transaction, before any read or write of the row.
    // Every early return leaves without commit.
    if (db::Status st = data::VerificaDomandaModificabile(db, k.numDoma); !st.ok())
        return st;
    // A new row is inserted with no comparison.
    if (modo == ModoSalva::Nuovo) {
        if (db::Status st = inserisci(db, w); !st.ok())
            return st;
        return tr.commit();
    }
    db::Recordset rs(&db);
    db::Status st = rs.open(u"SELECT "_s + w.confrontate.join(u", "_s) + u" FROM "_s + w.tabella + kDoveRiga,
                            parametriRiga(k, nomeLetto));
    if (!st.ok())
        return st;
    if (rs.eof())
        return db::Status::error(db::ErrorCode::RowDeletedElsewhere, db::errnum::RowDeletedElsewhere,
                                 u"La riga da aggiornare non esiste più."_s);
    // Values compare as texts with Null read as "". A dialog that read Citta as one value fails if
    // another workstation stored a different one meanwhile.
    for (qsizetype i = 0; i < w.confrontate.size(); ++i)
        if (core::StringaDaCampo(rs.value(w.confrontate.at(i))) != w.lette.at(i))
            return db::Status::error(db::ErrorCode::RowChangedElsewhere, db::errnum::RowDeletedElsewhere,
                                     u"La riga da aggiornare è stata modificata da un'altra postazione."_s);
    rs.close();
    if (st = aggiornaPerChiave(db, w, k, nomeLetto); !st.ok())
        return st;
    return tr.commit();
}

db::Status elimina(db::Connection& db, const QString& tabella, const ChiaveEdizione& k,
                   const QString& denominazione, bool tieniUltimo) {
    db::Transaction tr(db);
    if (!tr.status().ok())
        return tr.status();
    db::Status st = data::VerificaDomandaModificabile(db, k.numDoma);
    if (!st.ok())
        return st;
    // The delete is refused only when the name exists and it is the edition's only row: n 1 with
    // questa 1 is refused. With questa 0, the DELETE then hits no row.
    if (tieniUltimo) {
        const qint64 n =
            db.scalar(u"SELECT COUNT(*) FROM "_s + tabella + kDoveEdizione, parametriEdizione(k), &st)
                .toInt();
        if (!st.ok())
            return st;
        const qint64 questa =
            db.scalar(u"SELECT COUNT(*) FROM "_s + tabella + kDoveRiga, parametriRiga(k, denominazione), &st)
                .toInt();
        if (!st.ok())
            return st;
        if (questa > 0 && n <= 1)
            return db::Status::error(db::ErrorCode::BadValue, db::errnum::BadValue, messaggioUnicoPartner());
    }
    qint64 righe = 0;
    st = db.execute(u"DELETE FROM "_s + tabella + kDoveRiga, parametriRiga(k, denominazione), &righe);
    if (!st.ok())
        return st;
    // Zero affected rows means the row was removed elsewhere, and no commit happens.
    if (righe == 0)
        return db::Status::error(db::ErrorCode::RowDeletedElsewhere, db::errnum::NoCurrentRow,
                                 u"La riga da eliminare non esiste più."_s);
    return tr.commit();
}

// Reads the columns of one row as texts (Null as ""); NoCurrentRow when there is none.
db::Status leggi(db::Connection& db, const QString& tabella, const QStringList& colonne,
                 const ChiaveEdizione& k, const QString& denominazione, QStringList& testi) {
    db::Recordset rs(&db);
    db::Status st = rs.open(u"SELECT "_s + colonne.join(u", "_s) + u" FROM "_s + tabella + kDoveRiga,
                            parametriRiga(k, denominazione));
    if (!st.ok())
        return st;
    if (rs.eof())
        return db::Status::error(db::ErrorCode::NoCurrentRow, db::errnum::NoCurrentRow,
                                 u"Nessuna riga con la denominazione \""_s + denominazione + u"\"."_s);
    // The caller's list is cleared only once a row is found, so a failed read leaves it unchanged.
    testi.clear();
    for (const QString& c : colonne)
        testi << core::StringaDaCampo(rs.value(c));
    return st;
}

db::Status voci(db::Connection& db, const QString& sql, std::vector<QString>& out) {
    out.clear();
    db::Recordset rs(&db);
    db::Status st = rs.open(sql);
    // Each entry is the code, two spaces, then the name. The loop stops at the first failed move,
    // returning that status with out holding the entries read so far.
    for (; st.ok() && !rs.eof(); st = rs.moveNext())
        out.push_back(core::StringaDaCampo(rs.value(0)) + u"  "_s + core::StringaDaCampo(rs.value(1)));
    return st;
}

// A field a dialog requires: its text, its control's name and the message when it is empty.
struct CampoRichiesto {
    const QString* testo;
    const char16_t* campo;
    const char16_t* messaggio;
};

// The first empty field, in the order given; ok() when none is.
EsitoVerifica primoVuoto(std::initializer_list<CampoRichiesto> campi) {
    // The first empty field in list order wins: a partner missing both city and fax reports
    // txtCitta.
    for (const CampoRichiesto& c : campi)
        if (c.testo->isEmpty())
            return {QString::fromUtf16(c.campo), QString::fromUtf16(c.messaggio)};
    return {};
}

} // namespace

ChiaveEdizione chiaveCorrente(const core::AppState& state) {
    ChiaveEdizione k;
    k.numDoma = state.NumDomaCorrente;
    k.grupOpe = state.GrupOpeCorrente;
    // Operator and site arrive as texts and are converted with Val, then narrowed to 32 bits.
    k.operatore = qint32(core::Val(state.OperatoreCorrente));
    k.sede = qint32(core::Val(state.SedeCorrente));
    k.corso = state.CorsoCorrente;
    return k;
}

db::Status LeggiPartner(db::Connection& db, const ChiaveEdizione& k, const QString& denominazione,
                        PartnerEstero& p) {
    QStringList t;
    db::Status st = leggi(db, kPartner, colonnePartner(), k, denominazione, t);
    if (!st.ok())
        return st;
    // The indexes follow colonnePartner's order.
    p = {t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9], t[10]};
    return st;
}

db::Status LeggiSoggetto(db::Connection& db, const ChiaveEdizione& k, const QString& denominazione,
                         SoggettoInteressato& s) {
    QStringList t;
    db::Status st = leggi(db, kSoggetti, colonneSoggetto(), k, denominazione, t);
    if (!st.ok())
        return st;
    s = {t[0], t[1], t[2], t[3], t[4], t[5]};
    return st;
}

db::Status SalvaPartner(db::Connection& db, const ChiaveEdizione& k, const PartnerEstero& letto,
                        const QString& nomeLetto, const PartnerEstero& nuovo, ModoSalva modo) {
    return salva(db, scritturaPartner(k, letto, nuovo), k, nomeLetto, modo);
}

db::Status SalvaSoggetto(db::Connection& db, const ChiaveEdizione& k, const SoggettoInteressato& letto,
                         const QString& nomeLetto, const SoggettoInteressato& nuovo, ModoSalva modo) {
    return salva(db, scritturaSoggetto(k, letto, nuovo), k, nomeLetto, modo);
}

db::Status EliminaPartner(db::Connection& db, const ChiaveEdizione& k, const QString& denominazione) {
    return elimina(db, kPartner, k, denominazione, true);
}

db::Status EliminaSoggetto(db::Connection& db, const ChiaveEdizione& k, const QString& denominazione) {
    return elimina(db, kSoggetti, k, denominazione, false);
}

QString messaggioUnicoPartner() {
    return u"ATTENZIONE: esiste un solo Partner, non è possibile rimuoverlo."_s;
}

PartnerEstero PartnerDaScrivere(const PartnerEstero& p) {
    PartnerEstero out = p;
    // Only these five texts are cleaned; state, phone and fax fields pass through as typed.
    for (QString* t : {&out.denominazione, &out.citta, &out.indirizzo, &out.email, &out.personaRif})
        *t = core::PulisciTesto(*t);
    return out;
}

EsitoVerifica VerificaDatiPartner(const PartnerEstero& p) {
    return primoVuoto({
        {&p.denominazione, u"txtDenominazione", u"Inserire la denominazione."},
        {&p.codStato, u"cmbSpeseViaggi", u"Inserire lo Stato."},
        {&p.citta, u"txtCitta", u"Inserire la Città."},
        {&p.indirizzo, u"txtIndirizzo", u"Inserire l' indirizzo."},
        {&p.prefTel, u"txtPrefTel", u"Inserire il prefisso telefonico."},
        {&p.telefono, u"txtNumTel", u"Inserire il numero di telefono."},
        {&p.prefFax, u"txtPrefFax", u"Inserire il prefisso del Fax."},
        {&p.fax, u"txtNumFax", u"Inserire il Fax."},
        {&p.email, u"txtEmail", u"Inserire l'inidirizzo di posta elettronica."},
        {&p.personaRif, u"txtPersRif", u"Inserire la persona di riferimento."},
    });
}

EsitoVerifica VerificaDatiSoggetto(const SoggettoInteressato& s) {
    // Parties check the activity before the e-mail, although colonneSoggetto stores the e-mail
    // first.
    return primoVuoto({
        {&s.denominazione, u"txtDenominazione", u"Inserire la denominazione"},
        {&s.codStato, u"cmbSpeseViaggi", u"Selezionare lo stato estero"},
        {&s.citta, u"txtCitta", u"Inserire la città"},
        {&s.indirizzo, u"txtIndirizzo", u"Inserire l'indirizzo"},
        {&s.attivitaSvolta, u"txtAttivitaSvolta", u"Descrivere il ruolo svolto"},
        {&s.email, u"txtMail", u"Inserire l'indirizzo di posta elettronica"},
    });
}

QString messaggioPartnerDuplicato(const QString& denominazione) {
    return u"Il soggetto partner '"_s + denominazione +
           u"' è stato già inserito.\r\nCambiare il codice fiscale e riprovare a salvare."_s;
}

QString messaggioSoggettoDuplicato(const QString& denominazione) {
    return u"Il soggetto partner '"_s + denominazione +
           u"' è stato già inserito.\r\nCambiare la denominazione e riprovare a salvare."_s;
}

QString codiceVocePaese(const QString& voce) {
    // A voice without a space is returned whole.
    const qsizetype blank = voce.indexOf(u' ');
    return blank < 0 ? voce : voce.left(blank);
}

QString nomeVocePaese(const QString& voce) {
    // It drops the first four characters: for a two-character code followed by voci's two spaces,
    // "AB  Name" leaves "Name".
    return voce.mid(4);
}

db::Status VociPaesi(db::Connection& db, std::vector<QString>& out) {
    return voci(db, u"SELECT Paese, Denom FROM dbVrelSostegniE1 ORDER BY Paese"_s, out);
}

db::Status VociStatiSoggetti(db::Connection& db, std::vector<QString>& out) {
    return voci(db, u"SELECT CodStato, DesStato FROM SpeseViaggi ORDER BY CodStato"_s, out);
}

db::Status SalvaRigaEdizione(db::Connection& db, const ScritturaRigaEdizione& w, const ChiaveEdizione& k,
                             const QString& nomeLetto, ModoSalva modo) {
    // The caller's fields map one to one onto Scrittura, so these rows take the same transaction
    // and comparison path as partners.
    return salva(db, {w.tabella, w.colonne, w.valori, w.confrontate, w.lette}, k, nomeLetto, modo);
}

db::Status LeggiRigaEdizione(db::Connection& db, const QString& tabella, const QStringList& colonne,
                             const ChiaveEdizione& k, const QString& denominazione, QStringList& testi) {
    return leggi(db, tabella, colonne, k, denominazione, testi);
}

db::Status EliminaRigaEdizione(db::Connection& db, const QString& tabella, const ChiaveEdizione& k,
                               const QString& denominazione) {
    // Generic per-edition rows never keep a last row.
    return elimina(db, tabella, k, denominazione, false);
}

} // namespace courses
