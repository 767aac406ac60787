// The earlier sheet's opening, lists, loading and states.
#include "legacy/Corsi13.h"
#include "legacy/Liste13.h"
#include "legacy/SchedaSpese13.h"

#include "courses/GrigliePartner.h"

#include "courses/CicloCorso.h"

#include "core/AppState.h"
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

namespace {

void caricaLista(QComboBox* list, const Lista& voci) {
    const QSignalBlocker b(list);
    list->clear();
    for (const VoceLista& v : voci)
        list->addItem(v.testo, v.codice);
    list->setCurrentIndex(list->count() > 0 ? 0 : -1);
}

QString descrizione(const QComboBox* c) {
    const QString t = c->currentText();
    const qsizetype i = t.indexOf(u"  "_s);
    return i < 0 ? QString() : t.mid(i + 2);
}

} // namespace

bool Corsi13::riempiListe() {
    db::Connection& cn = db();
    const qint32 progetto = m_state.IdProgettoCorrente;
    const struct {
        QComboBox* lista;
        const char16_t* titolo;
        std::function<db::Status(Lista&)> leggi;
    } passi[] = {
        {cmbMacrocorso, u"IniMacrocorso", [&](Lista& l) { return courses::IniMacrocorso(cn, progetto, l); }},
        {cmbAsse, u"IniAsse", [&](Lista& l) { return courses::IniAsse(cn, l); }},
        {cmbMisura, u"IniMisura", [&](Lista& l) { return courses::IniMisura(cn, l); }},
        {cmbAzione, u"IniAzione", [&](Lista& l) { return courses::IniAzione(cn, l); }},
        {cmbSpeseViaggi, u"IniPaesi", [&](Lista& l) { return IniPaesi13(cn, l); }},
        {cmbDest, u"IniDesta", [&](Lista& l) { return courses::IniDesta(cn, {}, {}, {}, l); }},
        {cmbCert, u"IniCert", [&](Lista& l) { return IniCert(cn, l); }},
    };
    for (const auto& p : passi) {
        Lista voci;
        if (!ui::riprovaFinche(*m_services.ui, QString::fromUtf16(p.titolo), [&] {
                 return p.leggi(voci);
             }).ok())
            return false;
        caricaLista(p.lista, voci);
    }
    return true;
}

void Corsi13::Form_Load() {
    preparaCiclo();
    m_PrimaAttivazione = true;
    m_NuovoCorso = false;
    if (!riempiListe()) {
        m_daChiudere = true;
        return;
    }
    SSTab1->setCurrentIndex(0);
    if (!m_nav->rileggi(u"Form_Load"_s)) {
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

void Corsi13::Form_Activate() {
    if (m_InserimentoInCorso && m_PrimaAttivazione && !m_state.DomandaBloccata) {
        m_PrimaAttivazione = false;
        if (m_ciclo->OffriNuovaEdizione())
            cmdInserisci_Click();
    }
    m_PrimaAttivazione = false;
}

bool Corsi13::seleziona(QComboBox* lista, const QString& testo) {
    const QSignalBlocker b(lista);
    if (testo.trimmed().isEmpty()) {
        lista->setCurrentIndex(0);
        return true;
    }
    const int i = lista->findText(testo, Qt::MatchExactly);
    if (i >= 0) {
        lista->setCurrentIndex(i);
        return true;
    }
    // A code the list no longer offers is still shown, so the user sees it and can change it.
    lista->addItem(testo, testo.section(u' ', 0, 0));
    lista->setCurrentIndex(lista->count() - 1);
    return false;
}

void Corsi13::mostraEdizione(const Edizione13& e) {
    m_caricamento = true;
    QStringList nonOfferti;
    lblCorso->setText(e.corso);
    lblDenCorso->setText(e.denCorso);
    txtDenSottotitolo->setText(e.denSottotitolo);
    {
        const QSignalBlocker b(cmbMacrocorso);
        const int i = cmbMacrocorso->findData(QString::number(e.idMacrocorso));
        if (i > 0)
            cmbMacrocorso->setCurrentIndex(i);
        else {
            cmbMacrocorso->addItem(u"  "_s + QString::number(e.idMacrocorso),
                                   QString::number(e.idMacrocorso));
            cmbMacrocorso->setCurrentIndex(cmbMacrocorso->count() - 1);
            nonOfferti << u"Macrocorso"_s;
        }
    }
    txtDenCorso->setText(e.denCorso);
    const auto voce = [&](QComboBox* c, const QString& codice, const QString& des, const QString& nome) {
        if (!seleziona(c, codice.isEmpty() ? QString() : courses::testoVoce(codice, des)))
            nonOfferti << nome;
    };
    voce(cmbAsse, e.codAsse, e.desAsse, u"Asse"_s);
    voce(cmbMisura, e.codMisura, e.desMisura, u"Attività"_s);
    voce(cmbAzione, e.codAzione, e.desAzione, u"Azione"_s);
    cmbAzione_Click();
    voce(cmbSpeseViaggi, e.codStato, e.desStato, u"Paese di destinazione"_s);
    voce(cmbDest, e.codDest, e.desDest, u"Tipologia Destinatari"_s);
    voce(cmbCert, e.codCert, e.desCert, u"Certificazione"_s);

    for (int i = 0; i < 4; ++i)
        txtNumAll[size_t(i)]->setText(QString::number(e.numAll[size_t(i)]));
    txtDurataOre[0]->setText(core::formatNumber(e.durataAnnOre, u"#,###,##0"));
    txtDurataOre[1]->setText(core::formatNumber(e.durataAnnOreFAD, u"#,###,##0"));
    {
        const QSignalBlocker b1(chkGISI), b2(chkGINO), b3(chkSLSI), b4(chkSLNO), b5(chkPreSI), b6(chkPreNo);
        chkGISI->setChecked(e.gi);
        chkGINO->setChecked(!e.gi);
        const bool previsto = lblTipoPercorso->text() != u"non previsto";
        chkSLSI->setChecked(previsto && e.sl);
        chkSLNO->setChecked(previsto && !e.sl);
        chkPreSI->setChecked(e.pre);
        chkPreNo->setChecked(!e.pre);
    }
    const bool modificabile = !m_state.DomandaBloccata;
    // Under NO the dependent box shows 0, as the pair's handler leaves it.
    if (!e.gi)
        txtNumAll[2]->setText(u"0"_s);
    txtNumAll[2]->setEnabled(e.gi && modificabile);
    if (!chkSLSI->isChecked())
        txtDurataOre[1]->setText(u"0"_s);
    txtDurataOre[1]->setEnabled(chkSLSI->isChecked() && modificabile);
    FraPrec->setEnabled(e.pre && modificabile);
    txtBando->setText(e.bando);
    txtAutorita->setText(e.autorita);
    txtMisura->setText(e.misura);
    mskDataPresentazione->setMaskedText(e.dataPresentazione);
    mskDataScadenza->setMaskedText(e.dataScadenza);
    for (int k = 0; k < 6; ++k)
        chkPOC[size_t(k)]->setChecked(e.poc(k));
    txtEstremiAccordo->setText(e.estremiAccordo);
    // The totals as the load shows them; the lines follow the stored counts already.
    txtNumAll_Change();
    m_caricamento = false;
    if (!nonOfferti.isEmpty())
        m_services.ui->msgBox(
            u"Il corso %1 indica valori che gli elenchi non offrono più (%2).\r\n"
            u"Scegliere le voci corrette prima di salvare."_s.arg(e.corso, nonOfferti.join(u", "_s)),
            ui::Buttons::Ok, ui::Icon::Exclamation, u"Corsi proposti"_s);
}

bool Corsi13::AggControl(const QString& corso) {
    // The set may have changed (an insertion, a deletion): read it again first.
    if (!m_nav->rileggi(u"AggControl"_s) || !m_nav->posizionaSu(corso))
        return false;
    return caricaPosizione();
}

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
        if (!anomalia(corso, st))
            return false;
    }
    m_state.CorsoCorrente = e.corso;
    m_state.FiltroCorso = courses::FiltroCorso(m_state.NumDomaCorrente, sede, e.corso);
    m_state.IdMacrocorsoCorrente = e.idMacrocorso;
    m_riga = e;
    // The lines follow the stored counts; an unchanged edition is not written, a locked one never.
    if (!m_state.DomandaBloccata)
        (void)ui::riprovaFinche(*m_services.ui, u"AggControl"_s,
                                [&] { return m_spese->ricalcolaRighe(db(), e); });
    double totale = 0;
    if (m_spese->totale(db(), e, totale).ok())
        m_totale = totale;
    mostraEdizione(e);
    m_mostrata = edizioneScheda();
    schedaSpese->CaricaGrigliaSpese();
    grigliaPartner->aggiorna();
    grigliaSoggetti->aggiorna();
    return true;
}

bool Corsi13::anomalia(const QString& corso, const db::Status& st) {
    // A locked application offers no deletion.
    if (!m_state.DomandaBloccata &&
        m_services.ui->msgBox(
            u"Il corso che si sta cercando di visualizzare presenta delle anomalie.\r\n"
            u"E' possibile che il precedente tentativo di salvataggio non sia andato a buon fine.\r\n"
            u"Si consiglia di eliminare il corso in questione, quindi reinserirlo al successivo "
            u"avvio.\r\nEliminare il corso?"_s,
            ui::Buttons::YesNo, ui::Icon::Critical, u"Anomalia del corso"_s) == ui::Answer::Yes) {
        const std::vector<QString> prima(m_nav->codici().begin(), m_nav->codici().end());
        const QString vicino = courses::vicinoDopoEliminazione(prima, corso);
        bool trovata = false;
        const qint32 sede = qint32(core::Val(m_state.SedeCorrente));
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

void Corsi13::chiudiScheda() {
    m_chiusa = true;
    m_daChiudere = true;
    done(QDialog::Rejected);
}

Edizione13 Corsi13::edizioneScheda() const {
    Edizione13 e;
    e.numDoma = m_state.NumDomaCorrente;
    e.grupOpe = m_state.GrupOpeCorrente;
    e.operatore = qint32(core::Val(m_state.OperatoreCorrente));
    e.sede = qint32(core::Val(m_state.SedeCorrente));
    e.corso = m_NuovoCorso ? QString() : m_state.CorsoCorrente;
    e.idMacrocorso = cmbMacrocorso->currentData().toString().toInt();
    e.denCorso = txtDenCorso->text();
    e.denSottotitolo = txtDenSottotitolo->text();
    e.codAsse = cmbAsse->currentData().toString();
    e.desAsse = descrizione(cmbAsse);
    e.codMisura = cmbMisura->currentData().toString();
    e.desMisura = descrizione(cmbMisura);
    e.codAzione = cmbAzione->currentData().toString();
    e.desAzione = descrizione(cmbAzione);
    e.codStato = cmbSpeseViaggi->currentData().toString();
    e.desStato = descrizione(cmbSpeseViaggi);
    e.codDest = cmbDest->currentData().toString();
    e.desDest = descrizione(cmbDest);
    e.codCert = cmbCert->currentData().toString();
    e.desCert = descrizione(cmbCert);
    e.gi = !chkGINO->isChecked();
    e.sl = chkSLSI->isChecked();
    e.pre = !chkPreNo->isChecked();
    for (int i = 0; i < 4; ++i)
        e.numAll[size_t(i)] = NumeroCasella(txtNumAll[size_t(i)]->text()).value_or(0);
    e.durataAnnOre = NumeroCasella(txtDurataOre[0]->text()).value_or(0);
    e.durataAnnOreFAD = NumeroCasella(txtDurataOre[1]->text()).value_or(0);
    e.bando = txtBando->text();
    e.autorita = txtAutorita->text();
    e.misura = txtMisura->text();
    e.dataPresentazione = mskDataPresentazione->isEmpty() ? QString() : mskDataPresentazione->maskedText();
    e.dataScadenza = mskDataScadenza->isEmpty() ? QString() : mskDataScadenza->maskedText();
    e.costoTotale = m_totale;
    for (int k = 0; k < 6; ++k)
        e.setPoc(k, chkPOC[size_t(k)]->isChecked());
    e.estremiAccordo = txtEstremiAccordo->text();
    return e;
}

void Corsi13::PulisciScheda() {
    m_caricamento = true;
    lblCorso->setText(u" ---- "_s);
    lblDenCorso->clear();
    m_state.CorsoCorrente.clear();
    m_state.IdMacrocorsoCorrente = 0;
    m_state.FiltroCorso =
        courses::FiltroCorso(m_state.NumDomaCorrente, qint32(core::Val(m_state.SedeCorrente)), {});
    m_riga = Edizione13{};
    m_mostrata = Edizione13{};
    m_totale = 0;
    for (QComboBox* c : {cmbMacrocorso, cmbAsse, cmbMisura, cmbAzione, cmbSpeseViaggi, cmbCert}) {
        const QSignalBlocker b(c);
        c->setCurrentIndex(0);
    }
    caricaLista(cmbDest, {VoceLista{}});
    txtDenCorso->clear();
    txtDenSottotitolo->clear();
    for (QLineEdit* b : txtDurataOre)
        b->setText(u"0"_s);
    for (QLineEdit* b : txtNumAll)
        b->setText(u"0"_s);
    for (QCheckBox* c : {chkGISI, chkGINO, chkSLSI, chkSLNO, chkPreSI, chkPreNo}) {
        const QSignalBlocker b(c);
        c->setChecked(false);
    }
    for (QLineEdit* b : {txtBando, txtAutorita, txtMisura, txtEstremiAccordo})
        b->clear();
    mskDataPresentazione->clearDate();
    mskDataScadenza->clearDate();
    for (QCheckBox* c : chkPOC)
        c->setChecked(false);
    m_ChiaveAzione.clear();
    lblPercorso->setText(PercorsoAzione{}.percorso);
    lblTipoPercorso->setText(PercorsoAzione{}.tipoPercorso);
    schedaSpese->PulisciPannelloSpese();
    schedaSpese->NascondiPannelloSpese();
    schedaSpese->CaricaGrigliaSpese();
    grigliaPartner->aggiorna();
    grigliaSoggetti->aggiorna();
    m_caricamento = false;
}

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

void Corsi13::PulsantiDisabilitati() {
    cmdInserisci->setEnabled(true);
    cmdAiuto->setEnabled(true);
    cmdEsci->setEnabled(true);
    cmdDuplica->setEnabled(false);
    cmdElimina->setEnabled(false);
    cmdSalva->setEnabled(false);
    cmdStampa->setEnabled(false);
}

void Corsi13::PulsantiAbilitati() {
    cmdInserisci->setEnabled(true);
    cmdAiuto->setEnabled(true);
    cmdEsci->setEnabled(true);
    cmdDuplica->setEnabled(false);
    cmdElimina->setEnabled(true);
    cmdSalva->setEnabled(true);
    cmdStampa->setEnabled(true);
}

void Corsi13::PulsantiInserimento() {
    cmdInserisci->setEnabled(false);
    cmdAiuto->setEnabled(true);
    cmdEsci->setEnabled(true);
    cmdDuplica->setEnabled(false);
    cmdElimina->setEnabled(false);
    cmdSalva->setEnabled(true);
    cmdStampa->setEnabled(false);
}

void Corsi13::SolaLettura() {
    cmdInserisci->setEnabled(false);
    cmdAiuto->setEnabled(true);
    cmdEsci->setEnabled(true);
    cmdDuplica->setEnabled(false);
    cmdElimina->setEnabled(false);
    cmdSalva->setEnabled(false);
    cmdStampa->setEnabled(!m_InserimentoInCorso);
}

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

void Corsi13::mostraCampo(int pagina, const QString& campo) {
    if (pagina >= 0)
        SSTab1->setCurrentIndex(pagina);
    if (campo.isEmpty())
        return;
    if (auto* w = findChild<QWidget*>(campo); w && w->isEnabled())
        w->setFocus();
}

} // namespace legacy
