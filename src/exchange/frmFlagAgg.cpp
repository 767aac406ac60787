/*
 * Builds a small modal dialog that asks which kind of update to run and reports the answer through
 * the shared EsitoDialogo string as well as the dialog's return code. OK writes "aggiornamento"
 * when the base-data option is checked. Otherwise it clears the string, lets the company-selection
 * callback fill it, and falls back to "annulla". Annulla, and any reject, writes "annulla" and
 * runs the wait-panel callback before closing.
 */
#include "exchange/frmFlagAgg.h"

#include "core/AppState.h"
#include "platform/ui/Immagini.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace exchange {

using namespace Qt::StringLiterals;

frmFlagAgg::frmFlagAgg(core::AppState& stato, core::Services& servizi, std::function<void()> nascondiAttesa,
                       std::function<void()> selezioneAziende, QWidget* parent)
    : QDialog(parent)
    , m_stato(stato)
    , m_servizi(servizi)
    , m_nascondiAttesa(std::move(nascondiAttesa))
    , m_selezioneAziende(std::move(selezioneAziende)) {
    setObjectName(u"frmFlagAgg"_s);
    // The window has no title; one blank keeps the window system from showing the program's name.
    setWindowTitle(u" "_s);
    setProperty("helpContext", 18000);
    ui::Immagini::applyBackground(this);

    auto* spiegazione = new QLabel(
        u"Scegliere il tipo di aggiornamento da effettuare. E' possibile scegliere se aggiornare solo i dati "
        u"relativi all'operatore, componenti, sedi occasionali e sedi utilizzate, oppure oltre a questo, "
        u"aggiornare anche l'elenco delle aziende interessate."_s,
        this);
    spiegazione->setWordWrap(true);
    m_optAggiorna = new QRadioButton(u"Aggiorna base dati"_s, this);
    m_optAggiorna->setObjectName(u"optAggiorna"_s);
    // Checked from the start, so OK with no change by the user answers "aggiornamento".
    m_optAggiorna->setChecked(true);
    m_optAziende = new QRadioButton(u"Aggiorna Componenti R.T."_s, this);
    m_optAziende->setObjectName(u"optAziende"_s);
    // Hidden, so the user cannot pick it and the checked default stays the visible choice.
    m_optAziende->setVisible(false);
    auto* ok = new QPushButton(u"OK"_s, this);
    ok->setObjectName(u"cmdOK"_s);
    ok->setDefault(true);
    auto* annulla = new QPushButton(u"Annulla"_s, this);
    annulla->setObjectName(u"cmdAnnulla"_s);

    auto* l = new QVBoxLayout(this);
    l->addWidget(spiegazione);
    l->addWidget(m_optAggiorna);
    l->addWidget(m_optAziende);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(ok);
    pulsanti->addWidget(annulla);
    l->addLayout(pulsanti);

    connect(ok, &QPushButton::clicked, this, &frmFlagAgg::cmdOK_Click);
    connect(annulla, &QPushButton::clicked, this, &frmFlagAgg::cmdAnnulla_Click);
}

void frmFlagAgg::cmdOK_Click() {
    if (m_optAggiorna->isChecked()) {
        m_stato.EsitoDialogo = u"aggiornamento"_s;
    } else {
        // Cleared so that a value left by an earlier dialog is not mistaken for the selection's
        // answer; if the callback is empty or leaves the string empty, the answer becomes
        // "annulla".
        m_stato.EsitoDialogo.clear();
        if (m_selezioneAziende)
            m_selezioneAziende();
        if (m_stato.EsitoDialogo.isEmpty())
            m_stato.EsitoDialogo = u"annulla"_s;
    }
    // Accepts on every path, even one that ends in "annulla", so callers must read EsitoDialogo
    // rather than the return code.
    QDialog::accept();
}

void frmFlagAgg::cmdAnnulla_Click() {
    m_stato.EsitoDialogo = u"annulla"_s;
    if (m_nascondiAttesa)
        m_nascondiAttesa();
    // Calls the base class directly: the header's reject override routes back here, so calling
    // reject() would loop.
    QDialog::reject();
}

} // namespace exchange
