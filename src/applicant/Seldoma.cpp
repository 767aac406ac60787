/*
 * Lets the user choose the current application and lists the chosen operator's applications in a
 * grid. The grid is bound to the shared rsQryDomande, which is filtered by the operator picked
 * from a combo filled from rsCorsiOper; a hidden province combo is filled from rsProvince.
 * Form_Load fills both combos with signals blocked and then sets their indices, and
 * m_registroInCaricamento keeps the operator change from filling the grid, so the province step
 * fills it once. Confirming stores NumDomaCorrente and saves the INI state. Cancelling leaves
 * freely only when an application is already current. Deleting removes the application's rows in
 * one transaction. A database failure goes through riprova, which ends the dialog with
 * RisultatoTermina when the user declines to retry.
 */
#include "applicant/Seldoma.h"
#include "platform/ui/ErroreComune.h"

#include "core/AppState.h"
#include "core/Controlli.h"
#include "core/General.h"
#include "core/Services.h"
#include "core/VbConv.h"
#include "data/Contesto.h"
#include "data/DE.h"
#include "data/Lookups.h"
#include "data/Schema.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Immagini.h"
#include "platform/ui/Ui.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace applicant {

namespace {

// The tables that keep rows under an application's number, besides Domande itself.
const char16_t* const TabelleDipendenti[] = {
    u"CorsiPropSpese",
    u"CorsiPropAziende",
    u"CorsiIter",
    u"CorsiStrum",
    u"CorsiPartnerEstero",
    u"PartnerIntermediario",
    u"SoggettiInteressati",
    u"CorsiProp",
    u"CorsiOperAtt",
    u"CorsiOperAziende",
    u"SchedePromotoriSostenitori",
    u"SchedePFA_ATECO",
    u"SchedePFA_Comuni",
    u"SchedePFA_SediAccreditate",
    u"SchedePFA",
    u"U_SchedeSedi",
};

// The grid shows this text, and cmdElimina compares the printed column with "Sì", so the two
// spellings must agree.
QString siNo(const db::Value& v) {
    return v.toBool() ? u"Sì"_s : u"No"_s;
}

// Column 0 (NumDoma) is what numeroRigaCorrente and the post-delete choice read; DomandaStampata
// is index 6, which ColonnaStampata names.
QList<ui::GridColumn> colonne() {
    return {
        {u"NumDoma"_s, u"n. domada"_s, 0, {}},          {u"NumProtocollo"_s, u"n. Protocollo"_s, 0, {}},
        {u"ProgrAttivita"_s, u"Prog. Piano"_s, 0, {}},  {u"Fase"_s, u"Fase"_s, 0, {}},
        {u"Sottofase"_s, u"Sportello"_s, 0, {}},        {u"Domanda"_s, u"progr. domanda"_s, 0, {}},
        {u"DomandaStampata"_s, u"stampata"_s, 0, siNo}, {u"DomandaTrasmessa"_s, u"trasmessa "_s, 0, siNo},
    };
}
constexpr int ColonnaStampata = 6;

// The disabled state gets a greyed copy of the picture, so a disabled button looks disabled.
QToolButton* pulsanteFigura(QWidget* parent, const QString& nome, const QString& immagine,
                            const QString& suggerimento) {
    auto* b = new QToolButton(parent);
    b->setObjectName(nome);
    QIcon icon;
    const QPixmap px = ui::Immagini::picture(immagine);
    icon.addPixmap(px, QIcon::Normal);
    icon.addPixmap(ui::Immagini::greyed(px), QIcon::Disabled);
    b->setIcon(icon);
    b->setIconSize(QSize(32, 32));
    b->setToolTip(suggerimento);
    b->setFixedSize(44, 44);
    return b;
}

} // namespace

// Dependent rows go first and Domande last. Commit is reached only when every delete succeeded.
// rowsDeleted counts only Domande rows, so 0 means that row was already gone.
db::Status EliminaDomanda(db::Connection& c, qint32 numDoma, qint64* rowsDeleted) {
    db::Transaction t(c);
    if (!t.status().ok())
        return t.status();
    for (const char16_t* nome : TabelleDipendenti) {
        const auto* tab = data::schema::findTable(nome);
        if (!tab || tab->columnIndex(u"NumDoma") < 0)
            continue;
        if (db::Status st = c.execute(u"DELETE FROM "_s + tab->name + u" WHERE NumDoma=?"_s, {numDoma});
            !st.ok())
            return st;
    }
    if (db::Status st = c.execute(u"DELETE FROM Domande WHERE NumDoma=?"_s, {numDoma}, rowsDeleted); !st.ok())
        return st;
    return t.commit();
}

// Form_Load runs after the connections, so the index changes it makes reach the handlers that fill
// the grid.
Seldoma::Seldoma(core::AppState& state, core::Services& services, CreaDomanda crea, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , m_s(services)
    , m_crea(std::move(crea)) {
    setObjectName(u"Seldoma"_s);
    setWindowTitle(u"Selezione Domanda"_s);
    ui::Immagini::applyBackground(this);
    auto* v = new QVBoxLayout(this);
    auto* l1 = new QLabel(u"Soggetto Attuatore della Domanda"_s, this);
    l1->setObjectName(u"Label1"_s);
    QFont f = l1->font();
    f.setBold(true);
    l1->setFont(f);
    v->addWidget(l1);
    m_cmbOpe = new QComboBox(this);
    m_cmbOpe->setObjectName(u"cmbOpe"_s);
    v->addWidget(m_cmbOpe);
    auto* l3 = new QLabel(u"Provincia"_s, this);
    l3->setObjectName(u"Label3"_s);
    l3->hide();
    m_cmbProv = new QComboBox(this);
    m_cmbProv->setObjectName(u"cmbProv"_s);
    m_cmbProv->hide();
    v->addWidget(l3);
    v->addWidget(m_cmbProv);

    m_grd = new ui::DataGrid(this);
    m_grd->setObjectName(u"grdDomande"_s);
    QTableView* vista = m_grd->view();
    vista->verticalHeader()->hide();
    vista->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    vista->horizontalHeader()->setStretchLastSection(true);
    m_grd->setMinimumHeight(220);
    v->addWidget(m_grd, 1);

    auto* pulsanti = new QHBoxLayout;
    auto* inserisci = new QPushButton(u"Inserisci Nuova Domanda"_s, this);
    inserisci->setObjectName(u"cmdInserisci"_s);
    inserisci->setToolTip(u"Inserisci Nuova Domanda"_s);
    // Insertion is offered only when a creation callback was given.
    inserisci->setEnabled(bool(m_crea));
    auto* elimina = new QPushButton(u"Elimina Domanda"_s, this);
    elimina->setObjectName(u"cmdElimina"_s);
    elimina->setToolTip(u"Elimina Domanda"_s);
    // Enter never creates or deletes an application by itself.
    inserisci->setAutoDefault(false);
    elimina->setAutoDefault(false);
    auto* conferma = pulsanteFigura(this, u"cmdConfer"_s, u"imgConferma"_s,
                                    u"Seleziona la Domanda evidenziata nella griglia"_s);
    auto* annulla = pulsanteFigura(this, u"cmdAnnul"_s, u"imgAnnulla"_s, u"Annulla"_s);
    pulsanti->addWidget(inserisci);
    pulsanti->addWidget(elimina);
    pulsanti->addStretch(1);
    pulsanti->addWidget(conferma);
    pulsanti->addWidget(annulla);
    v->addLayout(pulsanti);

    m_panelAttesa = new QFrame(this);
    m_panelAttesa->setObjectName(u"panel_Attesa"_s);
    m_panelAttesa->setFrameShape(QFrame::Panel);
    m_panelAttesa->setFrameShadow(QFrame::Raised);
    m_panelAttesa->setAutoFillBackground(true);
    auto* pl = new QVBoxLayout(m_panelAttesa);
    pl->addWidget(new QLabel(u"Operazione in corso. Attendere..."_s, m_panelAttesa), 0, Qt::AlignCenter);
    m_panelAttesa->setFixedSize(300, 60);
    m_panelAttesa->hide();
    // The waiting panel is registered with the UI services as a wait window; cmdElimina_Click
    // shows it during the delete.
    m_s.ui->addWaitWindow(m_panelAttesa);

    connect(inserisci, &QPushButton::clicked, this, &Seldoma::cmdInserisci_Click);
    connect(elimina, &QPushButton::clicked, this, &Seldoma::cmdElimina_Click);
    connect(conferma, &QToolButton::clicked, this, &Seldoma::cmdConfer_Click);
    connect(annulla, &QToolButton::clicked, this, &Seldoma::cmdAnnul_Click);
    connect(vista, &QTableView::doubleClicked, this, [this] { cmdConfer_Click(); });
    connect(m_cmbOpe, &QComboBox::currentIndexChanged, this, [this] { sceltaOperatore(); });
    connect(m_cmbProv, &QComboBox::currentIndexChanged, this, [this] { sceltaProvincia(); });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { core::MostraAiuto(*m_s.ui, m_state, 1000); });
    resize(760, 420);

    Form_Load();
}

// Returns true to retry. Otherwise the dialog is ended, and every caller returns at once.
bool Seldoma::riprova(const db::Status& st, const QString& titolo) {
    if (ui::chiediRiprova(*m_s.ui, st, titolo))
        return true;
    done(RisultatoTermina);
    return false;
}

// The grid is filled again right after; a failed read is shown there by the retry box.
void Seldoma::requeryDomande() {
    db::Recordset& rs = m_s.de->rsQryDomande();
    if (rs.isOpen() && !rs.requery().ok())
        rs.close();
}

void Seldoma::Form_Load() {
    // While this is set, sceltaOperatore does not fill the grid, because the province has not been
    // read yet.
    m_registroInCaricamento = true;
    m_panelAttesa->hide();

    db::Recordset& oper = m_s.de->rsCorsiOper();
    for (;;) {
        db::Status st;
        if (!oper.isOpen())
            st = oper.open();
        // The filter is cleared because the recordset is shared and may still carry one set
        // elsewhere.
        if (st.ok())
            st = oper.setFilter(QString());
        if (st.ok())
            st = oper.setSort(u"GrupOpe, Operatore"_s);
        if (st.ok())
            break;
        if (!riprova(st, ui::ProgramTitle))
            return;
    }
    QStringList voci;
    for (db::Status mv = oper.moveFirst(); mv.ok() && !oper.eof(); mv = oper.moveNext())
        voci << core::StringaDaCampo(oper.value(u"GrupOpe")) + u"  "_s +
                    core::StringaDaCampo(oper.value(u"Operatore")) + u"  "_s +
                    core::StringaDaCampo(oper.value(u"Denominazione"));
    oper.close();
    {
        const QSignalBlocker b(m_cmbOpe);
        m_cmbOpe->clear();
        m_cmbOpe->addItems(voci);
        // The index is left at -1 while blocked, so the later setCurrentIndex is a real change and
        // emits the signal.
        m_cmbOpe->setCurrentIndex(-1);
    }
    int indice = 0;
    if (core::Val(m_state.OperatoreCorrente) != 0 && !m_state.GrupOpeCorrente.isEmpty()) {
        const QString voce = m_state.GrupOpeCorrente.trimmed() + u"  "_s +
                             m_state.OperatoreCorrente.trimmed() + u"  "_s + m_state.DenominazioneOPCorrente;
        // When the name changed in the registry, the entry of the same operator still counts.
        indice = voci.indexOf(voce);
        if (indice < 0) {
            // The fallback compares only group and number, so a renamed operator is still found.
            const QString prefisso = m_state.GrupOpeCorrente.trimmed() + u"  "_s +
                                     QString::number(qint64(core::Val(m_state.OperatoreCorrente))) + u"  "_s;
            for (int i = 0; i < voci.size() && indice < 0; ++i)
                if (voci[i].startsWith(prefisso))
                    indice = i;
        }
        // An operator not in the list falls back to the first entry.
        if (indice < 0)
            indice = 0;
    }
    // With no operators nothing is chosen; the filter stays empty and the grid shows no rows.
    if (!voci.isEmpty())
        m_cmbOpe->setCurrentIndex(indice);

    db::Recordset& prov = m_s.de->rsProvince();
    for (;;) {
        db::Status st;
        if (!prov.isOpen())
            st = prov.open();
        if (st.ok())
            st = prov.setFilter(u"REGIONE=00"_s);
        if (st.ok())
            st = prov.setSort(u"SIGPROV, DESPROV"_s);
        if (st.ok())
            break;
        if (!riprova(st, ui::ProgramTitle))
            return;
    }
    auto voceProvincia = [&prov] {
        return core::StringaDaCampo(prov.value(u"Prov")) + u" - "_s +
               core::StringaDaCampo(prov.value(u"SigProv")) + u" - "_s +
               core::StringaDaCampo(prov.value(u"DesProv"));
    };
    QStringList province;
    for (db::Status mv = prov.moveFirst(); mv.ok() && !prov.eof(); mv = prov.moveNext())
        province << voceProvincia();
    {
        const QSignalBlocker b(m_cmbProv);
        m_cmbProv->clear();
        m_cmbProv->addItems(province);
        m_cmbProv->setCurrentIndex(-1);
    }
    int indiceProv = 0;
    if (!m_state.ProvCorrente.isEmpty()) {
        // The shared recordset is narrowed to the current province so its entry text can be
        // rebuilt and found in the list; a failure or no match gives -1.
        const db::Status st = prov.setFilter(db::Filter::eq(u"Prov"_s, m_state.ProvCorrente));
        indiceProv = !st.ok() || prov.eof() ? -1 : province.indexOf(voceProvincia());
    }
    // Moving from -1 emits the change and sceltaProvincia fills the grid; otherwise it is called
    // directly, so the grid is filled either way.
    if (indiceProv >= 0 && !province.isEmpty())
        m_cmbProv->setCurrentIndex(indiceProv);
    else
        sceltaProvincia();
    // The list is filled: a failure here only leaves the shared recordset showing no rows.
    (void)prov.setFilter(QString());
    m_registroInCaricamento = false;
}

void Seldoma::leggiProvincia() {
    const QString voce = m_cmbProv->currentText();
    // An entry "P - SIG - Name" gives the code before the first '-', trimmed; without a dash the
    // whole text is used.
    const int trattino = voce.indexOf(u'-');
    m_provScelta = (trattino < 0 ? voce : voce.left(trattino)).trimmed();
    m_desProvScelta.clear();
    if (!m_provScelta.isEmpty())
        m_desProvScelta = data::RecuperaDesProv(*m_s.ui, m_s.de->CorsiDB(), m_provScelta);
}

void Seldoma::sceltaOperatore() {
    const QString voce = m_cmbOpe->currentText();
    // With an entry "A  123  Ente", the group is "A", the number 123 and the name "Ente".
    m_grupOpeScelto = voce.left(1);
    m_operatoreScelto = core::CLng(core::Val(core::ElementoLista(voce, u"  "_s, 1)));
    m_denominazioneOpScelta = core::ElementoLista(voce, u"  "_s, 2);
    m_filtroOperatoreScelto = data::FiltroOperatore(m_grupOpeScelto, m_operatoreScelto);
    leggiProvincia();
    // During Form_Load the grid waits for the province step.
    if (!m_registroInCaricamento)
        AggiornaGrigliaDomande();
}

void Seldoma::sceltaProvincia() {
    leggiProvincia();
    AggiornaGrigliaDomande();
}

void Seldoma::AggiornaGrigliaDomande() {
    db::Recordset& rs = m_s.de->rsQryDomande();
    rs.setUpdateCriteria(db::Recordset::UpdateCriteria::KeyOnly);
    for (;;) {
        db::Status st;
        if (!rs.isOpen())
            st = rs.open();
        if (st.ok())
            st = rs.setFilter(m_filtroOperatoreScelto.isEmpty() ? u"NumDoma = 0 AND NumDoma <> 0"_s
                                                                : m_filtroOperatoreScelto);
        if (st.ok())
            st = rs.setSort(u"DESPROV, Domanda"_s);
        if (st.ok())
            break;
        if (!riprova(st, ui::ProgramTitle))
            return;
    }
    // The grid is bound on first use and only refreshed afterwards.
    if (m_grd->model()->recordset() != &rs)
        m_grd->bind(&rs, colonne());
    else
        m_grd->refresh();
    // The list opens on the current application when it belongs to the chosen operator; otherwise
    // nothing is chosen (the recordset stands past its last row). The recordset holds no pending
    // edit here, so the moves cannot fail.
    (void)rs.moveFirst();
    if (!rs.eof())
        (void)rs.find(db::Filter::eq(u"NumDoma"_s, m_state.NumDomaCorrente));
    m_grd->follow();
}

int Seldoma::righe() const {
    return m_grd->model()->rowCount();
}

// Empty when the grid has no selected row; otherwise the NumDoma column of that row.
QString Seldoma::numeroRigaCorrente() const {
    return m_grd->row() < 0 ? QString() : m_grd->columnText(0);
}

void Seldoma::cmdConfer_Click() {
    db::Recordset& rs = m_s.de->rsQryDomande();
    // An empty list and a list without a selection get different messages.
    if (righe() == 0) {
        m_s.ui->msgBox(u"E' necessario inserire una domanda"_s, ui::Buttons::Ok, ui::Icon::Critical,
                       u"Selezione Domanda"_s);
        return;
    }
    const QString numero = numeroRigaCorrente();
    if (numero.isEmpty()) {
        m_s.ui->msgBox(u"E' necessario selezionare una domanda"_s, ui::Buttons::Ok, ui::Icon::Critical,
                       u"Selezione Domanda"_s);
        return;
    }
    m_state.NumDomaCorrente = core::CLng(core::Val(numero));
    // The shared recordset is closed before the dialog is accepted.
    rs.close();
    // SalvaVarINI shows its own failure.
    (void)data::SalvaVarINI(m_state, m_s);
    accept();
}

void Seldoma::cmdAnnul_Click() {
    // With an application already current, cancelling leaves at once. Otherwise Yes keeps the
    // dialog open and No leaves.
    if (m_state.NumDomaCorrente != 0) {
        m_s.de->rsQryDomande().close();
        // m_uscita lets any later reject() through without asking again.
        m_uscita = true;
        QDialog::reject();
        return;
    }
    const auto r =
        m_s.ui->msgBox(u"E' necessario selezionare una domanda. Premere SI' per selezionarla ora oppure NO "
                       u"per terminare l'applicativo"_s,
                       ui::Buttons::YesNo, ui::Icon::Exclamation, u"Selezione Domanda"_s);
    if (r == ui::Answer::No) {
        m_s.de->rsQryDomande().close();
        m_uscita = true;
        QDialog::reject();
    }
}

void Seldoma::reject() {
    // The close box and the Esc key leave like the Annulla button.
    if (m_uscita)
        QDialog::reject();
    else
        cmdAnnul_Click();
}

void Seldoma::cmdElimina_Click() {
    // Whatever the outcome, the user goes on from the list, on the selected row.
    const auto allaLista = qScopeGuard([this] { m_grd->setFocus(Qt::OtherFocusReason); });
    if (righe() == 0) {
        m_s.ui->msgBox(u"Nessuna riga da eliminare."_s, ui::Buttons::Ok, ui::Icon::Information,
                       u"Elimina Domanda"_s);
        return;
    }
    const QString numero = numeroRigaCorrente();
    if (numero.isEmpty()) {
        m_s.ui->msgBox(u"Selezionare una domanda da eliminare."_s, ui::Buttons::Ok, ui::Icon::Information,
                       u"Elimina Domanda"_s);
        return;
    }
    // Confirmation comes before the printed check, so a printed application is refused only after
    // the user has agreed.
    if (m_s.ui->msgBox(u"Confermi la cancellazione della domanda n. "_s + numero + u" ?"_s,
                       ui::Buttons::OkCancel, ui::Icon::Information) != ui::Answer::Ok)
        return;
    if (m_grd->columnText(ColonnaStampata) == u"Sì") {
        m_s.ui->msgBox(u"Domanda già stampata in definitivo. Non è possibile cancellarla"_s, ui::Buttons::Ok,
                       ui::Icon::Critical, u"Elimina Domanda"_s);
        return;
    }
    const qint32 num = core::CLng(core::Val(numero));
    const bool eraCorrente = num == m_state.NumDomaCorrente;
    if (eraCorrente &&
        m_s.ui->msgBox(u"Si sta cercando di cancellare la domanda attualmente selezionata.\n"
                       u"Se si procede verrà selezionata automaticamente un'altra domanda per lo stesso "
                       u"operatore.\nContinuare?"_s,
                       ui::Buttons::OkCancel, ui::Icon::Exclamation, u"Elimina Proposta"_s) != ui::Answer::Ok)
        return;

    ui::WaitCursor attesa(*m_s.ui);
    // The panel is centred on the dialog; processEvents paints it before the delete blocks.
    m_panelAttesa->move((width() - m_panelAttesa->width()) / 2, (height() - m_panelAttesa->height()) / 2);
    m_panelAttesa->raise();
    m_panelAttesa->show();
    m_s.ui->processEvents();

    qint64 cancellate = 0;
    for (;;) {
        const db::Status st = EliminaDomanda(m_s.de->CorsiDB(), num, &cancellate);
        if (st.ok())
            break;
        if (!riprova(st, u"cmdElimina_Click"_s)) {
            m_panelAttesa->hide();
            return;
        }
    }
    // 0 means the Domande row was already gone; the dependent deletes were still committed.
    if (cancellate == 0)
        m_s.ui->msgBox(
            u"Il record che si è deciso di eliminare è già stato cancellato da un'altra postazione. "_s,
            ui::Buttons::Ok, ui::Icon::Exclamation, u"Accesso concorrente"_s);

    // The requery fetches the rows again before the grid is refreshed, so the deleted application
    // disappears.
    requeryDomande();
    AggiornaGrigliaDomande();
    if (eraCorrente) {
        // Another application of the same operator becomes current, and the context follows it.
        m_state.NumDomaCorrente = righe() > 0 ? core::CLng(core::Val(m_grd->model()->text(0, 0))) : 0;
        // SalvaVarINI shows its own failure.
        (void)data::SalvaVarINI(m_state, m_s);
        // The second refresh puts the grid on the new current application.
        AggiornaGrigliaDomande();
    }
    m_panelAttesa->hide();
    m_s.ui->processEvents();
}

void Seldoma::cmdInserisci_Click() {
    if (!m_crea)
        return;
    // The user goes on from the list, on the new application (or the one selected before).
    const auto allaLista = qScopeGuard([this] { m_grd->setFocus(Qt::OtherFocusReason); });
    // The list is read again only when the callback reports a new application.
    if (m_crea(m_state, m_s, this)) {
        requeryDomande();
        AggiornaGrigliaDomande();
    }
}

} // namespace applicant
