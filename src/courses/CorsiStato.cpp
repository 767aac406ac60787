// The sheet's opening, its enabled and read-only states, the toolbar, the tabs and the test fill.
#include "courses/Corsi.h"
#include "courses/CorsiSchede.h"
#include "courses/GrigliePartner.h"
#include "courses/SpeseLavoro.h"

#include "core/AppState.h"
#include "core/Services.h"
#include "data/DE.h"

#include "platform/ui/DataGrid.h"
#include "platform/ui/ErroreComune.h"
#include "platform/ui/MaskedDateEdit.h"
#include "platform/ui/PictureButton.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace courses {

// Fetches the connection from the DE service on every call instead of storing it, so every query
// on the sheet goes through whatever `CorsiDB()` returns at that moment.
db::Connection& Corsi::db() const {
    return m_services.de->CorsiDB();
}

// Fills the six combos of tab 0 and the recipient combo of tab 1 through `caricaListe`. Each entry
// pairs a combo, a text key and a loader that is bound to the connection and, for the
// macrocourses, to the current project. The certification list is set only after all the loaders
// succeed.
bool Corsi::riempiListe() {
    SchedaClassificazione& t0 = *m_tab0;
    db::Connection& cn = db();
    const qint32 progetto = m_state.IdProgettoCorrente;
    // On a false result the certification combo is left untouched and `Form_Load` marks the sheet
    // to be closed.
    if (!caricaListe(
            *m_services.ui,
            {
                {t0.cmbMacrocorso, u"IniAzione", [&](Lista& l) { return IniMacrocorso(cn, progetto, l); }},
                {t0.cmbAsse, u"IniAsse", [&](Lista& l) { return IniAsse(cn, l); }},
                {t0.cmbMisura, u"IniMisura", [&](Lista& l) { return IniMisura(cn, l); }},
                {t0.cmbAzione, u"IniAzione", [&](Lista& l) { return IniAzione(cn, l); }},
                {t0.cmbSpeseViaggi, u"IniCert", [&](Lista& l) { return IniPaesi(cn, l); }},
                {t0.cmbFasciaKm, u"IniCert", [&](Lista& l) { return IniFasciaKM(cn, l); }},
                {m_tab1->cmbDest, u"IniDesta", [&](Lista& l) { return IniDesta(cn, {}, {}, {}, l); }},
            }))
        return false;
    // The certifications depend on the chosen action, so they are set from the current action key
    // once the other lists exist.
    impostaCertificazioni(IniCertAzione(m_ChiaveAzione));
    return true;
}

// The order of steps matters here: lists, tab, reread of the edition codes, then either an empty
// disabled sheet or position 0. The blocked-application state goes on top of either branch. A
// failure in the first two steps only sets `m_daChiudere`; `showEvent` and `ApriCorsi` act on it.
void Corsi::Form_Load() {
    m_cmdTest->setVisible(m_state.Debug);
    m_ContestoAiuto = 6000;
    m_PrimaAttivazione = true;
    m_stato.NuovaEdizione = false;
    if (!riempiListe()) {
        m_daChiudere = true;
        return;
    }
    m_SSTab1->setCurrentIndex(0);

    if (!m_nav.rileggi(u"Form_Load"_s)) {
        m_daChiudere = true;
        return;
    }
    // With no edition stored, the sheet is cleared and every field and navigation command is
    // disabled, leaving only insert, help and exit.
    if (m_nav.codici().isEmpty()) {
        m_stato.EdizioneRegistrata = false;
        PulisciScheda();
        m_stato.SchedaVuota = true;
        PulsantiDisabilitati();
        DisattivaPulsanti();
        AbilitaCampi(false);
    } else {
        m_stato.SchedaVuota = false;
        m_stato.EdizioneRegistrata = true;
        AbilitaCampi(true);
        m_nav.setPosizione(0);
        // If the record cannot be loaded, the toolbar is left as it was and the
        // blocked-application handling below is skipped.
        if (!caricaPosizione())
            return;
        PulsantiAbilitati();
        AggiornaPulsantiNavigazione();
    }
    // This comes after both branches, so `SolaLettura` overrides the toolbar set above and
    // `bloccaScheda` disables what `AbilitaCampi(false)` does not reach.
    if (m_state.DomandaBloccata) {
        m_ciclo->AvvisoDomandaBloccata();
        SolaLettura();
        AbilitaCampi(false);
        bloccaScheda();
    }
}

// Both the rejection and the activation are deferred to the event loop. That lets the dialog
// finish showing before it closes or before the new-edition offer appears.
void Corsi::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (m_daChiudere) {
        QTimer::singleShot(0, this, [this] { reject(); });
        return;
    }
    QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

// Each later window activation also queues `Form_Activate`, so it can run many times; its own
// flags decide what is done.
bool Corsi::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && isVisible())
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
    return QDialog::event(e);
}

// `m_inAttivazione` stops a nested run while the offer or the insert it triggers is open.
// `m_PrimaAttivazione` is cleared on every path, so the new-edition offer is made at most once,
// and only for an empty sheet on an application that is not blocked.
void Corsi::Form_Activate() {
    if (m_inAttivazione || m_daChiudere)
        return;
    m_inAttivazione = true;
    if (m_stato.SchedaVuota && m_PrimaAttivazione && !m_state.DomandaBloccata) {
        m_PrimaAttivazione = false;
        if (m_ciclo->OffriNuovaEdizione())
            cmdInserisci_Click();
    }
    m_PrimaAttivazione = false;
    m_inAttivazione = false;
}

// Resets the sheet state as well as the controls: the current course is cleared, the filter is
// rebuilt from the application number and site with no course, the edition row is reset, and the
// cached expenses are dropped so they are read again.
void Corsi::PulisciScheda() {
    SchedaClassificazione& t0 = *m_tab0;
    SchedaPartecipanti& t1 = *m_tab1;
    SchedaDurata& t2 = *m_tab2;
    m_lblCorso->setText(u" ---- "_s);
    m_lblDenCorso->clear();
    m_state.CorsoCorrente.clear();
    m_state.FiltroCorso = FiltroCorso(m_state.NumDomaCorrente, qint32(m_state.SedeCorrente.toInt()), {});
    m_riga = Edizione{};
    m_speseLette.clear();
    m_speseCaricate = false;

    t0.cmbMacrocorso->setCurrentIndex(0);
    t0.txtDenCorso->setVisible(true);
    for (QLineEdit* b : {t0.txtDenCorso, t0.txtDenSottotitolo, t0.txtProgrInter, t0.txtAccorpInter,
                         t0.txtNumProt, t0.txtDataProt})
        b->clear();

    t0.cmbAsse->setCurrentIndex(0);
    // Measure and action lists depend on the parent choice, so they are reduced to one empty
    // entry. `cmbAzione_Click` then refreshes whatever hangs on the action.
    caricaLista(t0.cmbMisura, {VoceLista{}});
    caricaLista(t0.cmbAzione, {VoceLista{}});
    cmbAzione_Click();
    t0.cmbSpeseViaggi->setCurrentIndex(0);
    t0.cmbFasciaKm->setCurrentIndex(0);

    // Numeric fields get "0" rather than empty text.
    t2.txtNumGGviaggio->setText(u"0"_s);
    caricaLista(t1.cmbDest, {VoceLista{}});
    for (QLineEdit* b : t2.txtDurataOre)
        b->setText(u"0"_s);
    for (QLineEdit* b : t1.txtNumAll)
        b->setText(u"0"_s);
    t2.txtNumAllSostLing->setText(u"0"_s);

    for (QCheckBox* c : {t1.chkGISI, t1.chkGINO, t2.chkSLSI, t2.chkSLNO, t2.chkPreSI, t2.chkPreNo})
        c->setChecked(false);

    for (QLineEdit* b : {t2.txtBando, t2.txtAutorita, t2.txtMisura})
        b->clear();
    t2.mskDataPresentazione->clearDate();
    t2.mskDataScadenza->clearDate();
    // The priorities and the agreement describe the edition's own recipients.
    for (QCheckBox* c : m_tab4->chkPOC)
        c->setChecked(false);
    m_tab4->txtEstremiAccordo->clear();

    // The work table belongs to this connection: emptying it touches no other workstation.
    if (db::Status st = db().execute(u"DELETE FROM CorsiPropSpeseApp"_s); !st.ok())
        m_services.ui->msgBox(ui::testoErrore(st), ui::Buttons::Ok, ui::Icon::Exclamation,
                              u"PulisciScheda"_s);
    // After the work table is emptied, the expense grid is shown again and the partner grids are
    // rebound, so no grid keeps rows from the previous edition.
    mostraGrigliaSpese(u"PulisciScheda"_s);
    legaGrigliePartner();
}

// The order is what makes this work. First the listed controls follow `abilita`. Then a fixed set
// is disabled again: for example, `AbilitaCampi(true)` still leaves `txtNumAll[2]`,
// `txtNumAll[3]`, `txtDurataOre[1]` and `FraPrec` off. Last, the three grids are enabled, so they
// stay scrollable even on a disabled sheet.
void Corsi::AbilitaCampi(bool abilita) {
    SchedaClassificazione& t0 = *m_tab0;
    SchedaPartecipanti& t1 = *m_tab1;
    SchedaDurata& t2 = *m_tab2;
    for (QWidget* w : std::initializer_list<QWidget*>{t0.cmbMacrocorso,
                                                      t0.txtDenCorso,
                                                      t0.cmbAsse,
                                                      t0.cmbMisura,
                                                      t0.cmbAzione,
                                                      t0.cmbSpeseViaggi,
                                                      t0.cmbFasciaKm,
                                                      t1.cmbDest,
                                                      t1.cmbCert,
                                                      t2.chkPreNo,
                                                      t2.chkPreSI,
                                                      t1.txtNumAll[0],
                                                      t1.txtNumAll[1],
                                                      t2.txtNumGGviaggio,
                                                      t2.txtNumAllSostLing,
                                                      t2.txtDurataOre[0],
                                                      m_tab4->CmdInsPartner,
                                                      m_tab4->CmdModPartner,
                                                      m_tab4->CmdCancPartner,
                                                      m_tab5->CmdInsSoggetto,
                                                      m_tab5->CmdModSoggetto,
                                                      m_tab5->CmdCancSoggetto})
        w->setEnabled(abilita);
    m_grigliaPartner->setModificabile(abilita);
    m_grigliaSoggetti->setModificabile(abilita);
    // The expense frame without its grid, which stays readable.
    for (QWidget* w : m_tab3->FraSpese->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w != m_tab3->grdSpese)
            w->setEnabled(abilita);
    for (QWidget* w :
         std::initializer_list<QWidget*>{t1.txtNumAll[2], t1.txtNumAll[3], t2.txtDurataOre[1], t2.FraPrec})
        w->setEnabled(false);
    // The expense lines are computed, never edited by hand: their edit command, which does nothing,
    // stays disabled whatever the state.
    m_tab3->CmdModSpesa->setEnabled(false);
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_tab3->grdSpese, m_tab4->GrdPartnerEstero, m_tab5->GrdSoggetti})
        w->setEnabled(true);
}

// Disables the controls `AbilitaCampi` never switches off: subtitle, agreement, yes/no boxes and
// priorities. Called after `AbilitaCampi(false)`, it leaves a blocked application with nothing
// editable and partner grids that cannot be changed.
void Corsi::bloccaScheda() {
    SchedaPartecipanti& t1 = *m_tab1;
    SchedaDurata& t2 = *m_tab2;
    for (QWidget* w : std::initializer_list<QWidget*>{m_tab0->txtDenSottotitolo, m_tab4->txtEstremiAccordo,
                                                      t1.chkGISI, t1.chkGINO, t2.chkSLSI, t2.chkSLNO,
                                                      t1.txtNumAll[2], t2.txtDurataOre[1], t2.FraPrec})
        w->setEnabled(false);
    for (QCheckBox* c : m_tab4->chkPOC)
        c->setEnabled(false);
    m_grigliaPartner->setModificabile(false);
    m_grigliaSoggetti->setModificabile(false);
}

// Read-only toolbar: only help and exit stay on, plus print when a record is shown.
void Corsi::SolaLettura() {
    m_cmdInserisci->setEnabled(false);
    m_cmdDuplica->setEnabled(false);
    m_cmdElimina->setEnabled(false);
    m_cmdSalva->setEnabled(false);
    m_cmdAiuto->setEnabled(true);
    m_cmdEsci->setEnabled(true);
    m_cmdStampa->setEnabled(!m_stato.SchedaVuota);
}

// Toolbar for an empty sheet: only insert, help and exit.
void Corsi::PulsantiDisabilitati() {
    m_cmdInserisci->setEnabled(true);
    m_cmdAiuto->setEnabled(true);
    m_cmdEsci->setEnabled(true);
    m_cmdDuplica->setEnabled(false);
    m_cmdElimina->setEnabled(false);
    m_cmdSalva->setEnabled(false);
    m_cmdStampa->setEnabled(false);
}

// Toolbar for a shown record. Duplicate stays disabled here, as in every toolbar state set in this
// file.
void Corsi::PulsantiAbilitati() {
    m_cmdInserisci->setEnabled(true);
    m_cmdAiuto->setEnabled(true);
    m_cmdEsci->setEnabled(true);
    m_cmdDuplica->setEnabled(false);
    m_cmdElimina->setEnabled(true);
    m_cmdSalva->setEnabled(true);
    m_cmdStampa->setEnabled(true);
}

// `posizione` is 1-based and `conteggio` is the number of codes. The two helpers turn them into
// three flags, each driving a pair of buttons or the go-to command.
void Corsi::PulsantiPosizione(int posizione, int conteggio) {
    const PulsantiNavigazione p = pulsantiPer(courses::AggiornaPulsantiNavigazione(posizione, conteggio));
    m_cmdFirst->setEnabled(p.primoPrecedente);
    m_cmdPrevious->setEnabled(p.primoPrecedente);
    m_cmdNext->setEnabled(p.successivoUltimo);
    m_cmdLast->setEnabled(p.successivoUltimo);
    m_cmdVai->setEnabled(p.vai);
}

void Corsi::AggiornaPulsantiNavigazione() {
    // The navigator's position is 0-based, hence the +1.
    PulsantiPosizione(m_nav.posizione() + 1, int(m_nav.codici().size()));
}

void Corsi::DisattivaPulsanti() {
    // Position and count of 0 stand for an empty list.
    PulsantiPosizione(0, 0);
}

// During an insert only save, help and exit remain, so the user cannot leave the new record by
// another command.
void Corsi::PulsantiInserimento() {
    m_cmdSalva->setEnabled(true);
    m_cmdAiuto->setEnabled(true);
    m_cmdEsci->setEnabled(true);
    m_cmdDuplica->setEnabled(false);
    m_cmdInserisci->setEnabled(false);
    m_cmdElimina->setEnabled(false);
    m_cmdStampa->setEnabled(false);
}

// A negative page keeps the current tab. The field is looked up by object name among the dialog's
// descendants and gets focus only if it is enabled; an unknown name is ignored.
void Corsi::mostraCampo(int pagina, const QString& campo) {
    if (pagina >= 0)
        m_SSTab1->setCurrentIndex(pagina);
    if (campo.isEmpty())
        return;
    if (auto* w = findChild<QWidget*>(campo); w && w->isEnabled())
        w->setFocus();
}

// Follows the same sequence as the empty branch of `Form_Load`, with position -1 so nothing is
// selected. The blocked state is applied again without repeating the warning.
void Corsi::schedaVuotaDopoCancellazione() {
    m_nav.setPosizione(-1);
    m_stato.EdizioneRegistrata = false;
    PulisciScheda();
    m_stato.SchedaVuota = true;
    PulsantiDisabilitati();
    DisattivaPulsanti();
    AbilitaCampi(false);
    if (m_state.DomandaBloccata) {
        SolaLettura();
        bloccaScheda();
    }
}

// Fills the sheet with sample values; the button is visible only in debug mode.
void Corsi::cmdTest_Click() {
    SchedaClassificazione& t0 = *m_tab0;
    SchedaPartecipanti& t1 = *m_tab1;
    SchedaDurata& t2 = *m_tab2;
    // Selects the second entry, leaving a combo with at most one entry as it is.
    const auto seconda = [](QComboBox* c) {
        if (c->count() > 1)
            c->setCurrentIndex(1);
    };
    t0.txtDenCorso->setText(u"prova M2"_s);
    for (QComboBox* c : {t0.cmbAsse, t0.cmbMisura, t0.cmbAzione, t0.cmbSpeseViaggi, t0.cmbFasciaKm})
        seconda(c);
    t2.txtNumGGviaggio->setText(u"2"_s);
    seconda(t1.cmbDest);
    t2.txtDurataOre[0]->setText(u"100"_s);
    t2.txtDurataOre[1]->setText(u"2"_s);
    t1.txtNumAll[0]->setText(u"10"_s);
    t1.txtNumAll[1]->setText(u"3"_s);
    t1.txtNumAll[2]->setText(u"2"_s);
    t2.txtNumAllSostLing->setText(u"5"_s);
    seconda(t1.cmbCert);
    t1.chkGINO->setChecked(false);
    t1.chkGISI->setChecked(true);
    t2.chkPreNo->setChecked(true);
    t2.chkPreSI->setChecked(false);
}

// The dialog lives on the stack, and if construction already marked it to be closed it is never
// shown. `ChiamanteSelezione` is reset to "Main" on every path.
void ApriCorsi(core::AppState& state, core::Services& services, QWidget* parent) {
    Corsi w(state, services, parent);
    // The site picker's hourglass ends when the sheet is ready.
    services.ui->setWaitCursor(false);
    if (!w.daChiudere())
        services.ui->showModal(&w);
    state.ChiamanteSelezione = u"Main"_s;
}

} // namespace courses
