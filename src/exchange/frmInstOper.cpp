/*
 * A dialog for building a list of group and operator-code pairs, then asking the server for those
 * operators' data. Pairs typed in the two boxes go into a sorted list of at most MassimoVoci
 * entries with no duplicates. Clicking an entry copies it back into the boxes. CONFERMA sends the
 * list through m_inet, saves an accepted reply as files in the program folder, and hands them to
 * frmConferma; when that dialog is accepted, this one closes too. While a request runs, ANNULLA,
 * Esc and closing the window only set m_annullaRichiesto and stop the request, and
 * cmdConferma_Click closes the window once the request returns.
 */
#include "exchange/frmInstOper.h"

#include "core/AppState.h"
#include "core/Controlli.h"
#include "core/IniFile.h"
#include "core/Services.h"
#include "exchange/ScaricoOperatori.h"
#include "exchange/frmConferma.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/Immagini.h"
#include "platform/ui/Ui.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace exchange {

using namespace Qt::StringLiterals;

frmInstOper::frmInstOper(core::AppState& stato, core::Services& servizi, QWidget* parent)
    : QDialog(parent)
    , m_stato(stato)
    , m_servizi(servizi)
    , m_inet(stato, servizi, Finestra::frmInstOper, this) {
    setObjectName(u"frmInstOper"_s);
    setWindowTitle(u"Selezione Operatori"_s);
    ui::Immagini::applyBackground(this);
    // The help context depends on whether an installation is under way; F1 in keyPressEvent uses
    // the same value.
    m_contestoAiuto = m_stato.InstallazioneInCorso ? 15000 : 18000;
    setProperty("helpContext", m_contestoAiuto);

    m_lblIstruzioni =
        new QLabel(u"Selezionare gli operatori per il quale si vuole installare l'applicativo"_s, this);
    m_lblIstruzioni->setObjectName(u"lblIstruzioni"_s);
    m_lblIstruzioni->setWordWrap(true);
    auto* lblGrup = new QLabel(u"Gruppo: "_s, this);
    auto* lblOper = new QLabel(u"Operatore:"_s, this);
    const ui::FormBuilder f(*m_servizi.ui);
    // The group is one character and is typed in upper case.
    m_txtGrup = f.box(this, u"TxtGrup"_s, {.maxLength = 1, .filter = ui::FiltroTasti::Maiuscolo});
    // Digits only: the code is a number, and Enter in the box still inserts it.
    m_txtOper = f.box(this, u"TxtOper"_s, {.maxLength = 5, .filter = ui::FiltroTasti::Cifre});
    auto* cmdIns = new QPushButton(u"Inserisci"_s, this);
    cmdIns->setObjectName(u"CmdIns"_s);
    auto* cmdCanc = new QPushButton(u"Cancella"_s, this);
    cmdCanc->setObjectName(u"CmdCanc"_s);
    auto* testata = new QLabel(u"Gruppo      Cod. Operatore"_s, this);
    m_lstElenco = new QListWidget(this);
    m_lstElenco->setObjectName(u"LstElenco"_s);
    // With sorting on, a new item takes its place in text order rather than going to the end;
    // TrovaDoppi compares whole texts, so the order does not matter to it.
    m_lstElenco->setSortingEnabled(true);
    m_lstElenco->setSelectionMode(QAbstractItemView::SingleSelection);
    // The header and the items share one monospaced font, so the header's spacing lines up with
    // the item text.
    QFont fisso(u"Courier New"_s);
    fisso.setStyleHint(QFont::Monospace);
    m_lstElenco->setFont(fisso);
    testata->setFont(fisso);
    m_cmdConferma = new QPushButton(u"CONFERMA"_s, this);
    m_cmdConferma->setObjectName(u"cmdConferma"_s);
    m_cmdAnnulla = new QPushButton(u"ANNULLA"_s, this);
    m_cmdAnnulla->setObjectName(u"cmdAnnulla"_s);
    // With auto-default off, no button takes Enter for itself, so Enter in TxtOper reaches only
    // the returnPressed connection below.
    for (QPushButton* b : {cmdIns, cmdCanc, m_cmdConferma, m_cmdAnnulla})
        b->setAutoDefault(false);

    connect(cmdIns, &QPushButton::clicked, this, &frmInstOper::CmdIns_Click);
    connect(m_txtOper, &QLineEdit::returnPressed, this, &frmInstOper::CmdIns_Click);
    connect(cmdCanc, &QPushButton::clicked, this, &frmInstOper::CmdCanc_Click);
    connect(m_lstElenco, &QListWidget::itemClicked, this, &frmInstOper::LstElenco_Click);
    connect(m_cmdConferma, &QPushButton::clicked, this, &frmInstOper::cmdConferma_Click);
    connect(m_cmdAnnulla, &QPushButton::clicked, this, &frmInstOper::cmdAnnulla_Click);

    auto* campi = new QGridLayout;
    campi->addWidget(lblGrup, 0, 0);
    campi->addWidget(m_txtGrup, 0, 1);
    campi->addWidget(lblOper, 1, 0);
    campi->addWidget(m_txtOper, 1, 1);
    campi->addWidget(cmdIns, 0, 2);
    campi->addWidget(cmdCanc, 1, 2);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(m_cmdConferma);
    pulsanti->addWidget(m_cmdAnnulla);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblIstruzioni);
    layout->addLayout(campi);
    layout->addWidget(testata);
    layout->addWidget(m_lstElenco, 1);
    layout->addLayout(pulsanti);
    resize(460, 440);
}

// Scans every item, which is at most MassimoVoci of them; an empty list gives false.
bool frmInstOper::TrovaDoppi(const QString& ExtElemento) const {
    for (int i = 0; i < m_lstElenco->count(); ++i)
        if (m_lstElenco->item(i)->text() == ExtElemento)
            return true;
    return false;
}

void frmInstOper::aggiungiVoce(const QString& voce) {
    m_lstElenco->addItem(voce);
}

QStringList frmInstOper::voci() const {
    QStringList v;
    for (int i = 0; i < m_lstElenco->count(); ++i)
        v << m_lstElenco->item(i)->text();
    return v;
}

void frmInstOper::setIstruzioni(const QString& testo) {
    m_lblIstruzioni->setText(testo);
}

// Only the group is required; an empty operator code is still turned into an entry.
void frmInstOper::CmdIns_Click() {
    if (m_txtGrup->text().isEmpty())
        return;
    // The limit is checked before the duplicate test, so with 150 entries even a pair already in
    // the list brings up the message and the boxes keep their text.
    if (m_lstElenco->count() >= MassimoVoci) {
        m_servizi.ui->msgBox(u"E' stato raggiunto il limite massimo di aziende scaricabili da Internet"_s,
                             ui::Buttons::Ok, ui::Icon::Information, u"Attenzione"_s);
        return;
    }
    const QString voce = VoceOperatore(m_txtGrup->text(), m_txtOper->text());
    // A duplicate is dropped silently, yet the boxes are still cleared below, just as after a real
    // insertion.
    if (!TrovaDoppi(voce))
        m_lstElenco->addItem(voce);
    m_txtGrup->clear();
    m_txtOper->clear();
    m_txtGrup->setFocus();
}

// Removes the current item only if it is also selected, so a current but unselected item stays;
// the boxes are emptied as well.
void frmInstOper::CmdCanc_Click() {
    QListWidgetItem* scelta = m_lstElenco->currentItem();
    if (!scelta || !scelta->isSelected())
        return;
    m_txtGrup->clear();
    m_txtOper->clear();
    // takeItem hands the item over to the caller, and delete frees it.
    delete m_lstElenco->takeItem(m_lstElenco->row(scelta));
}

void frmInstOper::LstElenco_Click() {
    // The boxes take the bare group and code, so that inserting them again finds the same item.
    const QListWidgetItem* scelta = m_lstElenco->currentItem();
    if (!scelta)
        return;
    m_txtGrup->setText(GruppoVoce(scelta->text()));
    m_txtOper->setText(CodiceVoce(scelta->text()));
}

void frmInstOper::abilitaPulsanti(bool si) {
    // ANNULLA stays enabled: during a request it stops the wait.
    m_cmdConferma->setEnabled(si);
}

void frmInstOper::cmdConferma_Click() {
    const QStringList elenco = voci();
    if (elenco.isEmpty()) {
        m_servizi.ui->msgBox(u"E' necessario imputare almeno un Operatore."_s, ui::Buttons::Ok,
                             ui::Icon::Critical);
        return;
    }
    // A second CONFERMA while a request is running does nothing.
    if (m_inet.inCorso())
        return;
    // Cleared here so that a stop from an earlier request cannot count against this one.
    m_annullaRichiesto = false;
    bool accettata = false;
    {
        // The wait cursor lasts until the end of this block, so it is gone before the cancel,
        // error and confirmation handling below.
        ui::WaitCursor attesa(*m_servizi.ui);
        abilitaPulsanti(false);
        m_inet.TestoRisposta.clear();
        // The test-service check just below reads m_stato.NomeServizio after this call.
        ComponiIndirizzoServizio(m_stato, *m_servizi.FileINI, u"AGGIORNADB"_s, true);
        // Either test name only brings up a notice; the request goes ahead anyway.
        for (const QString& prova : {u"AnagraficaOpe18"_s, u"serQD54VREL_AnagraficaOpeB110"_s})
            if (m_stato.NomeServizio.contains(prova))
                m_servizi.ui->msgBox(u"Stai utilizando lo scarico di Test "_s + prova, ui::Buttons::Ok,
                                     ui::Icon::None);
        m_inet.EseguiRichiestaServizio(net::encodeForm(CampiRichiestaOperatori(elenco)), true);
        // A reply counts only if no stop was asked for and RispostaOperatoriAccettata accepts the
        // text together with the transfer's completion.
        accettata =
            !m_annullaRichiesto && RispostaOperatoriAccettata(m_inet.TestoRisposta, m_inet.completa());
        if (accettata) {
            const core::EsitoSeparaFile scritti =
                SalvaPacchetto(m_stato.PercorsoProgramma, m_inet.TestoRisposta);
            m_inet.TestoRisposta.clear();
            // If writing fails, the buttons come back and the error is shown; m_fileScaricati
            // keeps whatever it held before.
            if (!scritti.ok) {
                abilitaPulsanti(true);
                m_servizi.ui->msgBox(
                    scritti.errore + u"\r\n"_s +
                        u"Riprovare più tardi; se il problema persiste, contattare il servizio "
                        u"assistenza VRK riportando questo messaggio."_s,
                    ui::Buttons::Ok, ui::Icon::Critical, u"Scarico operatori"_s);
                return;
            }
            m_fileScaricati = scritti.scritti;
        }
        abilitaPulsanti(true);
    }
    // A requested stop is handled before any judgement of the reply.
    if (m_annullaRichiesto) {
        // ANNULLA was pressed while waiting: the request is stopped and the window closes.
        m_inet.TestoRisposta.clear();
        cmdAnnulla_Click();
        return;
    }
    if (!accettata) {
        // A stopped request needs no message; a failed transfer has had its own, and the server said
        // nothing.
        if (m_inet.annullata() || !m_inet.completa()) {
            m_inet.TestoRisposta.clear();
            return;
        }
        // An HTML reply is treated as a server error page; any other rejected text is reported as
        // the server's answer.
        if (RispostaHtml(m_inet.TestoRisposta)) {
            m_inet.SegnalaErroreServer(Forma::Servizio);
            m_inet.MostraPaginaErrore();
        } else {
            m_inet.SegnalaRispostaServer(Forma::Servizio);
        }
        m_servizi.ui->processEvents();
        m_inet.TestoRisposta.clear();
        return;
    }
    // frmConferma is given the list of files just written.
    frmConferma conferma(m_stato, m_servizi, m_fileScaricati, this);
    if (m_servizi.ui->showModal(&conferma) == QDialog::Accepted) {
        accept();
        return;
    }
    // After a declined confirmation, fileScaricati() returns nothing, and CONFERMA can be pressed
    // again.
    m_fileScaricati.clear();
}

// During a request this only stops it, and cmdConferma_Click then calls this again to close the
// window; otherwise it records "annulla" in EsitoDialogo and rejects.
void frmInstOper::cmdAnnulla_Click() {
    if (m_inet.inCorso()) {
        m_annullaRichiesto = true;
        m_inet.annulla();
        return;
    }
    m_stato.EsitoDialogo = u"annulla"_s;
    reject();
}

// Reached when the window is closed; unlike ANNULLA and Esc, this path does not set EsitoDialogo.
void frmInstOper::reject() {
    if (m_inet.inCorso()) {
        m_annullaRichiesto = true;
        m_inet.annulla();
        return;
    }
    QDialog::reject();
}

// Esc is routed to cmdAnnulla_Click rather than QDialog's own handling, so it also records the
// outcome and stops a running request.
void frmInstOper::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        core::MostraAiuto(*m_servizi.ui, m_stato, m_contestoAiuto);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        cmdAnnulla_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace exchange
