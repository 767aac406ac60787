/*
 * Lets the user pick one site of an operator, loaded in the constructor in one of two ways chosen
 * by the caller name in ChiamanteSelezione. Under "AccessoAiCorsi" or "Main", caricaAccesso lists
 * the current operator's sites and preselects the legal seat (TipoCompo 'SL'). Confirming stores
 * the site in SedeCorrente and FiltroCorsiSede and then runs the ApriCorsi callback, and under
 * "Main" this confirmation happens at once. Under "frmComposizioneATS", caricaRT lists the
 * selected operator's sites after a blank entry, and confirming hands the number back in
 * ComponenteSelezione once ComponenteGiaSelezionato agrees. A dialog not yet shown cannot close
 * itself, so a load failure sets ChiudiAllAttivazione and showEvent rejects the dialog.
 */
#include "applicant/SelComp.h"

#include "applicant/Sedi.h"
#include "core/AppState.h"
#include "core/Controlli.h"
#include "core/Services.h"
#include "data/DE.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Binding.h"
#include "platform/ui/ErroreComune.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/Immagini.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/Ui.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace applicant {

namespace {
// Titles the retry and message boxes of the picker; the "already selected" box has a title of its
// own.
const QString TitoloSelezione = u"Selezione componente"_s;
}

// The caller must set ChiamanteSelezione before construction; any other caller name leaves the
// list empty and the dialog open.
SelComp::SelComp(core::AppState& state, core::Services& services, ApriCorsi apriCorsi, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , m_services(services)
    , m_apriCorsi(std::move(apriCorsi)) {
    setObjectName(u"SelComp"_s);
    setWindowTitle(u"Selezione Componente"_s);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    const ui::FormBuilder f(*m_services.ui);
    auto* layout = new QVBoxLayout(this);
    m_lblDescri = f.label(this, u"Selezionare il Componente per la gestione corsi"_s, u"lblDescri"_s);
    m_lblDescri->setWordWrap(true);
    layout->addWidget(m_lblDescri);
    m_cmbCompo = f.list(this, u"cmbCompo"_s, 70);
    layout->addWidget(m_cmbCompo);
    const auto [cmdConfer, cmdAnnul] = f.confermaAnnulla(this, layout, u"cmdConfer"_s, u"cmdAnnul"_s);
    m_cmdConfer = cmdConfer;
    connect(cmdConfer, &QToolButton::clicked, this, [this] { cmdConfer_Click(); });
    connect(cmdAnnul, &QToolButton::clicked, this, [this] { cmdAnnul_Click(); });
    ui::Immagini::applyBackground(this);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { core::MostraAiuto(*m_services.ui, m_state, m_aiuto); });

    // The F1 handler reads m_aiuto only when the key is pressed, so the 2500 that caricaRT sets
    // afterwards still takes effect.
    m_aiuto = 6000;
    m_chiamante = m_state.ChiamanteSelezione;
    if (m_chiamante == u"AccessoAiCorsi" || m_chiamante == u"Main")
        caricaAccesso();
    else if (m_chiamante == u"frmComposizioneATS")
        caricaRT();
}

void SelComp::caricaAccesso() {
    db::Connection& conn = m_services.de->CorsiDB();
    const qint64 operatore = m_state.OperatoreCorrente.trimmed().toLongLong();
    db::Recordset r(&conn);
    // The list is cleared at the top of each attempt, so a repeated attempt does not append to the
    // entries of a failed one.
    db::Status st = ui::riprovaFinche(*m_services.ui, TitoloSelezione, [&] {
        m_cmbCompo->clear();
        db::Status s =
            r.open(u"SELECT Componente, CorsiCompo_Denominazione, TipoCompo, Indirizzo FROM QryCompo "
                   u"WHERE GrupOpe=? AND Operatore=? ORDER BY GrupOpe, Operatore, Componente"_s,
                   {m_state.GrupOpeCorrente, operatore});
        // The loop stops at the first failed move, and that status is returned so the failure is
        // offered for a retry.
        for (; s.ok() && !r.eof(); s = r.moveNext())
            m_cmbCompo->addItem(VoceSelComp(r.value(u"Componente"), r.value(u"CorsiCompo_Denominazione"),
                                            r.value(u"TipoCompo"), r.value(u"Indirizzo")));
        return s;
    });
    ChiudiAllAttivazione = false;
    if (!st.ok()) {
        ChiudiAllAttivazione = true;
        return;
    }
    db::Recordset sl(&conn);
    st = ui::riprovaFinche(*m_services.ui, TitoloSelezione, [&] {
        return sl.open(u"SELECT Componente, Denominazione, TipoCompo, Indirizzo FROM CorsiCompo "
                       u"WHERE GrupOpe=? AND Operatore=? AND TipoCompo='SL' ORDER BY Componente"_s,
                       {m_state.GrupOpeCorrente, operatore});
    });
    if (!st.ok()) {
        ChiudiAllAttivazione = true;
        return;
    }
    // Without a legal seat the list is disabled and the flag set, so showEvent closes the dialog
    // right after the message.
    if (sl.eof()) {
        m_services.ui->msgBox(u"ANOMALIA: Non è presente la sede legale dell'operatore"_s, ui::Buttons::Ok,
                              ui::Icon::Critical, TitoloSelezione);
        m_cmbCompo->setEnabled(false);
        ChiudiAllAttivazione = true;
        return;
    }
    // The entry is built with the same VoceSelComp as the list, so findText matches it exactly; if
    // the two reads show different names, the first entry is chosen instead.
    const QString voce = VoceSelComp(sl.value(u"Componente"), sl.value(u"Denominazione"),
                                     sl.value(u"TipoCompo"), sl.value(u"Indirizzo"));
    m_cmbCompo->setCurrentIndex(m_cmbCompo->findText(voce));
    if (m_cmbCompo->currentIndex() < 0 && m_cmbCompo->count() > 0)
        m_cmbCompo->setCurrentIndex(0);
    // Under "Main" the choice is confirmed without the user. cmdConfer_Click then disables the
    // list, and that makes showEvent close the dialog.
    if (m_chiamante == u"Main")
        cmdConfer_Click();
}

void SelComp::caricaRT() {
    m_lblDescri->setText(u"Se l'operatore "_s + m_state.GrupOpeSelezione + u" - "_s +
                         m_state.OperatoreSelezione + u" eroga formazione selezionare il componente"_s);
    setWindowTitle(u"Selezione Sede Accreditata"_s);
    m_aiuto = 2500;
    db::Recordset r(&m_services.de->CorsiDB());
    const db::Status st = ui::riprovaFinche(*m_services.ui, TitoloSelezione, [&] {
        m_cmbCompo->clear();
        // The blank first entry lets the user choose no seat; confirming it stores "0".
        m_cmbCompo->addItem(QString());
        db::Status s = r.open(u"SELECT Componente, Denominazione, TipoCompo, Indirizzo FROM Componenti "
                              u"WHERE GrupOpe=? AND Operatore=? ORDER BY GrupOpe, Operatore, Componente"_s,
                              {m_state.GrupOpeSelezione, m_state.OperatoreSelezione.trimmed().toLongLong()});
        for (; s.ok() && !r.eof(); s = r.moveNext())
            m_cmbCompo->addItem(VoceSelComp(r.value(u"Componente"), r.value(u"Denominazione"),
                                            r.value(u"TipoCompo"), r.value(u"Indirizzo")));
        return s;
    });
    // There is no return, so after a failure the list keeps what the last attempt added but the
    // dialog still closes on show.
    if (!st.ok())
        ChiudiAllAttivazione = true;
    // Nothing is preselected, not even the blank entry.
    m_cmbCompo->setCurrentIndex(-1);
}

void SelComp::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (ChiudiAllAttivazione || !m_cmbCompo->isEnabled())
        QTimer::singleShot(0, this, [this] { reject(); });
}

void SelComp::keyPressEvent(QKeyEvent* event) {
    const bool invio = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Only a bare Return or Enter is handled here (the keypad flag is ignored); any other key or
    // modifier goes to QDialog.
    if (!invio || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QDialog::keyPressEvent(event);
        return;
    }
    // A picture button is no push button, so the dialog has no default of its own to press.
    auto* conFuoco = qobject_cast<QAbstractButton*>(focusWidget());
    QAbstractButton* premuto = conFuoco != nullptr ? conFuoco : m_cmdConfer;
    if (premuto->isEnabled())
        premuto->click();
}

void SelComp::cmdConfer_Click() {
    if (m_chiamante == u"AccessoAiCorsi" || m_chiamante == u"Main") {
        if (m_cmbCompo->count() == 0) {
            m_services.ui->msgBox(u"Non è presente nessuna sede."_s, ui::Buttons::Ok, ui::Icon::Exclamation,
                                  TitoloSelezione);
            return;
        }
        // The code is the text before the first " - ", so an entry "12 - ..." gives SedeCorrente
        // "12" and a filter such as "NumDoma=345 AND SedeInteressata=12".
        m_state.SedeCorrente = CodiceVoce(ui::shownEntry(m_cmbCompo));
        m_state.FiltroCorsiSede = u"NumDoma="_s + QString::number(m_state.NumDomaCorrente) +
                                  u" AND SedeInteressata="_s + m_state.SedeCorrente;
        m_services.ui->setWaitCursor(true);
        if (m_apriCorsi)
            m_apriCorsi(this);
        m_services.ui->setWaitCursor(false);
        // Under "Main" the dialog is not accepted; the disabled list is what ends it.
        if (m_chiamante == u"Main")
            m_cmbCompo->setEnabled(false);
        else
            accept();
    } else if (m_chiamante == u"frmComposizioneATS") {
        const QString codice = CodiceVoce(ui::shownEntry(m_cmbCompo));
        // An empty code, as from the blank entry, is stored as "0".
        m_state.ComponenteSelezione = codice.isEmpty() ? u"0"_s : codice;
        if (ComponenteGiaSelezionato())
            accept();
    }
}

void SelComp::cmdAnnul_Click() {
    reject();
}

// Returns true only when the lookup succeeded and the site is absent. Both failure paths clear
// ComponenteSelezione and leave the dialog open.
bool SelComp::ComponenteGiaSelezionato() {
    db::Status st;
    const bool presente =
        ComponenteInRT(m_services.de->CorsiDB(), m_state.NumDomaCorrente, m_state.GrupOpeSelezione,
                       m_state.OperatoreSelezione.trimmed(), m_state.ComponenteSelezione, &st);
    if (!st.ok()) {
        m_services.ui->msgBox(ui::testoErrore(st), ui::Buttons::Ok, ui::Icon::Critical, TitoloSelezione);
        m_state.ComponenteSelezione.clear();
        return false;
    }
    if (presente) {
        m_services.ui->msgBox(u"L'azienda è già stata selezionata per la domanda in compilazione."_s,
                              ui::Buttons::Ok, ui::Icon::Critical, u"Selezione azienda"_s);
        m_state.ComponenteSelezione.clear();
        return false;
    }
    return true;
}

} // namespace applicant
