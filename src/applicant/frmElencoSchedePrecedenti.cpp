/*
 * Decides at construction, from the database and a Yes/No question, whether the current
 * application may take its promoter and supporter parties from another application of the same
 * operator. When it may, the list holds those application numbers. Each selection rebinds the grid
 * to the shared rsQrySchedePromotoriSostenitori recordset filtered on that number. Seleziona
 * scheda copies that application's parties into the current one. ApriSezioneSoggetti shows the
 * dialog only when there is an offer, then opens frmSoggettiPromotori according to how the dialog
 * closed.
 */
#include "applicant/frmElencoSchedePrecedenti.h"

#include "applicant/Griglie.h"
#include "applicant/SoggettiPromotori.h"
#include "applicant/frmSoggettiPromotori.h"
#include "core/AppState.h"
#include "core/Controlli.h"
#include "core/Services.h"
#include "data/DE.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ErroreComune.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/Immagini.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/Ui.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace applicant {

namespace {} // namespace

frmElencoSchedePrecedenti::frmElencoSchedePrecedenti(core::AppState& state, core::Services& services,
                                                     QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , m_services(services) {
    setObjectName(u"frmElencoSchedePrecedenti"_s);
    setWindowTitle(u"Elenco Schede Precedenti per il Soggetto:"_s + u" "_s + m_state.GrupOpeCorrente +
                   u" "_s + m_state.OperatoreCorrente);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    const ui::FormBuilder f(*m_services.ui);
    auto* layout = new QHBoxLayout(this);
    m_lstDomande = new QListWidget(this);
    m_lstDomande->setObjectName(u"lstDomande"_s);
    m_lstDomande->setFixedWidth(170);
    layout->addWidget(m_lstDomande);
    auto* destra = new QVBoxLayout;
    m_grdSoggetti = f.grid(this, u"grdSoggetti"_s);
    m_grdSoggetti->setMinimumSize(560, 260);
    destra->addWidget(m_grdSoggetti, 1);
    auto* comandi = new QHBoxLayout;
    comandi->addStretch();
    auto* seleziona = new QPushButton(u"Seleziona scheda"_s, this);
    seleziona->setObjectName(u"cmdSeleziona"_s);
    auto* annulla = new QPushButton(u"Annulla"_s, this);
    annulla->setObjectName(u"cmdAnnulla"_s);
    seleziona->setAutoDefault(false);
    annulla->setAutoDefault(false);
    comandi->addWidget(seleziona);
    comandi->addWidget(annulla);
    destra->addLayout(comandi);
    layout->addLayout(destra, 1);
    ui::Immagini::applyBackground(this);

    // Connected before carica runs, so the row changes carica makes already reach
    // MostraSoggettiDomanda; clicking the current item again reloads it as well.
    connect(m_lstDomande, &QListWidget::itemClicked, this, [this] { MostraSoggettiDomanda(); });
    connect(m_lstDomande, &QListWidget::currentRowChanged, this, [this] { MostraSoggettiDomanda(); });
    connect(seleziona, &QPushButton::clicked, this, [this] { cmdSeleziona_Click(); });
    connect(annulla, &QPushButton::clicked, this, [this] { cmdAnnulla_Click(); });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { core::MostraAiuto(*m_services.ui, m_state, 2000); });
    carica();
}

frmElencoSchedePrecedenti::~frmElencoSchedePrecedenti() {
    // The grid is unbound before the shared recordset is closed, so it never reads a closed
    // recordset.
    m_grdSoggetti->bind(nullptr);
    m_services.de->rsQrySchedePromotoriSostenitori().closeUnfiltered();
}

void frmElencoSchedePrecedenti::carica() {
    db::Connection& conn = m_services.de->CorsiDB();
    db::Status st;
    const qint64 propri = ContaSoggetti(conn, m_state.NumDomaCorrente, &st);
    // Set before any check, so each early return below leaves the offer skipped.
    m_saltaElenco = true;
    // An application that already has parties, or a failed count, gets no offer; the count's error
    // is not shown.
    if (!st.ok() || propri > 0)
        return;
    // Other applications of the same group and operator that have parties; the operator code is
    // trimmed and narrowed to qint32.
    m_elencoNumDoma = DomandeConSoggetti(conn, m_state.NumDomaCorrente, m_state.GrupOpeCorrente,
                                         qint32(m_state.OperatoreCorrente.trimmed().toLongLong()), &st);
    if (!st.ok() || m_elencoNumDoma.isEmpty())
        return;
    for (qint32 n : std::as_const(m_elencoNumDoma))
        m_lstDomande->addItem(u"Domanda n. "_s + QString::number(n));
    // Asked from the constructor, so the answer is known before ApriSezioneSoggetti reads
    // SaltaElenco.
    const ui::Answer a = m_services.ui->msgBox(
        u"Il Soggetto Attuatore ha già compilato altre domande, si desidera importare l 'elenco dei Soggetti "
        u"Promotori / Sostenitori da una di esse ?"_s,
        ui::Buttons::YesNo, ui::Icon::Information, TitoloSoggettiPromotori);
    if (a != ui::Answer::Yes)
        return;
    m_saltaElenco = false;
    // The first listed application is selected and its parties shown, so the grid is filled when
    // the dialog opens.
    m_lstDomande->setCurrentRow(0);
    MostraSoggettiDomanda();
}

void frmElencoSchedePrecedenti::MostraSoggettiDomanda() {
    const int i = m_lstDomande->currentRow();
    // The index is checked against m_elencoNumDoma, from which the list was built row for row.
    if (i < 0 || i >= m_elencoNumDoma.size())
        return;
    db::Recordset& rs = m_services.de->rsQrySchedePromotoriSostenitori();
    // The grid is unbound and the recordset closed before the filter changes, so the new filter
    // applies on open and the grid is not reading meanwhile.
    m_grdSoggetti->bind(nullptr);
    rs.close();
    db::Status st = rs.setFilter(db::Filter::eq(u"NumDoma"_s, m_elencoNumDoma[i]));
    if (st.ok())
        st = rs.open();
    if (!st.ok())
        m_services.ui->msgBox(ui::testoErrore(st), ui::Buttons::Ok, ui::Icon::Critical,
                              TitoloSoggettiPromotori);
    // The grid is bound even after an error.
    m_grdSoggetti->bind(
        &rs, {colonna(u"SchedePromotoriSostenitori_GrupOpe"_s, u"Gruppo"_s, 50),
              colonna(u"SchedePromotoriSostenitori_Operatore"_s, u"Codice"_s, 60),
              colonna(u"PromotoriSostenitori_Oper_Denominazione"_s, u"Denominazione soggetto"_s, 340),
              colonna(u"Promotore"_s, u"Promotore"_s, 70, testoSiNo)});
    adattaIntestazioni(m_grdSoggetti);
}

void frmElencoSchedePrecedenti::cmdSeleziona_Click() {
    const int i = m_lstDomande->currentRow();
    if (i < 0 || i >= m_elencoNumDoma.size())
        return;
    // On failure the dialog stays open, so another application can be chosen.
    const db::Status st =
        ImportaPromotori(m_services.de->CorsiDB(), m_elencoNumDoma[i], m_state.NumDomaCorrente);
    if (!st.ok()) {
        m_services.ui->msgBox(ui::testoErrore(st) + u"\r\n\r\nNessun soggetto è stato importato."_s,
                              ui::Buttons::Ok, ui::Icon::Critical, TitoloSoggettiPromotori);
        return;
    }
    accept();
}

void frmElencoSchedePrecedenti::cmdAnnulla_Click() {
    // A result of its own, distinct from Rejected, so ApriSezioneSoggetti can tell Annulla apart
    // from closing the window.
    done(RisultatoAnnulla);
}

void ApriSezioneSoggetti(core::AppState& state, core::Services& services, QWidget* parent) {
    bool apri = true;
    {
        // The dialog is built, and carica runs, in this inner scope, so its destructor unbinds the
        // grid and closes the recordset before the parties sheet opens.
        frmElencoSchedePrecedenti elenco(state, services, parent);
        // A transmitted application takes no parties from another one.
        if (!state.DomandaBloccata && !elenco.SaltaElenco()) {
            const int r = services.ui->showModal(&elenco);
            // Accepted (after an import) and RisultatoAnnulla open the sheet; Rejected, from
            // closing the window, does not. When the dialog is not shown at all, apri stays true.
            apri = r == QDialog::Accepted || r == frmElencoSchedePrecedenti::RisultatoAnnulla;
        }
    }
    if (!apri)
        return;
    frmSoggettiPromotori sezione(state, services, parent);
    services.ui->showModal(&sezione);
}

} // namespace applicant
