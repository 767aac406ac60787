// The earlier sheet's opening, lists, loading and states.
#include "legacy/Corsi13.h"
#include "legacy/LegamiCorsi13.h"
#include "legacy/Liste13.h"
#include "legacy/SchedaSpese13.h"
#include "legacy/SpeseCorsi13.h"

#include "courses/GrigliePartner.h"

#include "courses/CicloCorso.h"
#include "courses/RoutineScheda.h"

#include "core/AppState.h"
#include "core/General.h"
#include "core/Services.h"
#include "core/VbConv.h"
#include "data/DE.h"

#include "platform/db/Connection.h"
#include "platform/ui/ErroreComune.h"
#include "platform/ui/MaskedDateEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>

using namespace Qt::Literals::StringLiterals;

namespace legacy {

using courses::Lista;
using courses::VoceLista;

// Fills the seven combo boxes through courses::caricaListe, one entry per box: the box, a tag
// string and a loader that reads into a Lista. Only the macrocourse list is filtered, by the
// current project, and the destination list is loaded with three empty arguments. The result is
// caricaListe's; Form_Load marks the sheet for closing on false.
bool Corsi13::riempiListe() {
    db::Connection& cn = db();
    const qint32 progetto = m_state.IdProgettoCorrente;
    return courses::caricaListe(
        *m_services.ui,
        {
            {cmbMacrocorso, u"IniAzione", [&](Lista& l) { return courses::IniMacrocorso(cn, progetto, l); }},
            {cmbAsse, u"IniAsse", [&](Lista& l) { return courses::IniAsse(cn, l); }},
            {cmbMisura, u"IniMisura", [&](Lista& l) { return courses::IniMisura(cn, l); }},
            {cmbAzione, u"IniAzione", [&](Lista& l) { return courses::IniAzione(cn, l); }},
            {cmbSpeseViaggi, u"IniCert", [&](Lista& l) { return IniPaesi13(cn, l); }},
            {cmbDest, u"IniDesta", [&](Lista& l) { return courses::IniDesta(cn, {}, {}, {}, l); }},
            {cmbCert, u"IniCert", [&](Lista& l) { return courses::IniCert(cn, l); }},
        });
}

// Refills the measure and action lists when either one holds one entry or fewer. The result of
// caricaListe is discarded, so a failed reload leaves the lists as they were.
void Corsi13::offriClassificazione() {
    // The cleared sheet leaves the measure and action lists with their empty entry only.
    if (cmbMisura->count() > 1 && cmbAzione->count() > 1)
        return;
    db::Connection& cn = db();
    (void)courses::caricaListe(
        *m_services.ui, {
                            {cmbMisura, u"IniMisura", [&](Lista& l) { return courses::IniMisura(cn, l); }},
                            {cmbAzione, u"IniAzione", [&](Lista& l) { return courses::IniAzione(cn, l); }},
                        });
}

// The order matters: the lists must be filled before any edition is matched against them, and the
// navigator must be read before its codes are checked. A failure sets m_daChiudere rather than
// closing, and nothing after it runs. With no codes the sheet opens empty in insertion mode;
// otherwise position 0 is shown. The lock check comes last so that it overrides the buttons and
// fields either branch set.
void Corsi13::Form_Load() {
    preparaCiclo();
    m_PrimaAttivazione = true;
    m_NuovoCorso = false;
    if (!riempiListe()) {
        m_daChiudere = true;
        return;
    }
    SSTab1->setCurrentIndex(0);
    if (!m_nav->rileggi(u"CountCorsi"_s)) {
        m_daChiudere = true;
        return;
    }
    if (m_nav->codici().isEmpty()) {
        m_CorsoInserito = false;
        PulisciScheda();
        m_InserimentoInCorso = true;
        PulsantiDisabilitati();
        DisattivaPulsanti();
        AbilitaCampi(false);
    } else {
        m_InserimentoInCorso = false;
        m_CorsoInserito = true;
        AbilitaCampi(true);
        m_nav->setPosizione(0);
        PulsantiAbilitati();
        // False with m_daChiudere set means anomalia closed the sheet, so the lock handling is
        // skipped. False without it, after a deletion, still falls through to the lock check.
        if (caricaPosizione())
            AggiornaPulsantiNavigazione();
        else if (m_daChiudere)
            return;
    }
    if (m_state.DomandaBloccata) {
        m_ciclo->AvvisoDomandaBloccata();
        SolaLettura();
        AbilitaCampi(false);
    }
}

// A new edition is offered at most once: only on the first activation, only when the sheet opened
// empty, and only when the application is not locked. The flag is cleared on every activation, so
// later activations never offer it.
void Corsi13::Form_Activate() {
    if (m_InserimentoInCorso && m_PrimaAttivazione && !m_state.DomandaBloccata) {
        m_PrimaAttivazione = false;
        if (m_ciclo->OffriNuovaEdizione())
            cmdInserisci_Click();
    }
    m_PrimaAttivazione = false;
}

// With the list's signals blocked, its change handlers do not run while a stored code is being
// placed. The blocker restores the signals when it goes out of scope. On a miss, nome is collected
// for the warning in mostraEdizione.
bool Corsi13::seleziona(QComboBox* lista, const QString& codice, const QString& testo, const QString& nome) {
    const QSignalBlocker b(lista);
    // A code the list no longer offers is still shown, so the user sees it and can change it.
    if (courses::scegliVoce(lista, codice, testo))
        return true;
    m_nonOfferti << nome;
    return false;
}

// m_nonOfferti is cleared and the lists are refilled before the load, so that only this edition's
// unmatched codes are reported. m_caricamento stays true for the whole load.
void Corsi13::mostraEdizione(const Edizione13& e) {
    m_caricamento = true;
    m_nonOfferti.clear();
    offriClassificazione();
    m_legami.load(recordEdizione13(e));
    // What the pairs leave usable, as their handlers would.
    const bool modificabile = !m_state.DomandaBloccata;
    // Each field is enabled only when its "yes" box is checked and the application is not locked.
    txtNumAll[2]->setEnabled(chkGISI->isChecked() && modificabile);
    FraPrec->setEnabled(chkPreSI->isChecked() && modificabile);
    // The hidden tutors' total follows the boxes.
    txtNumAll_Change();
    m_caricamento = false;
    // The warning comes after m_caricamento is reset. For example, with two unmatched lists it
    // names both, joined by ", ", together with the course code.
    if (!m_nonOfferti.isEmpty())
        m_services.ui->msgBox(
            u"Il corso %1 indica valori che gli elenchi non offrono più (%2).\r\n"
            u"Scegliere le voci corrette prima di salvare."_s.arg(e.corso, m_nonOfferti.join(u", "_s)),
            ui::Buttons::Ok, ui::Icon::Exclamation, u"Corsi proposti"_s);
}

// Returns false when the reread fails; otherwise it returns caricaPosizione's result for the
// position the reread set.
bool Corsi13::AggControl(const QString& corso) {
    // The set may have changed (an insertion, a deletion): read it again first.
    if (!m_nav->rileggiSu(corso))
        return false;
    return caricaPosizione();
}

// An empty course code returns false with nothing shown. The read is retried for as long as
// anomalia returns true, and any other outcome of anomalia returns false. The state fields are set
// before mostraEdizione. m_mostrata is then taken from the widgets, so it holds what the sheet
// shows rather than the record as read.
bool Corsi13::caricaPosizione() {
    const QString corso = m_nav->corso();
    if (corso.isEmpty())
        return false;
    Edizione13 e;
    const qint32 sede = qint32(core::Val(m_state.SedeCorrente));
    for (;;) {
        const db::Status st = LeggiEdizione13(db(), m_state.NumDomaCorrente, sede, corso, e);
        if (st.ok())
            break;
        core::MsgDebug(*m_services.ui, m_state, u"Resume - "_s + st.text);
        if (!anomalia(corso, st))
            return false;
    }
    m_state.CorsoCorrente = e.corso;
    m_state.FiltroCorso = courses::FiltroCorso(m_state.NumDomaCorrente, sede, e.corso);
    m_state.IdMacrocorsoCorrente = e.idMacrocorso;
    m_riga = e;
    // The lines follow the stored counts; an unchanged edition is not written, a locked one never.
    // A fault of the reference tables is named once: the edition is shown all the same.
    if (!m_state.DomandaBloccata)
        (void)courses::RiprovaSalvoRifiuti(
            *m_services.ui, u"AggControl"_s, m_edizione->testi().titolo,
            [&] { return m_spese->ricalcolaRighe(db(), e); },
            [](const db::Status& st) { return messaggioGuasto(st, PassoRighe::Caricamento); });
    double totale = 0;
    // When the total cannot be read, m_totale keeps its previous value.
    if (m_spese->totale(db(), e, totale).ok())
        m_totale = totale;
    mostraEdizione(e);
    m_mostrata = edizioneScheda();
    schedaSpese->CaricaGrigliaSpese();
    grigliaPartner->aggiorna();
    grigliaSoggetti->aggiorna();
    return true;
}

// There are three outcomes. It returns true when the user asks to retry the read. It returns false
// after a deletion, having shown a neighbour or an empty sheet. It returns false after closing the
// sheet.
bool Corsi13::anomalia(const QString& corso, const db::Status& st) {
    // A locked application offers no deletion.
    if (!m_state.DomandaBloccata && courses::ChiediEliminaAnomalia(*m_services.ui)) {
        // The codes are copied before the deletion because rileggi replaces the navigator's list.
        // The neighbour is chosen from the list as it stood before the deletion.
        const std::vector<QString> prima(m_nav->codici().begin(), m_nav->codici().end());
        const QString vicino = courses::vicinoDopoEliminazione(prima, corso);
        bool trovata = false;
        const qint32 sede = qint32(core::Val(m_state.SedeCorrente));
        // A failed deletion or a failed reread closes the sheet instead of leaving the navigator
        // out of step.
        if (!ui::riprovaFinche(
                 *m_services.ui, u"AggControl"_s,
                 [&] { return EliminaEdizione13(db(), m_state.NumDomaCorrente, sede, corso, trovata); })
                 .ok() ||
            !m_nav->rileggi(u"AggControl"_s)) {
            chiudiScheda();
            return false;
        }
        const std::vector<QString> dopo(m_nav->codici().begin(), m_nav->codici().end());
        const QString mostra = courses::daMostrareDopoEliminazione(dopo, vicino, corso);
        if (mostra.isEmpty()) {
            schedaVuota();
        } else if (AggControl(mostra)) {
            PulsantiAbilitati();
            AggiornaPulsantiNavigazione();
        }
        return false;
    }
    if (ui::chiediRiprova(*m_services.ui, st, u"AggControl"_s))
        return true;
    // The sheet closes; the program goes on.
    chiudiScheda();
    return false;
}

// Both flags are set so that callers checking m_daChiudere stop, and the dialog then ends as
// rejected.
void Corsi13::chiudiScheda() {
    m_chiusa = true;
    m_daChiudere = true;
    done(QDialog::Rejected);
}

// The fields come from the widgets through m_legami, and the keys are then taken from the
// application state. A new course gets an empty code. The cost is m_totale rather than a widget
// value.
Edizione13 Corsi13::edizioneScheda() const {
    Edizione13 e;
    applicaValori13(m_legami.values(), e);
    e.numDoma = m_state.NumDomaCorrente;
    e.grupOpe = m_state.GrupOpeCorrente;
    e.operatore = qint32(core::Val(m_state.OperatoreCorrente));
    e.sede = qint32(core::Val(m_state.SedeCorrente));
    e.corso = m_NuovoCorso ? QString() : m_state.CorsoCorrente;
    e.costoTotale = m_totale;
    return e;
}

// The state, the snapshot and the total are all reset, so a later edizioneScheda describes an
// empty edition. The measure and action lists are left with one empty item, which makes
// offriClassificazione reload them before the next edition is shown.
void Corsi13::PulisciScheda() {
    m_caricamento = true;
    m_state.CorsoCorrente.clear();
    m_state.IdMacrocorsoCorrente = 0;
    m_state.FiltroCorso =
        courses::FiltroCorso(m_state.NumDomaCorrente, qint32(core::Val(m_state.SedeCorrente)), {});
    m_riga = Edizione13{};
    m_mostrata = Edizione13{};
    m_totale = 0;
    // An edition with nothing in it, through the table; then what an empty sheet shows beyond it.
    m_nonOfferti.clear();
    m_legami.load(recordEdizione13(Edizione13{}));
    for (QComboBox* c : {cmbMisura, cmbAzione}) {
        const QSignalBlocker b(c);
        c->clear();
        c->addItem(QString(), QString());
        c->setCurrentIndex(0);
    }
    lblCorso->setText(u" ---- "_s);
    txtNumAll[4]->setText(u"0"_s);
    for (QCheckBox* c : {chkGISI, chkGINO, chkSLSI, chkSLNO, chkPreSI, chkPreNo}) {
        const QSignalBlocker b(c);
        c->setChecked(false);
    }
    schedaSpese->PulisciPannelloSpese();
    schedaSpese->NascondiPannelloSpese();
    schedaSpese->CaricaGrigliaSpese();
    grigliaPartner->aggiorna();
    grigliaSoggetti->aggiorna();
    m_caricamento = false;
}

// The first group follows `abilita` unless the application is locked. The second group is always
// disabled here; mostraEdizione enables txtNumAll[2] and FraPrec again according to their boxes.
// The subtitle follows only the lock.
void Corsi13::AbilitaCampi(bool abilita) {
    const bool a = abilita && !m_state.DomandaBloccata;
    for (QWidget* w : std::initializer_list<QWidget*>{
             cmbMacrocorso, txtDenCorso, cmbAsse, cmbMisura, cmbAzione, cmbSpeseViaggi, cmbDest, cmbCert,
             chkPreNo, chkPreSI, txtNumAll[0], txtNumAll[1], txtEstremiAccordo})
        w->setEnabled(a);
    for (QCheckBox* c : chkPOC)
        c->setEnabled(a);
    for (QWidget* w :
         std::initializer_list<QWidget*>{chkGINO, chkGISI, chkSLNO, chkSLSI, txtNumAll[2], txtNumAll[3],
                                         txtDurataOre[0], txtDurataOre[1], FraPrec})
        w->setEnabled(false);
    schedaSpese->setModificabile(a);
    grigliaPartner->setModificabile(a);
    grigliaSoggetti->setModificabile(a);
    // A locked application keeps every box read-only, the ones the table leaves alone included.
    txtDenSottotitolo->setEnabled(!m_state.DomandaBloccata);
}

// The empty sheet: only insert, help and exit are enabled. Duplicate is disabled in all four
// button sets.
void Corsi13::PulsantiDisabilitati() {
    cmdInserisci->setEnabled(true);
    cmdAiuto->setEnabled(true);
    cmdEsci->setEnabled(true);
    cmdDuplica->setEnabled(false);
    cmdElimina->setEnabled(false);
    cmdSalva->setEnabled(false);
    cmdStampa->setEnabled(false);
}

// A shown edition: everything except duplicate is enabled.
void Corsi13::PulsantiAbilitati() {
    cmdInserisci->setEnabled(true);
    cmdAiuto->setEnabled(true);
    cmdEsci->setEnabled(true);
    cmdDuplica->setEnabled(false);
    cmdElimina->setEnabled(true);
    cmdSalva->setEnabled(true);
    cmdStampa->setEnabled(true);
}

// During an insertion: save, help and exit are enabled, and insert is not.
void Corsi13::PulsantiInserimento() {
    cmdInserisci->setEnabled(false);
    cmdAiuto->setEnabled(true);
    cmdEsci->setEnabled(true);
    cmdDuplica->setEnabled(false);
    cmdElimina->setEnabled(false);
    cmdSalva->setEnabled(true);
    cmdStampa->setEnabled(false);
}

// Printing stays enabled only when the sheet is not in insertion mode.
void Corsi13::SolaLettura() {
    cmdInserisci->setEnabled(false);
    cmdAiuto->setEnabled(true);
    cmdEsci->setEnabled(true);
    cmdDuplica->setEnabled(false);
    cmdElimina->setEnabled(false);
    cmdSalva->setEnabled(false);
    cmdStampa->setEnabled(!m_InserimentoInCorso);
}

// The navigator's position is 0-based and is passed 1-based: position 0 of 3 codes goes in as (1,
// 3). First and previous share one flag, and next and last share another.
void Corsi13::AggiornaPulsantiNavigazione() {
    const courses::PulsantiNavigazione p = courses::pulsantiPer(
        courses::AggiornaPulsantiNavigazione(m_nav->posizione() + 1, int(m_nav->codici().size())));
    cmdFirst->setEnabled(p.primoPrecedente);
    cmdPrevious->setEnabled(p.primoPrecedente);
    cmdNext->setEnabled(p.successivoUltimo);
    cmdLast->setEnabled(p.successivoUltimo);
    cmdVai->setEnabled(p.vai);
}

void Corsi13::DisattivaPulsanti() {
    for (QPushButton* b : {cmdFirst, cmdPrevious, cmdNext, cmdLast, cmdVai})
        b->setEnabled(false);
}

// Brings the sheet to the same state as Form_Load's branch for no codes, with position -1 and no
// new course pending.
void Corsi13::schedaVuota() {
    m_nav->setPosizione(-1);
    m_CorsoInserito = false;
    m_NuovoCorso = false;
    PulisciScheda();
    m_InserimentoInCorso = true;
    PulsantiDisabilitati();
    DisattivaPulsanti();
    AbilitaCampi(false);
}

// A negative page leaves the tab as it is. The field is looked up by object name and gets the
// focus only when it exists and is enabled.
void Corsi13::mostraCampo(int pagina, const QString& campo) {
    if (pagina >= 0)
        SSTab1->setCurrentIndex(pagina);
    if (campo.isEmpty())
        return;
    if (auto* w = findChild<QWidget*>(campo); w && w->isEnabled())
        w->setFocus();
}

} // namespace legacy
