/*
 * Lists the current operator's sites from CorsiCompo, one fixed-width line each built by
 * RigaEleSedi, and preselects the site whose Componente equals componenteScelto. Confirming reads
 * the site number back from the start of the selected line into m_scelto; cancelling, or
 * confirming with nothing selected, leaves it empty. The list is loaded once, in the constructor.
 */
#include "applicant/FrmEleSedi.h"

#include "applicant/Sedi.h"
#include "core/AppState.h"
#include "core/Controlli.h"
#include "core/Services.h"
#include "data/DE.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ErroreComune.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/Immagini.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/Ui.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace applicant {

FrmEleSedi::FrmEleSedi(core::AppState& state, core::Services& services, int componenteScelto, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , m_services(services) {
    setObjectName(u"FrmEleSedi"_s);
    setWindowTitle(u"Elenco Sedi Interessate"_s);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setProperty("helpContext", ContestoAiuto);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this,
            [this] { core::MostraAiuto(*m_services.ui, m_state, ContestoAiuto); });
    const ui::FormBuilder f(*m_services.ui);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(f.label(this, u"Selezionare la sede interessata"_s));
    m_lstSedi = new QListWidget(this);
    m_lstSedi->setObjectName(u"lstSedi"_s);
    // A fixed-pitch font keeps the columns of RigaEleSedi's lines aligned.
    m_lstSedi->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_lstSedi->setMinimumWidth(560);
    layout->addWidget(m_lstSedi);
    const auto [cmdSele2, cmdEsci2] = f.confermaAnnulla(this, layout, u"cmdSele2"_s, u"cmdEsci2"_s);
    connect(cmdSele2, &QToolButton::clicked, this, [this] { cmdSele2_Click(); });
    connect(cmdEsci2, &QToolButton::clicked, this, [this] { cmdEsci2_Click(); });
    connect(m_lstSedi, &QListWidget::itemDoubleClicked, this, [this] { cmdSele2_Click(); });
    ui::Immagini::applyBackground(this);

    m_services.ui->setWaitCursor(false);
    db::Recordset r(&m_services.de->CorsiDB());
    int daScegliere = -1;
    const db::Status st = ui::riprovaFinche(*m_services.ui, u"FrmEleSedi_Load"_s, [&] {
        // Each retry clears the list and the preselection first, so a retried load adds no
        // duplicate lines.
        m_lstSedi->clear();
        daScegliere = -1;
        db::Status s = r.open(u"SELECT Componente, Denominazione, TipoCompo, Indirizzo FROM CorsiCompo "
                              u"WHERE GrupOpe=? AND Operatore=? ORDER BY GrupOpe, Operatore, Componente"_s,
                              {m_state.GrupOpeCorrente, m_state.OperatoreCorrente.trimmed().toLongLong()});
        for (; s.ok() && !r.eof(); s = r.moveNext()) {
            m_lstSedi->addItem(RigaEleSedi(r.value(u"Componente"), r.value(u"Denominazione"),
                                           r.value(u"TipoCompo"), r.value(u"Indirizzo")));
            // When the same Componente appears more than once, the last matching line is
            // preselected; when none matches, no row is current.
            if (r.value(u"Componente").toInt() == componenteScelto)
                daScegliere = m_lstSedi->count() - 1;
        }
        return s;
    });
    (void)st; // given up: the list stays as far as it was read
    if (daScegliere >= 0)
        m_lstSedi->setCurrentRow(daScegliere);
}

void FrmEleSedi::cmdSele2_Click() {
    // Nothing selected hands nothing back: the sheet keeps its site.
    if (QListWidgetItem* it = m_lstSedi->currentItem())
        m_scelto = int(it->text().left(6).trimmed().toInt());
    accept();
}

void FrmEleSedi::cmdEsci2_Click() {
    reject();
}

} // namespace applicant
