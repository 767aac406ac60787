/*
 * Implements the common frame of the pickers. costruisci lays out the grid, the search row and the
 * confirm and cancel buttons, and wires them to cerca and to the subclass handlers. carica runs a
 * loading step through the retry loop and records the outcome, which showEvent turns into ending
 * the dialog. A subclass calls costruisci before touching m_grid.
 */
#include "applicant/TabellaRicerca.h"

#include "core/AppState.h"
#include "core/Services.h"
#include "data/DE.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ErroreComune.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/Immagini.h"
#include "platform/ui/KeyFilters.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/Ui.h"

#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace applicant {

TabellaRicerca::TabellaRicerca(core::AppState& state, core::Services& services, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , m_services(services) {}

void TabellaRicerca::costruisci(const QString& nomeGriglia, const QString& etichetta,
                                const QString& nomeRicerca) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);

    const ui::FormBuilder f(*m_services.ui);
    m_grid = f.grid(this, nomeGriglia);
    m_grid->setMinimumSize(520, 300);
    layout->addWidget(m_grid, 1);

    const ui::FormBuilder::Ricerca ricerca = f.rigaRicerca(
        this, layout, etichetta, nomeRicerca, u"cmdCerca2"_s, {.filter = ui::FiltroTasti::Maiuscolo});
    m_txtRic = ricerca.box;
    m_cmdCerca2 = ricerca.cerca;

    const auto pulsanti = f.confermaAnnulla(this, layout, u"cmdSele2"_s, u"cmdEsci2"_s);
    m_cmdSele2 = pulsanti.conferma;
    m_cmdEsci2 = pulsanti.annulla;

    connect(m_txtRic, &QLineEdit::returnPressed, this, [this] { cerca(); });
    connect(m_cmdCerca2, &QToolButton::clicked, this, [this] { cerca(); });
    connect(m_cmdSele2, &QToolButton::clicked, this, [this] { cmdSele2_Click(); });
    connect(m_cmdEsci2, &QToolButton::clicked, this, [this] { cmdEsci2_Click(); });
}

bool TabellaRicerca::carica(const std::function<db::Status()>& passo) {
    const db::Status st = ui::riprovaFinche(*m_services.ui, {}, passo);
    // The flag is rewritten on every call, so a later successful step clears an earlier failure.
    m_terminato = !st.ok();
    return st.ok();
}

void TabellaRicerca::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // done is deferred with a zero-delay timer, so it runs after the show event has returned and
    // the event loop resumes.
    if (m_terminato)
        QTimer::singleShot(0, this, [this] { done(RisultatoTermina); });
}

void TabellaRicerca::cerca() {
    ui::WaitCursor attesa(*m_services.ui);
    ui::RecordsetModel* model = m_grid->model();
    const QString testo = m_txtRic->text();
    const QString cercato = nomePerConfronto(testo);
    const int qui = model->currentRow();
    const int righe = model->rowCount();
    const auto corrisponde = [&](int r) {
        return nomePerConfronto(model->value(r, colonnaNome()).toString())
            .startsWith(cercato, Qt::CaseInsensitive);
    };

    // The typed text is compared as it is, never turned into a criterion.
    int trovata = -1;
    // An empty text matches every row: it always goes back to the first.
    const bool ripetuta = !testo.isEmpty() && testo == m_ultimaRicerca && qui >= 0 && corrisponde(qui);
    // Example: rows ABETE, ACRI, ALBA and text "A" searched again while row 1 is current: the
    // search starts at row 2 and finds ALBA. Searched once more, it starts at row 3, finds
    // nothing, and the second loop wraps to row 0.
    const int inizio = ripetuta ? qui + 1 : 0;
    for (int r = inizio; r < righe && trovata < 0; ++r)
        if (corrisponde(r))
            trovata = r;
    for (int r = 0; r < inizio && trovata < 0; ++r)
        if (corrisponde(r))
            trovata = r;
    // The text is remembered even when nothing matched. A later identical search counts as a
    // repeat only if the current row matches it.
    m_ultimaRicerca = testo;

    if (trovata < 0) {
        // The wait cursor is lifted around the message box, then set again for the rest of the
        // guarded scope.
        m_services.ui->setWaitCursor(false);
        m_services.ui->msgBox(messaggioNessuno(), ui::Buttons::Ok, ui::Icon::Exclamation, titoloNessuno());
        m_services.ui->setWaitCursor(true);
    } else {
        model->setCurrentRow(trovata);
    }
    m_grid->follow();
}

} // namespace applicant
