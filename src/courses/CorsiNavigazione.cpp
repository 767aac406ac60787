// Loading, writing and moving between the site's editions.
#include "courses/Corsi.h"
#include "courses/CorsiSchede.h"
#include "courses/ElencoCorsi.h"
#include "courses/LegamiCorsi.h"
#include "courses/PannelloSpese.h"
#include "courses/RoutineScheda.h"
#include "courses/SpeseLavoro.h"

#include "core/AppState.h"
#include "core/Services.h"
#include "data/DE.h"
#include "data/DomandaBloccata.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ErroreComune.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/VociCodice.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace courses {

bool Corsi::AggControl(const QString& corso) {
    // The set may have changed (an insertion, a deletion): read it again first.
    if (!m_nav.rileggiSu(corso))
        return false;
    return caricaPosizione();
}

bool Corsi::caricaPosizione() {
    if (m_nav.corso().isEmpty())
        return false;
    m_services.ui->setWaitCursor(true);
    const qint32 sede = qint32(m_state.SedeCorrente.toInt());
    m_state.CorsoCorrente = m_nav.corso();
    m_state.FiltroCorso = FiltroCorso(m_state.NumDomaCorrente, sede, m_state.CorsoCorrente);

    Edizione ed;
    // A macrocourse or a code its list no longer offers is shown as stored (the checks refuse it).
    const db::Status st = LeggiEdizione(db(), m_state.NumDomaCorrente, sede, m_state.CorsoCorrente, ed);
    if (!st.ok()) {
        m_services.ui->setWaitCursor(false);
        anomalia(st);
        return false;
    }

    m_state.IdMacrocorsoCorrente = ed.idMacrocorso;
    m_caricamento = true;
    m_tab0->txtDenCorso->setVisible(true);
    mostraEdizione(ed);
    m_caricamento = false;
    m_riga = ed;

    caricaSpese(u"AggControl"_s);
    legaGrigliePartner();

    SchedaClassificazione& t0 = *m_tab0;
    for (QWidget* w : std::initializer_list<QWidget*>{
             t0.txtDenCorso, t0.cmbAsse, t0.cmbMisura, t0.cmbAzione, t0.cmbSpeseViaggi, m_tab1->cmbCert,
             m_tab1->cmbDest, t0.cmbFasciaKm, m_tab2->txtDurataOre[0], m_tab2->txtNumGGviaggio})
        w->setEnabled(false);
    // A stored code no list offers stays open to be replaced, and an empty one to be filled.
    for (QComboBox* l :
         {t0.cmbAsse, t0.cmbMisura, t0.cmbAzione, t0.cmbSpeseViaggi, m_tab1->cmbDest, t0.cmbFasciaKm})
        l->setEnabled(ui::voceNonAmmessa(l) || l->currentData().toString().isEmpty());
    if (m_state.DomandaBloccata) {
        AbilitaCampi(false);
        bloccaScheda();
    }
    m_services.ui->setWaitCursor(false);
    return true;
}

void Corsi::anomalia(const db::Status& st) {
    (void)st;
    // A transmitted application keeps its editions: nothing to offer but leaving.
    if (m_state.DomandaBloccata) {
        m_services.ui->msgBox(TestoAnomalia() + u"\r\n"_s + data::messaggioDomandaBloccata(), ui::Buttons::Ok,
                              ui::Icon::Critical, TitoloAnomalia);
        chiudi();
        return;
    }
    if (ChiediEliminaAnomalia(*m_services.ui)) {
        bool trovata = false;
        const db::Status del =
            EliminaEdizione(db(), m_state.NumDomaCorrente, qint32(m_state.SedeCorrente.toInt()),
                            m_state.CorsoCorrente, trovata);
        if (!del.ok())
            m_services.ui->msgBox(ui::testoErrore(del), ui::Buttons::Ok, ui::Icon::Exclamation,
                                  u"AggControl"_s);
    }
    chiudi();
}

Corsi::Esito Corsi::AggQuery() {
    switch (m_ciclo->AggQuery()) {
    case CicloCorso::Scrittura::Scritta:
        break;
    case CicloCorso::Scrittura::NonScritta:
        return Esito::NonScritta;
    case CicloCorso::Scrittura::SchedaChiusa:
        return Esito::SchedaChiusa;
    }
    // The edition is stored and read back: a failure from here on repeats only the reading of the
    // site's codes, never the write.
    const QString corso = edizioneScheda().corso;
    if (!ui::riprovaFinche(*m_services.ui, u"AggQuery - Accesso concorrente"_s, [this] {
             return m_nav.rileggiCodici();
         }).ok()) {
        chiudi();
        return Esito::SchedaChiusa;
    }
    m_nav.posizionaSu(corso);
    return Esito::Scritta;
}

void Corsi::adottaScritta(const LetturaEdizione& scritta) {
    m_riga = scritta.ed;
    if (m_speseCaricate)
        m_speseLette = scritta.spese;
}

void Corsi::Naviga(const QString& direzione) {
    m_nav.Naviga(direzione, m_CorsoScelto, *this);
    update();
}

bool Corsi::lasciaCorso() {
    return verificaCorso() && AggQuery() == Esito::Scritta;
}

void Corsi::primaDelCaricamento() {
    m_pannello->PulisciPannelloSpese();
}

void Corsi::cmdVai_Click() {
    m_services.ui->setWaitCursor(true);
    m_CorsoScelto = m_state.CorsoCorrente;
    ElencoCorsi picker(m_state, m_services, this);
    m_services.ui->showModal(&picker);
    m_services.ui->setWaitCursor(false);
    if (picker.scelto())
        m_CorsoScelto = *picker.scelto();
    if (m_CorsoScelto != m_state.CorsoCorrente)
        Naviga(u"Vai"_s);
}

bool Corsi::caricaSpese(const QString& titolo) {
    const EdizioneSpese spese{m_state.NumDomaCorrente, qint32(m_state.SedeCorrente.toInt()),
                              m_state.CorsoCorrente};
    m_speseLette.clear();
    m_speseCaricate = false;
    (void)ui::riprovaFinche(*m_services.ui, titolo, [&] {
        if (db::Status st = CaricaSpeseLavoro(db(), spese); !st.ok())
            return st;
        // The copy as it was just read: the save compares the stored lines with it.
        if (db::Status st = LeggiRigheSpese(db(), RigheSpese::Lavoro, spese.numDoma, spese.sede, spese.corso,
                                            m_speseLette);
            !st.ok())
            return st;
        // Read only once the total is shown too: the save takes the edition's cost from it.
        if (db::Status st = caricaGrigliaSpese(); !st.ok())
            return st;
        m_speseCaricate = true;
        return db::Status::success();
    });
    if (!m_speseCaricate) {
        // Lines not loaded: nothing of another edition is shown, and the save leaves them alone.
        m_speseLette.clear();
        m_tab3->grdSpese->bind(nullptr);
        m_tab3->lblTotale->clear();
    }
    return m_speseCaricate;
}

bool Corsi::rileggiSpese() {
    const ui::Answer a = m_services.ui->msgBox(
        u"Non è stato possibile leggere le righe di spesa dell'edizione %1: il preventivo non è mostrato "
        u"e l'edizione non viene salvata finché le righe non sono lette.\r\nRileggere ora le righe di spesa?"_s
            .arg(m_state.CorsoCorrente),
        ui::Buttons::YesNo, ui::Icon::Exclamation, testiCorsi().titolo);
    return a == ui::Answer::Yes && caricaSpese(u"AggControl"_s);
}

} // namespace courses
