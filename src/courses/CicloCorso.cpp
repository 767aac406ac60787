/*
 * Runs the life cycle of an edition sheet (check, insert, update, delete, leave) against a
 * database that other workstations change too. CicloCorso works with a view, which holds the state
 * flags SchedaVuota, NuovaEdizione and EdizioneRegistrata and the buttons, and with an
 * EdizioneScheda that owns the data and its database calls; the edition is either built here or
 * lent by the caller. Writes are guarded. scriviSeComeLetta writes only while the stored row still
 * matches what was read. scrivi turns rows changed or deleted elsewhere, transmitted applications
 * and data refusals into dialogs and retry loops. Free helpers parse counts and choose the edition
 * shown after a deletion.
 */
#include "courses/CicloCorso.h"

#include "core/AppState.h"
#include "core/VbConv.h"
#include "data/DomandaBloccata.h"

#include "platform/db/Connection.h"
#include "platform/ui/ErroreComune.h"
#include "platform/ui/Ui.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace courses {

namespace {

// Transmitted meanwhile, here or on another workstation: no retry mends it.
bool trasmessa(const db::Status& st) {
    // A transmitted application is recognised by the BadValue code together with exact equality of
    // its text with the locked-application message.
    return st.code == db::ErrorCode::BadValue && st.text == data::messaggioDomandaBloccata();
}

// A refusal no retry mends: said once under the sheet's title, and the sheet keeps what was typed.
void diciRifiuto(ui::Ui& ui, const QString& motivo, const QString& titoloScheda) {
    ui.msgBox(motivo, ui::Buttons::Ok, ui::Icon::Exclamation, titoloScheda);
}

} // namespace

db::Status RiprovaSalvoRifiuti(ui::Ui& ui, const QString& titolo, const QString& titoloScheda,
                               const std::function<db::Status()>& passo, const RifiutoScrittura& rifiuto) {
    // Each failed attempt is judged in order. The caller's refusal comes first, then the locked
    // application, and only then is the user asked to retry. So a refusal or a lock is reported
    // once and never offered again; declining the retry returns the last failure.
    for (;;) {
        const db::Status st = passo();
        if (st.ok())
            return st;
        if (const std::optional<QString> motivo = rifiuto ? rifiuto(st) : std::nullopt) {
            diciRifiuto(ui, *motivo, titoloScheda);
            return st;
        }
        if (data::RifiutoDomandaBloccata(st)) {
            ui.msgBox(st.text, ui::Buttons::Ok, ui::Icon::Information, titolo);
            return st;
        }
        if (!ui::chiediRiprova(ui, st, titolo))
            return st;
    }
}

const TestiScheda& testiCorsi() {
    // Built once, in TestiScheda's field order: title, delete confirmation, no edition yet,
    // unsaved changes, transmitted application.
    static const TestiScheda t{
        u"Interventi proposti"_s,
        u"Confermi cancellazione intervento?"_s,
        u" Nessun intervento \r\n Vuoi inserirne uno ? "_s,
        u"Sono stati modificati uno o più dati deli'intervento\r\nSalvare le modifiche ?"_s,
        u"Comunicazione già TRASMESSA\r\nNon sarà possibile modificarne i dati"_s,
    };
    return t;
}

std::vector<std::pair<QString, bool>> pulsantiInserimento() {
    // The buttons a new edition leaves enabled (save, help, exit) and the ones it disables.
    return {{u"cmdSalva"_s, true},    {u"cmdAiuto"_s, true},      {u"cmdEsci"_s, true},
            {u"cmdDuplica"_s, false}, {u"cmdInserisci"_s, false}, {u"cmdElimina"_s, false},
            {u"cmdStampa"_s, false}};
}

std::optional<int> NumeroCasella(const QString& testo, NonNumero nonNumero) {
    const QString t = testo.trimmed();
    // A blank box counts as 0 in either mode. Only text that does not read as a number, or that
    // CLng does not accept, takes the mode's answer: 0, or an empty optional.
    if (t.isEmpty())
        return 0;
    const std::optional<int> rifiuto = nonNumero == NonNumero::Zero ? std::optional<int>(0) : std::nullopt;
    const std::optional<double> n = core::numeroDaTesto(t);
    if (!n)
        return rifiuto;
    bool ok = false;
    const qint32 v = core::CLng(*n, &ok);
    return ok ? std::optional<int>(v) : rifiuto;
}

int NumeroCampo(const QString& testo) {
    // In this mode a refusal already yields 0, so value_or only unwraps.
    return NumeroCasella(testo, NonNumero::Zero).value_or(0);
}

QString FormattaDurata(const QString& testo) {
    const std::optional<double> n = core::numeroDaTesto(testo.trimmed());
    // Text that is not a number is shown as an empty string instead of an error.
    if (!n)
        return {};
    return core::formatNumber(*n, u"#,###,##0");
}

TotaliPartecipanti calcolaTotali(const QString& destinatari, const QString& tutor,
                                 const QString& accompagnatori, NonNumero nonNumero) {
    // A part not typed yet, or refused as no number, leaves its sums unset.
    const auto parte = [nonNumero](const QString& testo) -> std::optional<int> {
        // Blank and refused parts both stay unset. Destinatari "10" and tutor "2" with
        // accompagnatori blank leave both sums unset; with accompagnatori "1", the tutor sum is 3
        // and the total 13.
        if (testo.trimmed().isEmpty())
            return std::nullopt;
        return NumeroCasella(testo, nonNumero);
    };
    const std::optional<int> d = parte(destinatari);
    const std::optional<int> u = parte(tutor);
    const std::optional<int> a = parte(accompagnatori);
    TotaliPartecipanti t;
    if (u && a)
        t.tutorAccompagnatori = *u + *a;
    if (d && u && a)
        t.totale = *d + *u + *a;
    return t;
}

std::optional<int> durataTotale(const QString& giorniViaggio, const QString& durata) {
    // Emptiness is checked without trimming, so blank spaces pass and count as 0 in the sum. For
    // example, "2" and "10" give 12.
    if (giorniViaggio.isEmpty() || durata.isEmpty())
        return std::nullopt;
    return NumeroCampo(giorniViaggio) + NumeroCampo(durata);
}

bool DatiModificabiliUguali(const Edizione& a, const Edizione& b) {
    return CampiUguali(a, b);
}

db::Status EliminaEdizione(db::Connection& db, qint32 numDoma, qint32 sede, const QString& corso,
                           bool& trovata) {
    // A code is given again to the next new edition: nothing of this one may stay behind.
    return EliminaEdizione(
        db, numDoma, sede, corso,
        {u"CorsiPropSpese"_s, u"CorsiPropSpeseApp"_s, u"CorsiPartnerEstero"_s, u"SoggettiInteressati"_s},
        trovata);
}

// Deletes inside one transaction: the application's modifiability check runs first, then every
// child table, then the edition row. Table names are joined into the SQL text as given, while the
// key is bound.
db::Status EliminaEdizione(db::Connection& db, qint32 numDoma, qint32 sede, const QString& corso,
                           const QStringList& figlie, bool& trovata) {
    db::Transaction tr(db);
    if (!tr.status().ok())
        return tr.status();
    if (db::Status st = data::VerificaDomandaModificabile(db, numDoma); !st.ok())
        return st;
    const QList<db::Value> chiave{db::Value(qint64(numDoma)), db::Value(qint64(sede)), db::Value(corso)};
    const QString dove = u" WHERE NumDoma = ? AND SedeInteressata = ? AND Corso = ?"_s;
    for (const QString& tabella : figlie)
        if (db::Status st = db.execute(u"DELETE FROM "_s + tabella + dove, chiave); !st.ok())
            return st;
    qint64 righe = 0;
    if (db::Status st = db.execute(u"DELETE FROM CorsiProp"_s + dove, chiave, &righe); !st.ok())
        return st;
    if (db::Status st = tr.commit(); !st.ok())
        return st;
    // trovata is set only after the commit. No edition row deleted means another workstation
    // removed it first.
    trovata = righe > 0;
    return {};
}

// The following code is preferred, then the previous one. Deleting C from {A, B, C} gives B, and
// deleting B gives C.
QString vicinoDopoEliminazione(const std::vector<QString>& codici, const QString& eliminato) {
    const auto it = std::find(codici.begin(), codici.end(), eliminato);
    if (it == codici.end())
        return {};
    if (it + 1 != codici.end())
        return *(it + 1);
    if (it != codici.begin())
        return *(it - 1);
    return {};
}

// The neighbour is used if it still exists, otherwise the first code that sorts after the deleted
// one, otherwise the last. For example, with {A, D} left, neighbour C gone and B deleted, D is
// shown.
QString daMostrareDopoEliminazione(const std::vector<QString>& rimasti, const QString& vicino,
                                   const QString& eliminato) {
    if (rimasti.empty())
        return {};
    if (!vicino.isEmpty() && std::find(rimasti.begin(), rimasti.end(), vicino) != rimasti.end())
        return vicino;
    for (const QString& c : rimasti)
        if (c > eliminato)
            return c;
    return rimasti.back();
}

db::Fields IdentitaEdizione(const Edizione& e) {
    return {{u"idMacrocorso"_s, db::Value(qint64(e.idMacrocorso))},
            {u"CodAsse"_s, ValoreTesto(e.codAsse)},
            {u"CodMisura"_s, ValoreTesto(e.codMisura)},
            {u"CodAzione"_s, ValoreTesto(e.codAzione)}};
}

QString MessaggioMacrocorso(const db::Status& st) {
    return u"Impossibile riportare i dati del macrocorso nella scheda:\r\n"_s + st.text +
           u"\r\n\r\nVerificare i dati del piano approvato o scegliere un altro macrocorso."_s;
}

QString MessaggioModelloSpese(const db::Status& st) {
    // Used for data errors on insertion other than exhausted codes and a transmitted application.
    return u"Impossibile inserire l'edizione:\r\n"_s + st.text +
           u"\r\n\r\nNulla è stato registrato. Il modello di spesa viene dalle tabelle di riferimento: "
           u"aggiornarle con \"Aggiorna base dati\" e, se l'errore resta, segnalarlo all'assistenza "
           u"(\"Contatta l'assistenza\")."_s;
}

// m_edizione refers to the edition this object builds and owns through m_propria.
CicloCorso::CicloCorso(db::Connection& db, ui::Ui& ui, core::AppState& state, VistaCorso& vista)
    : m_db(db)
    , m_ui(ui)
    , m_state(state)
    , m_vista(vista)
    , m_propria(edizioneCorsi(db, ui, state, vista))
    , m_edizione(*m_propria) {}

// The edition is lent: the caller keeps it alive for as long as this object, and m_propria stays
// empty.
CicloCorso::CicloCorso(db::Connection& db, ui::Ui& ui, core::AppState& state, VistaScheda& vista,
                       EdizioneScheda& edizione)
    : m_db(db)
    , m_ui(ui)
    , m_state(state)
    , m_vista(vista)
    , m_edizione(edizione) {}

CicloCorso::~CicloCorso() = default;

bool CicloCorso::Verifica() {
    // Deleted elsewhere with its lines, partners and subjects: the checks would only ask for
    // what went with it, and storing it again is not what the user meant.
    if (eliminataAltrove())
        return false;
    return m_edizione.verifica();
}

QString CicloCorso::corsoRegistrato() const {
    // Empty when the application is locked, the sheet is new or empty, or nothing registered is
    // shown. Callers read empty as nothing to guard.
    const StatoScheda& s = m_vista.stato();
    if (m_state.DomandaBloccata || s.NuovaEdizione || s.SchedaVuota || !s.EdizioneRegistrata)
        return {};
    return m_edizione.corso();
}

bool CicloCorso::eliminataAltrove() {
    const QString corso = corsoRegistrato();
    if (corso.isEmpty())
        return false;
    bool registrata = true;
    // The look-up is retried until it succeeds or the user gives up; registrata starts true, so
    // giving up counts as still registered.
    const db::Status st = ui::riprovaFinche(m_ui, u"Verifica"_s, [&] {
        return EdizioneRegistrata(m_db, m_state.NumDomaCorrente, qint32(core::Val(m_state.SedeCorrente)),
                                  corso, registrata);
    });
    // A failed look-up leaves the answer to the guarded write.
    if (!st.ok() || registrata)
        return false;
    // Shows the notice and then moves the sheet to an edition still registered.
    eliminata(corso);
    return true;
}

void CicloCorso::eliminata(const QString& corso) {
    m_ui.msgBox(u"Il corso %1 è stato eliminato da un'altra postazione, con le sue righe di spesa, i "
                u"partner e i soggetti: i dati a video non sono stati salvati.\r\nViene mostrato un corso "
                u"ancora registrato."_s.arg(corso),
                ui::Buttons::Ok, ui::Icon::Exclamation, ui::TitoloConcorrente);
    mostraRegistrata();
}

EsitoNellaLetta CicloCorso::scriviSeComeLetta(const QString& titolo, const db::Fields& lette,
                                              const std::function<db::Status()>& scrivi,
                                              const RifiutoScrittura& rifiuto) {
    const QString corso = corsoRegistrato();
    if (corso.isEmpty())
        return EsitoNellaLetta::NonScritta;
    db::Status altrove;
    const auto passo = [&] {
        // altrove is reset on each attempt, because RiprovaSalvoRifiuti may run this step several
        // times.
        altrove = {};
        db::Transaction tr(m_db);
        if (!tr.status().ok())
            return tr.status();
        if (db::Status c = EdizioneComeLetta(m_db, m_state.NumDomaCorrente,
                                             qint32(core::Val(m_state.SedeCorrente)), corso, lette);
            !c.ok()) {
            if (c.code != db::ErrorCode::RowDeletedElsewhere && c.code != db::ErrorCode::RowChangedElsewhere)
                return c;
            // Nothing written: said below, never offered again.
            altrove = c;
            // A row changed or deleted elsewhere ends the attempt as success, so no retry is
            // offered. The transaction is left without commit, so nothing is written.
            return db::Status::success();
        }
        if (db::Status w = scrivi(); !w.ok())
            return w;
        return tr.commit();
    };
    if (!RiprovaSalvoRifiuti(m_ui, titolo, m_edizione.testi().titolo, passo, rifiuto).ok())
        return EsitoNellaLetta::NonScritta;
    if (altrove.code == db::ErrorCode::RowDeletedElsewhere) {
        eliminata(corso);
        return EsitoNellaLetta::NonScritta;
    }
    if (altrove.code == db::ErrorCode::RowChangedElsewhere)
        return offriRilettura(corso) ? EsitoNellaLetta::TenutaAVideo : EsitoNellaLetta::NonScritta;
    return EsitoNellaLetta::Scritta;
}

bool CicloCorso::offriRilettura(const QString& corso) {
    bool riletta = false;
    (void)ui::salvataggioRifiutato(m_ui, ui::TitoloConcorrente, [&] {
        riletta = true;
        (void)mostraEdizione(corso);
    });
    // riletta becomes true only if salvataggioRifiutato runs the callback, which shows the stored
    // edition. The result is true when the screen's data is kept.
    return !riletta;
}

void CicloCorso::mostraRegistrata() {
    // The site's editions as they are now: the first is shown, or none.
    const auto codici = codiciSede(u"AggQuery"_s);
    // If the user gives up reading the codes, the sheet is left as it is.
    if (!codici)
        return;
    const QString mostra = codici->empty() ? QString() : codici->front();
    if (mostra.isEmpty()) {
        svuotaScheda();
        m_state.CorsoCorrente.clear();
        return;
    }
    (void)mostraEdizione(mostra);
}

bool CicloCorso::mostraEdizione(const QString& corso) {
    // When the edition cannot be loaded, neither the state flags nor the current code change.
    if (!m_vista.AggControl(corso))
        return false;
    StatoScheda& s = m_vista.stato();
    s.SchedaVuota = false;
    s.EdizioneRegistrata = true;
    m_state.CorsoCorrente = corso;
    m_vista.PulsantiAbilitati();
    m_vista.AggiornaPulsantiNavigazione();
    return true;
}

bool CicloCorso::DatiInvariati() {
    // A new edition never counts as unchanged, so leaving or saving it always goes through the
    // write.
    if (m_vista.stato().NuovaEdizione)
        return false;
    return m_edizione.invariata();
}

void CicloCorso::svuotaScheda() {
    StatoScheda& s = m_vista.stato();
    m_vista.PulisciScheda();
    s.SchedaVuota = true;
    s.EdizioneRegistrata = false;
    s.NuovaEdizione = false;
    m_vista.PulsantiDisabilitati();
    m_vista.DisattivaPulsanti();
    m_vista.AbilitaCampi(false);
}

std::optional<std::vector<QString>> CicloCorso::codiciSede(const QString& titolo) {
    // The site is kept as text in the application state and is parsed with core::Val.
    const qint32 sede = qint32(core::Val(m_state.SedeCorrente));
    std::vector<VoceCorso> voci;
    const db::Status st =
        ui::riprovaFinche(m_ui, titolo, [&] { return EleCorsi(m_db, m_state.NumDomaCorrente, sede, voci); });
    if (!st.ok())
        return std::nullopt;
    std::vector<QString> codici;
    for (const VoceCorso& v : voci)
        codici.push_back(v.corso);
    return codici;
}

CicloCorso::Scrittura CicloCorso::AggQuery() {
    bool invariata = false;
    return scrivi(invariata);
}

bool CicloCorso::LasciaEdizione() {
    if (!Verifica())
        return false;
    bool invariata = false;
    // Only a real write, or nothing to write, lets the sheet be left; a closed sheet returns false
    // here.
    if (scrivi(invariata) != Scrittura::Scritta)
        return false;
    // Left without a save: what was typed is dropped.
    if (invariata)
        m_edizione.abbandona();
    return true;
}

CicloCorso::Scrittura CicloCorso::scrivi(bool& invariata) {
    invariata = false;
    // A transmitted application is never written.
    if (m_state.DomandaBloccata)
        return Scrittura::NonScritta;
    // Nothing changed since the reading: nothing to write, so nothing of another workstation's
    // is overwritten.
    if (DatiInvariati()) {
        invariata = true;
        return Scrittura::Scritta;
    }
    const QString corso = m_edizione.corso();
    bool reinserisci = false;
    for (;;) {
        db::Status st;
        {
            ui::WaitCursor attesa(m_ui);
            // The wait cursor covers only the database call, so it is gone before any message box
            // opens.
            st = reinserisci ? m_edizione.reinserisci() : m_edizione.aggiorna();
        }
        if (st.ok()) {
            if (reinserisci)
                m_ui.msgBox(u"Corso reinserito."_s, ui::Buttons::Ok, ui::Icon::Information,
                            ui::TitoloConcorrente);
            // Compared with the row as it was before this write, the next save would be refused
            // and leaving would ask for changes already stored.
            if (!m_edizione.scritta()) {
                // A failed refresh after the write closes the sheet; m_chiusa tells cmdEsci_Click
                // not to close it twice.
                m_chiusa = true;
                m_vista.chiudi();
                return Scrittura::SchedaChiusa;
            }
            return Scrittura::Scritta;
        }
        if (trasmessa(st)) {
            m_ui.msgBox(st.text, ui::Buttons::Ok, ui::Icon::Exclamation, ui::TitoloConcorrente);
            return Scrittura::NonScritta;
        }
        if (st.code == db::ErrorCode::RowChangedElsewhere) {
            (void)offriRilettura(corso);
            return Scrittura::NonScritta;
        }
        // A duplicate key matters only while reinserting, when another workstation has stored the
        // same code first.
        if (st.code == db::ErrorCode::DuplicateKey && reinserisci) {
            // Stored again meanwhile by another workstation: theirs stays, this one is not written.
            m_ui.msgBox(u"Un altro operatore ha già reinserito il corso %1: i dati a video non sono stati "
                        u"salvati. Rileggere il corso e ripetere le modifiche."_s.arg(corso),
                        ui::Buttons::Ok, ui::Icon::Exclamation, ui::TitoloConcorrente);
            return Scrittura::NonScritta;
        }
        // The reinsertion offer is made only once; a deletion reported during a reinsertion goes
        // on to the general handling below.
        if (st.code == db::ErrorCode::RowDeletedElsewhere && !reinserisci) {
            if (ui::chiediReinserimento(m_ui, ui::TitoloConcorrente)) {
                reinserisci = true;
                // The loop runs again with the edition inserted anew rather than updated.
                continue;
            }
            mostraRegistrata();
            return Scrittura::NonScritta;
        }
        // No retry mends it and it is no concurrent access: said once under the sheet's title, and the
        // sheet keeps what was typed rather than closing (Cancel closes it on any other failure).
        if (const std::optional<QString> motivo = m_edizione.rifiutoDati(st)) {
            diciRifiuto(m_ui, *motivo, m_edizione.testi().titolo);
            return Scrittura::NonScritta;
        }
        if (!ui::chiediRiprovaAggiornamento(m_ui, st, u"AggQuery - Accesso concorrente"_s)) {
            // The sheet closes without storing what was typed.
            m_edizione.abbandona();
            m_chiusa = true;
            m_vista.chiudi();
            return Scrittura::SchedaChiusa;
        }
    }
}

bool CicloCorso::InserisciCorso() {
    StatoScheda& s = m_vista.stato();
    if (!Verifica()) {
        // A failed check keeps the sheet in insertion mode, so the user can correct what was typed
        // and save again.
        s.NuovaEdizione = true;
        return false;
    }
    // This runs once before the retry loop, not before each attempt.
    m_edizione.primaDellInserimento();
    QString corso;
    for (;;) {
        db::Status st;
        {
            ui::WaitCursor attesa(m_ui);
            st = m_edizione.inserisci(corso);
        }
        if (st.ok())
            break;
        // A fault of the data, not of the moment: a retry would fail the same way.
        if (st.code == db::ErrorCode::BadValue) {
            // Exhausted codes and a transmitted application are shown with their own text; any
            // other data error is wrapped in the spreadsheet-model message.
            m_ui.msgBox(st.text == messaggioCodiciEsauriti() || trasmessa(st) ? st.text
                                                                              : MessaggioModelloSpese(st),
                        ui::Buttons::Ok, ui::Icon::Exclamation, u"Inserimento Corso"_s);
            return false;
        }
        // Nothing was stored: a retry inserts again under a fresh code.
        if (!ui::chiediRiprova(m_ui, st, u"ProgrCorso"_s))
            return false;
    }
    // The flags change only after the insertion has succeeded; the result of AggControl is not
    // checked.
    s.SchedaVuota = false;
    s.NuovaEdizione = false;
    s.EdizioneRegistrata = true;
    m_state.CorsoCorrente = corso;
    m_vista.AggControl(corso);
    m_vista.PulsantiAbilitati();
    m_vista.AggiornaPulsantiNavigazione();
    return true;
}

bool CicloCorso::SalvaCorso() {
    if (m_vista.stato().NuovaEdizione) {
        if (!InserisciCorso())
            return false;
        m_ui.msgBox(u"Prime verifiche superate.\r\nOccorre ora completare la compilazione di tutte le "
                    u"schede.\r\nCorso inserito"_s,
                    ui::Buttons::Ok, ui::Icon::Information, u"Inserimento Corso"_s);
        return true;
    }
    if (!Verifica())
        return false;
    // Only Scritta counts as saved; a sheet closed by the write returns false.
    return AggQuery() == Scrittura::Scritta;
}

void CicloCorso::SceltaPreventivo() {
    const StatoScheda& s = m_vista.stato();
    // Nothing happens when the application is locked or the edition is already registered; an
    // empty sheet that is not new only runs the check.
    if (m_state.DomandaBloccata || s.EdizioneRegistrata)
        return;
    if (s.SchedaVuota && !s.NuovaEdizione) {
        (void)Verifica();
        return;
    }
    (void)SalvaCorso();
}

void CicloCorso::cmdSalva_Click() {
    if (m_state.DomandaBloccata)
        return;
    const StatoScheda& s = m_vista.stato();
    if (s.SchedaVuota && !s.NuovaEdizione)
        return;
    (void)SalvaCorso();
}

void CicloCorso::cmdInserisci_Click() {
    if (m_state.DomandaBloccata || m_vista.stato().NuovaEdizione)
        return;
    // A sheet that is not empty must first be left, with check and save; a failure keeps the user
    // on it.
    if (!m_vista.stato().SchedaVuota && !LasciaEdizione())
        return;
    StatoScheda& s = m_vista.stato();
    s.NuovaEdizione = true;
    s.EdizioneRegistrata = false;
    m_vista.AbilitaCampi(true);
    m_vista.PulisciScheda();
    m_vista.PulsantiInserimento();
    m_vista.DisattivaPulsanti();
    // Insertion starts at the macro-course list of the classification page.
    m_vista.mostraCampo(scheda::Classificazione, u"cmbMacrocorso"_s);
}

void CicloCorso::cmdElimina_Click() {
    {
        const StatoScheda& s = m_vista.stato();
        // The state is read in an inner scope only for the guard; later steps read it again after
        // it changes.
        if (m_state.DomandaBloccata || s.SchedaVuota || s.NuovaEdizione)
            return;
    }
    const TestiScheda& t = m_edizione.testi();
    if (m_ui.msgBox(t.confermaElimina, ui::Buttons::YesNo, ui::Icon::Information, t.titolo) !=
        ui::Answer::Yes)
        return;

    const QString corso = m_edizione.corso();
    // The codes are read before the deletion so the neighbour can be found. Giving up here cancels
    // the deletion before anything is deleted.
    const auto prima = codiciSede(u"cmdElimina_Click"_s);
    if (!prima)
        return;
    const QString vicino = vicinoDopoEliminazione(*prima, corso);

    bool trovata = true;
    for (;;) {
        db::Status st;
        {
            ui::WaitCursor attesa(m_ui);
            st = m_edizione.elimina(trovata);
        }
        if (st.ok())
            break;
        if (trasmessa(st)) {
            m_ui.msgBox(st.text, ui::Buttons::Ok, ui::Icon::Exclamation, t.titolo);
            return;
        }
        if (!ui::chiediRiprova(m_ui, st, u"cmdElimina_Click"_s))
            return;
    }
    if (!trovata)
        m_ui.msgBox(
            u"Il record che si è deciso di eliminare è già stato cancellato da un altro operatore. "_s,
            ui::Buttons::Ok, ui::Icon::Exclamation, ui::TitoloConcorrente);

    const auto dopo = codiciSede(u"cmdElimina_Click"_s);
    // If the codes cannot be read again, the neighbour found before the deletion is tried.
    const QString mostra = dopo ? daMostrareDopoEliminazione(*dopo, vicino, corso) : vicino;
    if (!mostra.isEmpty() && mostraEdizione(mostra))
        return;
    svuotaScheda();
    m_state.CorsoCorrente.clear();
    // Editions left that could not be shown: the sheet has said why; no offer of a new one.
    if (dopo && !dopo->empty())
        return;
    if (OffriNuovaEdizione())
        cmdInserisci_Click();
}

bool CicloCorso::OffriNuovaEdizione() {
    const TestiScheda& t = m_edizione.testi();
    return m_ui.msgBox(t.nessuna, ui::Buttons::YesNo, ui::Icon::Information, t.titolo) == ui::Answer::Yes;
}

void CicloCorso::AvvisoDomandaBloccata() {
    m_ui.msgBox(m_edizione.testi().bloccata, ui::Buttons::Ok, ui::Icon::Exclamation, u"Sezione 3 - Corsi"_s);
}

bool CicloCorso::cmdEsci_Click() {
    m_chiusa = false;
    // Closes the view at most once; m_chiusa may already be true because a write closed the sheet.
    // Returning true tells the caller the sheet is closed.
    const auto esci = [this] {
        if (!m_chiusa)
            m_vista.chiudi();
        m_chiusa = true;
        return true;
    };
    // A locked application cannot be changed: nothing to check or write.
    if (m_state.DomandaBloccata)
        return esci();
    const StatoScheda& s = m_vista.stato();
    if (s.SchedaVuota && !s.NuovaEdizione)
        return esci();
    if (DatiInvariati()) {
        // An unchanged edition must still pass the check before it is left.
        if (!Verifica())
            return false;
        // Nothing to store; what was typed and typed back is dropped all the same.
        m_edizione.abbandona();
        return esci();
    }

    const TestiScheda& t = m_edizione.testi();
    const ui::Answer a = m_ui.msgBox(t.modificati, ui::Buttons::YesNoCancel, ui::Icon::Information, t.titolo);
    if (a == ui::Answer::Yes) {
        if (SalvaCorso())
            return esci();
        // A failed save may still have closed the sheet, and m_chiusa reports that.
        return m_chiusa;
    }
    if (a == ui::Answer::No) {
        // A new edition that is not saved has nothing stored, so the sheet closes without a check.
        if (m_vista.stato().NuovaEdizione)
            return esci();
        if (!Verifica())
            return false;
        m_edizione.abbandona();
        return esci();
    }
    // Cancel keeps the sheet open with what was typed.
    return false;
}

} // namespace courses
