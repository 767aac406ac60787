/*
 * Builds the edition sheet's own PDF of one course edition. cmdStampa_Click asks for confirmation,
 * runs the sheet's checks and save, disables the sheet's window, and then makes the pages in a
 * fixed order through the shared StampaEdizione cycle before joining them. LeggiEdizione must run
 * first, because the edition, expense, partner and subject pages all read the row it stores in
 * m_edizione. Every read is keyed by chiave(), which takes the application, site and edition from
 * the shared AppState. A false from any step ends the && chain, and the pages made so far are
 * dropped.
 */
#include "printing/StampaCorsoPdf.h"

#include "core/AppState.h"
#include "core/General.h"
#include "core/VbConv.h"
#include "data/Lookups.h"
#include "platform/doc/Documento.h"
#include "platform/ui/ErroreComune.h"
#include "platform/ui/Ui.h"
#include "printing/SchedeEdizione.h"

#include <QPointer>
#include <QScopeGuard>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace printing {

namespace {

// The three placeholders are bound in this order by chiave(). The leading space lets it follow
// "SELECT * FROM <table>" directly, and an ORDER BY can be appended after it.
const QString KeyWhere = u" WHERE NumDoma=? AND SedeInteressata=? AND Corso=?"_s;

} // namespace

StampaCorso::StampaCorso(core::AppState& state, ui::Ui& ui, db::Connection& db)
    : m_state(state)
    , m_ui(ui)
    , m_db(db)
    , m_pagine(state, ui, db) {}

QList<db::Value> StampaCorso::chiave() const {
    // The order must match KeyWhere's placeholders. The site is turned into a number with
    // core::Val, while the edition code stays text.
    return {db::Value(qint64(m_state.NumDomaCorrente)), db::Value(qint64(core::Val(m_state.SedeCorrente))),
            db::Value(m_state.CorsoCorrente)};
}

// The heading of the sheet's own pages: its site and edition, the numbers of the edition shown.
TestataEdizione StampaCorso::testata() const {
    // The progressive is the two Macrocorso counters joined by a hyphen: for example, 3 and 12
    // give "3-12".
    return {m_state.SedeCorrente, TestoCampo(m_edizione[u"NumProtPiano"]),
            TestoCampo(m_edizione[u"ProgrCodMacrocorso"]) + u'-' +
                TestoCampo(m_edizione[u"ProgrAccMacrocorso"]),
            m_state.CorsoCorrente};
}

bool StampaCorso::LeggiEdizione() {
    const Righe r = leggiRighe(m_db, u"SELECT * FROM QryCorsi"_s + KeyWhere, chiave());
    // A good status with no rows means the edition is gone, and the message says so; otherwise the
    // message carries the database error.
    if (!r.stato.ok() || r.righe.isEmpty()) {
        m_ui.msgBox(
            u"Impossibile leggere il corso "_s + m_state.CorsoCorrente +
                (r.stato.ok() ? u": non si trova nella base dati."_s : u":\r\n"_s + ui::testoErrore(r.stato)),
            ui::Buttons::Ok, ui::Icon::Exclamation, u"Errore in fase di stampa"_s);
        return false;
    }
    // Only the first row is kept.
    m_edizione = r.righe.first();
    // The sheet's own site and code head its pages.
    m_edizione.imposta(u"SedeInteressata"_s, db::Value(m_state.SedeCorrente));
    m_edizione.imposta(u"Corso"_s, db::Value(m_state.CorsoCorrente));
    return true;
}

bool StampaCorso::StampaScheda() {
    return m_pagine.pagina(u"_QD52VREL_05.html"_s,
                           [this](doc::Documento& d) { riempiScheda(d, m_edizione, true); });
}

bool StampaCorso::StampaSpese() {
    return m_pagine.pagina(u"_QD52VREL_06_pre.html"_s, [this](doc::Documento& d) {
        // The lines the expense tab shows: this connection's work lines of the edition.
        const Righe spese = leggiRighe(
            m_db, u"SELECT * FROM CorsiPropSpeseApp"_s + KeyWhere + u" ORDER BY Posizione"_s, chiave());
        // A failed read does not stop the page: riempiSpese reports it through this callback,
        // which shows the page cycle's error box, and the page is still written.
        riempiSpese(d, m_edizione, spese,
                    [this](int numero, const QString& testo) { m_pagine.errore(numero, testo); });
    });
}

// The ORDER BY Denominazione makes the partner and subject pages follow name order. On a failed
// read the error is shown here, so callers simply stop.
bool StampaCorso::leggiParti(const QString& tabella, Righe& righe) {
    righe =
        leggiRighe(m_db, u"SELECT * FROM "_s + tabella + KeyWhere + u" ORDER BY Denominazione"_s, chiave());
    if (righe.stato.ok())
        return true;
    m_pagine.errore(righe.stato.number, righe.stato.text);
    return false;
}

bool StampaCorso::StampaPartner() {
    Righe partner;
    if (!leggiParti(u"CorsiPartnerEstero"_s, partner))
        return false;
    const TestataEdizione t = testata();
    // Each row gets its own page. With no rows no page is made, and the step still succeeds.
    for (const Riga& p : partner.righe) {
        if (!m_pagine.pagina(u"_QD52VREL_Partner.html"_s, [&](doc::Documento& d) { riempiPartner(d, t, p); }))
            return false;
    }
    return true;
}

bool StampaCorso::StampaSoggetti() {
    core::MsgDebug(m_ui, m_state,
                   u"NumDoma="_s + QString::number(m_state.NumDomaCorrente) + u" AND SedeInteressata="_s +
                       m_state.SedeCorrente + u" AND Corso = '"_s + m_state.CorsoCorrente + u'\'');
    Righe soggetti;
    if (!leggiParti(u"SoggettiInteressati"_s, soggetti))
        return false;
    const TestataEdizione t = testata();
    // Each row is taken by copy, so DesStato can be added without touching soggetti. An empty
    // country code skips the lookup and leaves DesStato empty.
    for (Riga s : soggetti.righe) {
        // The country's name as the sheet knows it, from the travel-cost table.
        const QString codice = TestoCampo(s[u"Cod_Stato"]);
        s.imposta(u"DesStato"_s,
                  db::Value(codice.isEmpty() ? QString() : data::RecuperaDesStato(m_ui, m_db, codice)));
        // A true here puts the e-mail before the role cells, as this print lays them out.
        if (!m_pagine.pagina(u"_QD52VREL_Soggetto.html"_s,
                             [&](doc::Documento& d) { riempiSoggetto(d, t, s, true); }))
            return false;
    }
    return true;
}

EsitoStampaCorso StampaCorso::cmdStampa_Click(const AzioniStampaCorso& azioni) {
    if (m_ui.msgBox(u"Confermando l'operazione verrà prodotto il file .PDF del corso attualmente "
                    "selezionato.\r\nProseguire con la stampa?"_s,
                    ui::Buttons::YesNo, ui::Icon::None,
                    u"Stampa del corso "_s + m_state.CorsoCorrente + u" in PDF"_s) != ui::Answer::Yes)
        return EsitoStampaCorso::Rinunciata;
    // The order is confirmation, then checks, then save; each one that fails ends the print before
    // any page is made.
    if (azioni.verifica && !azioni.verifica())
        return EsitoStampaCorso::NonVerificata;
    // A locked application is printed as stored, never written.
    if (!m_state.DomandaBloccata && azioni.salva && !azioni.salva())
        return EsitoStampaCorso::NonSalvata;

    ui::WaitCursor attesa(m_ui);
    const QPointer<QWidget> finestra = azioni.finestra;
    // WA_ForceDisabled is set only by an explicit setEnabled(false). A window that was already
    // disabled that way is therefore left disabled by the guard. QPointer turns null if the window
    // is destroyed while page events run.
    const bool abilitata = finestra && !finestra->testAttribute(Qt::WA_ForceDisabled);
    if (finestra)
        finestra->setEnabled(false);
    // The guard runs on every return from here on, including Fallita and Creata.
    const auto riabilita = qScopeGuard([&] {
        if (finestra && abilitata)
            finestra->setEnabled(true);
    });
    // This resets the counter, the page list and the folder, and sets TipoStampa, so every page
    // header of this print shows "BOZZA INTERVENTO".
    m_pagine.inizia();
    const bool pagineFatte =
        LeggiEdizione() && StampaScheda() && StampaSpese() && StampaPartner() && StampaSoggetti();
    if (!pagineFatte) {
        m_pagine.inizia(); // the pages made so far go
        m_ui.msgBox(u"La stampa del corso "_s + m_state.CorsoCorrente +
                        u" è stata interrotta: il file PDF non è stato creato.\r\nRipetere la stampa."_s,
                    ui::Buttons::Ok, ui::Icon::Exclamation, u"Compilazione File di stampa"_s);
        return EsitoStampaCorso::Fallita;
    }
    // concludi shows its own message, whether the file was created or not.
    return m_pagine.concludi() ? EsitoStampaCorso::Creata : EsitoStampaCorso::Fallita;
}

} // namespace printing
