/*
 * Shows a modal list of the course editions of the current application and site, with the edition
 * the shared context names preselected. The constructor reads the list once through EleCorsi and
 * keeps each row's course code beside its text. Confirming, by button or by double click, goes
 * through cmdSele2_Click, which records the selected row's code before accepting.
 */
#include "courses/ElencoCorsi.h"

#include "courses/Edizione.h"

#include "core/AppState.h"
#include "core/Controlli.h"
#include "core/Services.h"
#include "data/DE.h"

#include "platform/ui/ErroreComune.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/Immagini.h"
#include "platform/ui/PictureButton.h"

#include <QListWidget>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace courses {

ElencoCorsi::ElencoCorsi(core::AppState& state, core::Services& services, QWidget* parent)
    : QDialog(parent) {
    setObjectName(u"EleCorsi"_s);
    setWindowTitle(u"Elenco Corsi inseriti"_s);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The property and the F1 shortcut both use ContestoAiuto, so the help shown is the same
    // whichever way it is asked for.
    setProperty("helpContext", ContestoAiuto);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this,
            [&state, &services] { core::MostraAiuto(*services.ui, state, ContestoAiuto); });
    const ui::FormBuilder f(*services.ui);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(f.label(this, u"Selezionare il corso che si vuole gestire"_s));
    m_lstAllCorsi = new QListWidget(this);
    m_lstAllCorsi->setObjectName(u"lstAllCorsi"_s);
    m_lstAllCorsi->setMinimumWidth(480);
    layout->addWidget(m_lstAllCorsi);
    const auto [cmdSele2, cmdEsci2] = f.confermaAnnulla(this, layout, u"cmdSele2"_s, u"cmdEsci2"_s);
    connect(cmdSele2, &QToolButton::clicked, this, [this] { cmdSele2_Click(); });
    connect(cmdEsci2, &QToolButton::clicked, this, [this] { reject(); });
    connect(m_lstAllCorsi, &QListWidget::itemDoubleClicked, this, [this] { cmdSele2_Click(); });
    ui::Immagini::applyBackground(this);

    services.ui->setWaitCursor(false);
    std::vector<VoceCorso> voci;
    // riprovaFinche repeats the read while the user chooses to retry; voci keeps whatever the last
    // attempt filled, possibly nothing.
    const db::Status st = ui::riprovaFinche(*services.ui, {}, [&] {
        return EleCorsi(services.de->CorsiDB(), state.NumDomaCorrente, qint32(state.SedeCorrente.toInt()),
                        voci);
    });
    (void)st; // given up: an empty list, "Annulla" leaves the sheet as it is
    // Defaults to row 0, so when the current course is not listed the first row is selected; with
    // the current course third in voci, count()-1 gives row 2.
    int daScegliere = 0;
    for (const VoceCorso& v : voci) {
        auto* it = new QListWidgetItem(v.testo(), m_lstAllCorsi);
        // The course code is stored under Qt::UserRole, and cmdSele2_Click reads it back from
        // there.
        it->setData(Qt::UserRole, v.corso);
        if (v.corso == state.CorsoCorrente)
            daScegliere = m_lstAllCorsi->count() - 1;
    }
    // An empty list is left with no current row, since setCurrentRow(0) would name a row that does
    // not exist.
    if (m_lstAllCorsi->count() > 0)
        m_lstAllCorsi->setCurrentRow(daScegliere);
}

void ElencoCorsi::cmdSele2_Click() {
    // With no current item m_scelto stays empty, yet the dialog is still accepted, so a caller
    // must check scelto() rather than the dialog's result.
    if (QListWidgetItem* it = m_lstAllCorsi->currentItem())
        m_scelto = it->data(Qt::UserRole).toString();
    accept();
}

} // namespace courses
