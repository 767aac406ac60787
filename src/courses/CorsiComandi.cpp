// The toolbar commands, the leaving of the sheet, the expense grid, the recomputation, the
// macrocourse copy and the print, over the procedures that run without the window.
#include "courses/Corsi.h"
#include "courses/CorsiSchede.h"
#include "courses/DefaultMacrocorso.h"
#include "courses/GrigliaSpese.h"
#include "courses/GrigliePartner.h"
#include "courses/SpeseLavoro.h"

#include "core/AppState.h"
#include "core/Services.h"
#include "data/DE.h"
#include "data/DomandaBloccata.h"
#include "printing/StampaCorsoPdf.h"

#include "platform/ui/ErroreComune.h"
#include "platform/ui/PictureButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTabWidget>

using namespace Qt::Literals::StringLiterals;

namespace courses {

// Any tab change sets the same help context, whichever tab is chosen; only the estimate tab also
// runs the cycle's estimate step.
void Corsi::SSTab1_Click(int indice) {
    if (indice == scheda::Preventivo)
        m_ciclo->SceltaPreventivo();
    m_ContestoAiuto = 6000;
}

bool Corsi::verificaCorso() {
    return m_ciclo->Verifica();
}

void Corsi::cmdSalva_Click() {
    m_ciclo->cmdSalva_Click();
}

void Corsi::cmdInserisci_Click() {
    m_ciclo->cmdInserisci_Click();
}

void Corsi::cmdElimina_Click() {
    // Transmitted by another workstation after the opening: the deletion would be refused on
    // every retry, so the sheet says it once.
    if (!m_state.DomandaBloccata && !m_stato.SchedaVuota && !m_stato.NuovaEdizione) {
        // The application's state is read again from the database. Only a status that
        // RifiutoDomandaBloccata recognises as a refusal stops here: its text is shown once with
        // Ok, and the cycle's deletion is never reached. Any other status goes on to the cycle's
        // own deletion.
        const db::Status st = data::VerificaDomandaModificabile(db(), m_state.NumDomaCorrente);
        if (data::RifiutoDomandaBloccata(st)) {
            m_services.ui->msgBox(st.text, ui::Buttons::Ok, ui::Icon::Information);
            return;
        }
    }
    m_ciclo->cmdElimina_Click();
}

void Corsi::cmdEsci_Click() {
    // QScopedValueRollback keeps m_uscendo true only while the cycle's exit runs, and puts the
    // previous value back when the scope ends. The exit's result is discarded.
    const QScopedValueRollback uscita(m_uscendo, true);
    (void)m_ciclo->cmdEsci_Click();
}

void Corsi::cmdStampa_Click() {
    // The printer gets callbacks rather than the sheet. Its check is the cycle's Verifica. Its
    // save counts as done only when AggQuery reports Scritta, so NonScritta and SchedaChiusa both
    // read as a failed save. It also gets this dialog as its window.
    printing::AzioniStampaCorso azioni;
    azioni.verifica = [this] { return m_ciclo->Verifica(); };
    azioni.salva = [this] { return AggQuery() == Esito::Scritta; };
    azioni.finestra = this;
    printing::StampaCorso(m_state, *m_services.ui, db()).cmdStampa_Click(azioni);
}

void Corsi::reject() {
    // Closed by its own procedures, or leaving through the exit command; never while printing.
    if (m_chiudendo) {
        QDialog::reject();
        return;
    }
    // A disabled dialog swallows Escape and close requests. An enabled one hands them to the exit
    // command, which decides whether the sheet ends.
    if (!isEnabled())
        return;
    cmdEsci_Click();
}

void Corsi::closeEvent(QCloseEvent* e) {
    QDialog::closeEvent(e);
    // The selection caller goes back to Main only when the base handling has actually hidden the
    // dialog. A close that was ignored leaves the state untouched.
    if (!isVisible())
        m_state.ChiamanteSelezione = u"Main"_s;
}

void Corsi::chiudi() {
    // Both flags are set before the dialog ends, so any later reject() goes straight to
    // QDialog::reject without the exit command. A sheet that is not shown only gets the flags and
    // the caller, and is not ended here.
    m_daChiudere = true;
    m_chiudendo = true;
    m_state.ChiamanteSelezione = u"Main"_s;
    if (isVisible())
        done(QDialog::Rejected);
}

db::Status Corsi::caricaGrigliaSpese() {
    // The edition key is built from the current application number, the site parsed from its text
    // (non-numeric text gives 0) and the course code. Grid and total label are then filled from
    // the shared expense recordset.
    const EdizioneSpese ed{m_state.NumDomaCorrente, qint32(m_state.SedeCorrente.toInt()),
                           m_state.CorsoCorrente};
    return CaricaGrigliaSpese(m_services.de->rsCorsiPropSpeseApp(), ed, *m_tab3->grdSpese,
                              *m_tab3->lblTotale);
}

void Corsi::mostraGrigliaSpese(const QString& titolo) {
    // A failed load only shows a message with the caller's title. The grid and the total stay as
    // the loader left them.
    if (db::Status st = caricaGrigliaSpese(); !st.ok())
        m_services.ui->msgBox(ui::testoErrore(st), ui::Buttons::Ok, ui::Icon::Exclamation, titolo);
}

IngressiSpesa Corsi::ingressiScheda() const {
    const SchedaDurata& t2 = *m_tab2;
    const SchedaPartecipanti& t1 = *m_tab1;
    // Raw texts are copied without parsing, so empty or non-numeric boxes reach the expense
    // calculation as they are. txtDurataOre[0] is the intervention's days; txtNumAll[0..2] are the
    // recipients, tutors and companions.
    IngressiSpesa in;
    in.durata = t2.txtDurataOre[0]->text();
    in.giorniViaggio = t2.txtNumGGviaggio->text();
    in.sostLing = t2.txtNumAllSostLing->text();
    in.destinatari = t1.txtNumAll[0]->text();
    in.tutor = t1.txtNumAll[1]->text();
    in.accompagnatori = t1.txtNumAll[2]->text();
    in.fasciaKm = m_tab0->cmbFasciaKm->currentText();
    in.paese = m_tab0->cmbSpeseViaggi->currentText();
    in.chiaveAzione = m_ChiaveAzione;
    return in;
}

void Corsi::ricalcolaSpeseSeVariate() {
    // Nothing is recomputed on a locked application.
    if (m_state.DomandaBloccata)
        return;
    SchedaRicalcolo scheda;
    scheda.lblCorso = m_lblCorso->text();
    scheda.ed =
        EdizioneSpese{m_state.NumDomaCorrente, qint32(m_state.SedeCorrente.toInt()), m_state.CorsoCorrente};
    scheda.ingressi = ingressiScheda();
    (void)RicalcolaSpeseSeVariate(*m_services.ui, m_services.de->rsCorsiPropSpeseApp(), scheda,
                                  *m_tab3->grdSpese, *m_tab3->lblTotale);
}

void Corsi::legaGrigliePartner() {
    m_grigliaPartner->aggiorna();
    m_grigliaSoggetti->aggiorna();
}

bool Corsi::caricaMacrocorso(qint32 idMacrocorso) {
    SchedaClassificazione& t0 = *m_tab0;
    // The lists as the cascade fills them (an emptied sheet holds no measures or actions yet).
    DefaultMacrocorso d;
    ListeMacrocorso liste{vociOfferte(t0.cmbAsse),     {}, {}, vociOfferte(t0.cmbSpeseViaggi),
                          vociOfferte(t0.cmbFasciaKm), {}};
    // Each step runs only when all the earlier ones succeeded, so the first failure is the one
    // reported. The sheet and IdMacrocorsoCorrente change only after every read and check has
    // passed.
    db::Status st = CaricaMacrocorso(db(), idMacrocorso, d);
    if (st.ok())
        st = IniMisura(db(), liste.misure);
    if (st.ok())
        st = IniAzione(db(), liste.azioni);
    if (st.ok())
        st = IniDesta(db(), d.codAsse, d.codMisura, d.codAzione, liste.destinatari);
    if (st.ok())
        st = VerificaVociMacrocorso(d, liste);
    if (!st.ok()) {
        m_services.ui->msgBox(MessaggioMacrocorso(st), ui::Buttons::Ok, ui::Icon::Exclamation,
                              u"Macrocorso"_s);
        return false;
    }
    m_state.IdMacrocorsoCorrente = idMacrocorso;
    SchedaPartecipanti& t1 = *m_tab1;
    SchedaDurata& t2 = *m_tab2;
    // Selects the entry with that code and description (codes repeat in the lists), else by code.
    const auto scegli = [](QComboBox* l, const QString& codice, const QString& descrizione) {
        int i = l->findText(testoVoce(codice, descrizione), Qt::MatchExactly);
        if (i < 0)
            i = l->findData(codice);
        // If the caption and the code are both missing, findData gives -1 and std::max turns it
        // into index 0.
        l->setCurrentIndex(std::max(i, 0));
    };
    t0.txtDenCorso->setText(d.denCorso);
    t0.txtProgrInter->setText(d.progrAttivita);
    t0.txtAccorpInter->setText(d.progrAccorp);
    t0.txtNumProt->setText(d.numProtocollo);
    t0.txtDataProt->setText(d.dataProtocollo);
    scegli(t0.cmbAsse, d.codAsse, d.desAsse);
    scegli(t0.cmbMisura, d.codMisura, d.desMisura);
    scegli(t0.cmbAzione, d.codAzione, d.desAzione);
    // A macrocourse with no country leaves the country list as it stands, and open for a choice
    // further down.
    if (!d.codStato.isEmpty())
        scegli(t0.cmbSpeseViaggi, d.codStato, d.desStato);
    scegli(t1.cmbDest, d.codDest, d.desDest);
    // With companions foreseen, both boxes are cleared and left open. Without them, No is ticked
    // and both boxes are closed.
    if (d.previstiAccompagnatori) {
        t1.chkGINO->setChecked(false);
        t1.chkGISI->setChecked(false);
    } else {
        t1.chkGINO->setChecked(true);
        t1.chkGISI->setChecked(false);
    }
    t1.chkGINO->setEnabled(d.previstiAccompagnatori);
    t1.chkGISI->setEnabled(d.previstiAccompagnatori);
    t0.cmbFasciaKm->setCurrentIndex(std::max(t0.cmbFasciaKm->findData(d.fasciaKM), 0));
    t2.txtDurataOre[0]->setText(QString::number(d.durata));
    t2.txtNumGGviaggio->setText(QString::number(d.giorniViaggio));
    // Every control that the macrocourse sets is closed. The only one left open is the country
    // list, and only when the macrocourse names no country.
    for (const QString& nome : ControlliBloccatiMacrocorso())
        if (auto* w = findChild<QWidget*>(nome))
            w->setEnabled(nome == u"cmbSpeseViaggi"_s && d.codStato.isEmpty());
    return true;
}

} // namespace courses
