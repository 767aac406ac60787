/*
 * Implements a search dialog over a grid bound to a recordset that the caller passes by reference.
 * The constructor builds the grid, the search row and the confirm and cancel buttons from m_testi.
 * carica then opens the data and binds the grid before the dialog is shown. Searching moves the
 * current row to the first match. Confirming records the choice with impostaScelta, refuses it if
 * giaPresente finds it already present, and otherwise accepts. Cancelling clears the choice. If
 * carica failed, the dialog closes itself with RisultatoTermina once shown.
 */
#include "legacy/PianoAreaRicerca.h"

#include "core/AppState.h"
#include "core/Controlli.h"
#include "core/General.h"
#include "core/Services.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ErroreComune.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/Immagini.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/Ui.h"

#include <QLineEdit>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace legacy {

RicercaPianoArea::RicercaPianoArea(core::AppState& state, core::Services& services, Testi testi,
                                   db::Recordset& rs, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , m_services(services)
    , m_rs(rs)
    , m_testi(std::move(testi)) {
    setObjectName(m_testi.nome);
    setWindowTitle(m_testi.titolo);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    ui::Immagini::applyBackground(this);

    const ui::FormBuilder f(*m_services.ui);
    auto* layout = new QVBoxLayout(this);
    m_grid = f.grid(this, m_testi.nomeGriglia);
    m_grid->setCaption(m_testi.didascalia);
    m_grid->setMinimumSize(560, 320);
    layout->addWidget(m_grid, 1);

    const ui::FormBuilder::Ricerca ricerca =
        f.rigaRicerca(this, layout, m_testi.etichetta, u"txtRicComu"_s, u"cmdCerca2"_s,
                      {.filter = ui::FiltroTasti::Maiuscolo});
    m_txtRicComu = ricerca.box;
    ui::PictureButton* cmdCerca2 = ricerca.cerca;

    const auto [cmdSele2, cmdEsci2] = f.confermaAnnulla(this, layout, u"cmdSele2"_s, u"cmdEsci2"_s);
    // Return in the box and the search button run the same search.
    connect(m_txtRicComu, &QLineEdit::returnPressed, this, [this] { CercaVoce(); });
    connect(cmdCerca2, &QToolButton::clicked, this, [this] { CercaVoce(); });
    connect(cmdSele2, &QToolButton::clicked, this, [this] { cmdSele2_Click(); });
    connect(cmdEsci2, &QToolButton::clicked, this, [this] { cmdEsci2_Click(); });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { core::MostraAiuto(*m_services.ui, m_state, 4000); });
}

RicercaPianoArea::~RicercaPianoArea() {
    // The grid is unbound before m_rs is closed. m_rs is only a reference, so the recordset object
    // itself stays with the caller.
    m_grid->bind(nullptr);
    m_rs.closeUnfiltered();
}

void RicercaPianoArea::carica(const std::function<db::Status()>& apri, QList<ui::GridColumn> colonne) {
    const db::Status st = ui::riprovaFinche(*m_services.ui, {}, apri);
    // The wait cursor is cleared whatever the outcome.
    m_services.ui->setWaitCursor(false);
    // A failed open marks the dialog terminated and leaves the grid unbound.
    m_terminato = !st.ok();
    if (m_terminato)
        return;
    m_grid->bind(&m_rs, std::move(colonne));
}

void RicercaPianoArea::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A zero-delay timer runs done() from the event loop after the show finishes, not from inside
    // showEvent.
    if (m_terminato)
        QTimer::singleShot(0, this, [this] { done(RisultatoTermina); });
}

void RicercaPianoArea::CercaVoce() {
    ui::RecordsetModel* model = m_grid->model();
    int trovata = -1;
    {
        ui::WaitCursor attesa(*m_services.ui);
        const QString cercato = core::nomePerConfronto(m_txtRicComu->text());
        // The scan stops at the first row whose normalized text in colonnaRicerca starts with the
        // normalized input, ignoring case. Example: "ro" picks whichever of Roma and Rovigo comes
        // first. An empty input matches row 0.
        for (int r = 0; r < model->rowCount() && trovata < 0; ++r)
            if (core::nomePerConfronto(model->text(r, m_testi.colonnaRicerca))
                    .startsWith(cercato, Qt::CaseInsensitive))
                trovata = r;
    }
    if (trovata < 0)
        m_services.ui->msgBox(m_testi.nessunoTrovato, ui::Buttons::Ok, ui::Icon::Exclamation,
                              m_testi.titoloNessuno);
    else
        model->setCurrentRow(trovata);
    // follow() runs whether or not a row was found.
    m_grid->follow();
}

void RicercaPianoArea::cmdSele2_Click() {
    // An empty first column in the current row means there is no row to choose.
    if (m_grid->columnText(0).isEmpty()) {
        m_services.ui->msgBox(m_testi.nessunaRiga, ui::Buttons::Ok, ui::Icon::Exclamation,
                              ui::Title::empty());
        return;
    }
    impostaScelta();
    db::Status st;
    const bool presente = giaPresente(&st);
    // A failed lookup is treated like a duplicate: the choice is cleared, and the message shows
    // the error text instead of the duplicate text.
    if (!st.ok() || presente) {
        // A choice that is refused is never handed back.
        azzeraScelta();
        m_services.ui->msgBox(st.ok() ? m_testi.duplicato : ui::testoErrore(st), ui::Buttons::Ok,
                              ui::Icon::Critical, m_testi.titoloDuplicato);
        return;
    }
    accept();
}

void RicercaPianoArea::reject() {
    // Closing without confirming clears any choice recorded earlier.
    azzeraScelta();
    QDialog::reject();
}

} // namespace legacy
