// The earlier sheet's field handlers, list cascade, macrocourse choice and checks.
#include "data/DomandaBloccata.h"
#include "legacy/Corsi13.h"
#include "legacy/Liste13.h"
#include "legacy/Macrocorso13.h"
#include "legacy/SchedaSpese13.h"
#include "legacy/SpeseCorsi13.h"

#include "courses/CicloCorso.h"
#include "courses/RoutineScheda.h"

#include "core/AppState.h"
#include "core/Services.h"
#include "core/VbConv.h"
#include "data/DE.h"

#include "platform/db/Connection.h"
#include "platform/ui/ErroreComune.h"
#include "platform/ui/Ui.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>

using namespace Qt::Literals::StringLiterals;

namespace legacy {

namespace {

// What the copy and the computation of the lines use of the edition, as the sheet read it or its
// own saves stored it: the macrocourse, the action (the computation follows it) and the counts.
// Counts only typed are not stored: the row holds these until a save.
db::Fields colonneRighe(const Edizione13& e) {
    db::Fields f = courses::IdentitaEdizione(e);
    for (size_t k = 0; k < e.numAll.size(); ++k)
        f.emplace_back(u"NumAll"_s + QString::number(k), db::Value(e.numAll[k]));
    return f;
}

} // namespace

void Corsi13::collegaEventi() {
    connect(cmdFirst, &QPushButton::clicked, this, [this] { Naviga(u"Primo"_s); });
    connect(cmdPrevious, &QPushButton::clicked, this, [this] { Naviga(u"Precedente"_s); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { Naviga(u"Successivo"_s); });
    connect(cmdLast, &QPushButton::clicked, this, [this] { Naviga(u"Ultimo"_s); });
    connect(cmdVai, &QPushButton::clicked, this, [this] { cmdVai_Click(); });
    connect(cmdAiuto, &QPushButton::clicked, this, [this] { m_services.ui->showHelp(6000); });
    connect(cmdInserisci, &QPushButton::clicked, this, [this] { cmdInserisci_Click(); });
    connect(cmdSalva, &QPushButton::clicked, this, [this] { cmdSalva_Click(); });
    connect(cmdElimina, &QPushButton::clicked, this, [this] { cmdElimina_Click(); });
    connect(cmdEsci, &QPushButton::clicked, this, [this] { (void)cmdEsci_Click(); });
    connect(cmdStampa, &QPushButton::clicked, this, [this] { cmdStampa_Click(); });

    connect(cmbMacrocorso, &QComboBox::currentIndexChanged, this, [this] { cmbMacrocorso_Click(); });
    // A choice resets the lists below it to their empty entry; an entry shown only for a stored
    // code they no longer offer goes with it.
    connect(cmbAsse, &QComboBox::currentIndexChanged, this, [this] {
        offriClassificazione();
        seleziona(cmbMisura, {}, {}, {});
        seleziona(cmbAzione, {}, {}, {});
        cmbAzione_Click();
    });
    connect(cmbMisura, &QComboBox::currentIndexChanged, this, [this] {
        offriClassificazione();
        seleziona(cmbAzione, {}, {}, {});
        cmbAzione_Click();
    });
    connect(cmbAzione, &QComboBox::currentIndexChanged, this, [this] { cmbAzione_Click(); });
    for (int i = 0; i < 3; ++i)
        connect(txtNumAll[size_t(i)], &QLineEdit::textChanged, this, [this] { txtNumAll_Change(); });
    for (int i = 0; i < 2; ++i)
        connect(txtDurataOre[size_t(i)], &QLineEdit::textChanged, this,
                [this, i] { txtDurataOre_Change(i); });
    // Entering a count or a duration empties a zero so typing replaces it; leaving it empty puts the zero
    // back.
    for (QLineEdit* b : txtNumAll)
        b->installEventFilter(this);
    for (QLineEdit* b : txtDurataOre)
        b->installEventFilter(this);
    connect(txtDenCorso, &QLineEdit::textChanged, lblDenCorso, &QLabel::setText);
    // Each pair's boxes exclude each other by themselves: a "NO" clears its "SI", whose handler
    // then closes what the answer governs.
    connect(chkGISI, &QCheckBox::toggled, this, [this] { chkGISI_Click(); });
    connect(chkSLSI, &QCheckBox::toggled, this, [this] { chkSLSI_Click(); });
    connect(chkSLNO, &QCheckBox::toggled, this, [this] { chkSLNO_Click(); });
    connect(chkPreSI, &QCheckBox::toggled, this, [this] { chkPreSI_Click(); });
    connect(schedaSpese, &SchedaSpese13::costoTotaleScritto, this, [this](double totale) {
        // The fee stored the total itself: what was read follows it.
        m_totale = totale;
        m_riga.costoTotale = totale;
        m_mostrata.costoTotale = totale;
    });
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int i) {
        if (i != courses::scheda::Preventivo || m_caricamento || m_state.DomandaBloccata)
            return;
        if (!m_CorsoInserito) {
            m_ciclo->SceltaPreventivo();
            return;
        }
        // A stored edition without lines gets its macrocourse's, computed from its counts as read, at
        // once.
        const EdizioneSpese13 es{m_riga.numDoma, m_riga.sede, m_riga.corso, m_riga.idMacrocorso};
        bool vuota = false;
        if (!ui::riprovaFinche(*m_services.ui, u"SSTab1_Click"_s,
                               [&] { return ContaSpeseCorso(db(), es, vuota); })
                 .ok() ||
            !vuota)
            return;
        // The copy uses the macrocourse, the action and the counts the sheet read: another
        // workstation's edition under this code (or this one changed there) must not get them.
        double totale = 0;
        const bool copiate =
            m_ciclo->scriviSeComeLetta(
                u"SSTab1_Click"_s, colonneRighe(m_riga),
                [&] {
                    // Lines stored meanwhile stay as they are.
                    if (db::Status s = ContaSpeseCorso(db(), es, vuota); !s.ok() || !vuota)
                        return s;
                    return CopiaRigheEdizione13(
                        db(), m_riga,
                        [this](const Edizione13& ed, double& t) { return m_spese->copiaRighe(db(), ed, t); },
                        totale);
                },
                [](const db::Status& st) { return messaggioGuasto(st, PassoRighe::Copia); }) ==
            courses::EsitoNellaLetta::Scritta;
        if (!copiate)
            return;
        if (vuota) {
            // The copy stored the total with its lines: what was read follows it.
            m_totale = totale;
            m_riga.costoTotale = totale;
            m_mostrata.costoTotale = totale;
        }
        schedaSpese->CaricaGrigliaSpese();
        aggiornaTotale();
    });
}

void Corsi13::cmbAzione_Click() {
    m_ChiaveAzione =
        courses::ChiaveAzione(cmbAsse->currentText(), cmbMisura->currentText(), cmbAzione->currentText());
    const QString asse = cmbAsse->currentData().toString();
    const QString misura = cmbMisura->currentData().toString();
    const QString azione = cmbAzione->currentData().toString();
    courses::Lista dest;
    if (ui::riprovaFinche(*m_services.ui, u"IniDesta"_s, [&] {
            return courses::IniDesta(db(), asse, misura, azione, dest);
        }).ok()) {
        const QSignalBlocker b(cmbDest);
        cmbDest->clear();
        for (const auto& v : dest)
            cmbDest->addItem(v.testo, v.codice);
        cmbDest->setCurrentIndex(0);
    }
    // No action, or one without a row: the route labels keep what they show.
    if (m_ChiaveAzione.isEmpty())
        return;
    PercorsoAzione p;
    if (!ui::riprovaFinche(*m_services.ui, u"MostraPercorsoAzione"_s,
                           [&] { return MostraPercorsoAzione(db(), asse, misura, azione, p); })
             .ok() ||
        !p.trovata)
        return;
    lblPercorso->setText(p.percorso);
    lblTipoPercorso->setText(p.tipoPercorso);
}

void Corsi13::cmbMacrocorso_Click() {
    if (m_caricamento)
        return;
    const qint32 id = cmbMacrocorso->currentData().toString().toInt();
    if (id == 0) {
        m_state.IdMacrocorsoCorrente = 0;
        return;
    }
    if (!m_NuovoCorso) {
        m_state.IdMacrocorsoCorrente = id;
        return;
    }
    // Everything is read before the sheet changes: the durations come from the template's weeks
    // under the macrocourse's own action.
    DatiMacrocorso13 d;
    DurateAzione13 durate;
    db::Status st = CaricaMacrocorso13(db(), id, d);
    if (st.ok())
        st = ImpostaDurataAzione(db(), EdizioneSpese13{m_state.NumDomaCorrente, 0, {}, id},
                                 courses::ChiaveAzione(d.asse, d.misura, d.azione), durate);
    if (!st.ok()) {
        // Nothing is copied: the list goes back to the macrocourse the sheet had.
        m_services.ui->msgBox(courses::MessaggioMacrocorso(st), ui::Buttons::Ok, ui::Icon::Exclamation,
                              u"Corsi proposti"_s);
        const QSignalBlocker b(cmbMacrocorso);
        cmbMacrocorso->setCurrentIndex(
            std::max(0, cmbMacrocorso->findData(QString::number(m_state.IdMacrocorsoCorrente))));
        return;
    }
    m_caricamento = true;
    offriClassificazione();
    txtDenCorso->setText(d.denCorso);
    lblDenCorso->setText(d.denCorso);
    m_nonOfferti.clear();
    // An entry of the same code and description: codes repeat across axes.
    const auto voce = [&](QComboBox* c, const QString& testo) {
        (void)seleziona(c, testo.section(u' ', 0, 0), testo, testo);
    };
    voce(cmbAsse, d.asse);
    voce(cmbMisura, d.misura);
    voce(cmbAzione, d.azione);
    cmbAzione_Click();
    voce(cmbSpeseViaggi, d.paese);
    voce(cmbCert, d.cert);
    voce(cmbDest, d.dest);
    {
        const QSignalBlocker b1(chkGISI), b2(chkGINO);
        chkGINO->setChecked(!d.gi);
        chkGISI->setChecked(d.gi);
    }
    txtNumAll[2]->setEnabled(d.gi && !m_state.DomandaBloccata);
    if (!d.gi)
        txtNumAll[2]->setText(u"0"_s);
    m_caricamento = false;
    m_state.IdMacrocorsoCorrente = id;
    // The durations go through the boxes' own handling, then the pair follows the training one.
    if (durate.imposta) {
        txtDurataOre[0]->setText(durate.percorso);
        txtDurataOre[1]->setText(durate.attivita);
    }
    if (AttivitaPrevista(txtDurataOre[1]->text())) {
        chkSLSI->setChecked(true);
        chkSLNO->setChecked(false);
    } else {
        chkSLSI->setChecked(false);
        chkSLNO->setChecked(true);
    }
    if (!m_nonOfferti.isEmpty())
        m_services.ui->msgBox(
            u"Il macrocorso indica valori che gli elenchi non offrono (%1).\r\n"
            u"Scegliere le voci corrette prima di salvare."_s.arg(m_nonOfferti.join(u", "_s)),
            ui::Buttons::Ok, ui::Icon::Exclamation, u"Corsi proposti"_s);
}

void Corsi13::txtNumAll_Change() {
    // Totals wait while a box is empty or holds no number.
    const courses::TotaliPartecipanti t = courses::calcolaTotali(
        txtNumAll[0]->text(), txtNumAll[1]->text(), txtNumAll[2]->text(), courses::NonNumero::Rifiuto);
    if (t.tutorAccompagnatori)
        txtNumAll[4]->setText(QString::number(*t.tutorAccompagnatori));
    if (!t.totale)
        return;
    {
        const QSignalBlocker b(txtNumAll[3]);
        txtNumAll[3]->setText(QString::number(*t.totale));
    }
    // The stored edition's lines follow the counts as they are typed; leaving without storing the
    // counts puts them back. Only onto the edition read: another workstation's edition under this
    // code (or this one with its counts stored there) must not get lines of the counts typed here.
    if (m_caricamento || m_NuovoCorso || !m_CorsoInserito || m_state.DomandaBloccata)
        return;
    QStringList numAll;
    for (QLineEdit* b : txtNumAll)
        numAll << b->text();
    const auto nellaLetta = [this](const QString& titolo, const std::function<db::Status()>& scrivi) {
        return m_ciclo->scriviSeComeLetta(titolo, colonneRighe(m_riga), scrivi, [](const db::Status& st) {
            return messaggioGuasto(st, PassoRighe::Conteggi);
        });
    };
    if (schedaSpese->AggiornaSpese(numAll, m_ChiaveAzione, nellaLetta))
        aggiornaTotale();
}

bool Corsi13::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
        auto* box = qobject_cast<QLineEdit*>(watched);
        const bool numerica =
            box && (std::find(txtNumAll.begin(), txtNumAll.end(), box) != txtNumAll.end() ||
                    std::find(txtDurataOre.begin(), txtDurataOre.end(), box) != txtDurataOre.end());
        if (numerica)
            courses::CasellaNumericaFocus(box, e->type() == QEvent::FocusIn, m_state.DomandaBloccata);
    }
    return QDialog::eventFilter(watched, e);
}

void Corsi13::aggiornaTotale() {
    double totale = 0;
    if (m_spese->totale(db(), edizioneScheda(), totale).ok())
        m_totale = totale;
}

void Corsi13::txtDurataOre_Change(int i) {
    // Written by code too: the load and the macrocourse's durations show grouped like typed ones.
    courses::RiformattaDurata(txtDurataOre[size_t(i)]);
    if (m_caricamento)
        return;
    // This action's training activity lasts as long as the course: box 1 always takes box 0's.
    if (m_ChiaveAzione == u"V.M.03.13" && (i == 0 || txtDurataOre[1]->text() != txtDurataOre[0]->text())) {
        chkSLSI->setChecked(true);
        txtDurataOre[1]->setText(txtDurataOre[0]->text());
    }
}

void Corsi13::chkGISI_Click() {
    courses::RispostaGI(chkGISI, txtNumAll[2], m_state.DomandaBloccata);
}

// The training activity's duration stays closed here: "SI" opens nothing, "NO" shows "0".
void Corsi13::chkSLSI_Click() {
    courses::RispostaSL(chkSLSI, chkSLNO, txtDurataOre[1], m_state.DomandaBloccata, false);
}

void Corsi13::chkSLNO_Click() {
    courses::RispostaSL(chkSLSI, chkSLNO, txtDurataOre[1], m_state.DomandaBloccata, false);
}

void Corsi13::chkPreSI_Click() {
    courses::RispostaPre(chkPreSI, FraPrec, {txtBando, txtAutorita, txtMisura},
                         {mskDataPresentazione, mskDataScadenza}, m_state.DomandaBloccata);
}

DatiVerificaCorso13 Corsi13::datiVerifica() const {
    DatiVerificaCorso13 d;
    d.macrocorso = cmbMacrocorso->currentText();
    d.cert = cmbCert->currentText();
    d.dest = cmbDest->currentText();
    d.numAll0 = txtNumAll[0]->text();
    d.numAll1 = txtNumAll[1]->text();
    d.durata1 = txtDurataOre[1]->text();
    d.txtNumAll0Abilitato = txtNumAll[0]->isEnabled();
    d.txtNumAll1Abilitato = txtNumAll[1]->isEnabled();
    d.txtDurata1Abilitato = txtDurataOre[1]->isEnabled();
    d.chkSLSIAbilitato = chkSLSI->isEnabled();
    d.chkSLSI = chkSLSI->isChecked();
    d.chkSLNO = chkSLNO->isChecked();
    d.chkPreSI = chkPreSI->isChecked();
    d.chkPreNo = chkPreNo->isChecked();
    d.nuovoCorso = m_NuovoCorso;
    d.corsoInserito = m_CorsoInserito;
    d.totale = m_totale;
    d.chkPOC4 = chkPOC[4]->isChecked();
    d.estremiAccordo = txtEstremiAccordo->text();
    return d;
}

bool Corsi13::VerifCorso() {
    DatiVerificaCorso13 d = datiVerifica();
    if (!m_NuovoCorso) {
        const Edizione13 ed = edizioneScheda();
        const db::Status st = ui::riprovaFinche(*m_services.ui, u"VerifCorso"_s, [&] {
            db::Status s = m_spese->contaPartner(db(), ed, d.partner, d.soggetti);
            if (s.ok() && m_CorsoInserito)
                s = m_spese->fuoriIntervallo(db(), ed, d.fuoriIntervallo);
            return s;
        });
        if (!st.ok())
            return false;
    }
    const courses::EsitoVerificaCorso esito = VerifCorso13(d);
    for (const courses::MessaggioVerifica& m : esito.messaggi) {
        m_services.ui->msgBox(m.testo, ui::Buttons::Ok, m.icona, m.titolo);
        if (m.pagina >= 0 || !m.campo.isEmpty())
            mostraCampo(m.pagina, m.campo);
    }
    return esito.ok;
}

} // namespace legacy
