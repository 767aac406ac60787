/*
 * Shows the temporary grouping's bodies for the application in m_state.NumDomaCorrente in a grid
 * bound to the shared rsQryATSAtt recordset, and lets the user add, delete, re-seat and un-seat
 * members. Each command writes through a helper on CorsiDB and reports a failure through esito. It
 * then calls ricarica, which requeries and re-filters the recordset and moves the grid back onto
 * the row just written. Seat choices go through SelComp, which reads its input from and writes its
 * answer to the Selezione fields of the shared AppState. A locked application disables the
 * commands, and every write handler also returns early on it.
 */
#include "applicant/frmComposizioneATS.h"

#include "applicant/ElencoRegistro.h"
#include "applicant/Griglie.h"
#include "applicant/SelComp.h"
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

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace applicant {

namespace {

// Help context passed to core::MostraAiuto by both the Aiuto button and the F1 shortcut.
constexpr int ContestoAiutoATS = 2500;

} // namespace

frmComposizioneATS::frmComposizioneATS(core::AppState& state, core::Services& services, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , m_services(services) {
    setObjectName(u"frmComposizioneATS"_s);
    setWindowTitle(u"Sezione 1.1.5 - Composizione R.T."_s);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    const ui::FormBuilder f(*m_services.ui);
    auto* layout = new QVBoxLayout(this);

    auto* pres = new QGroupBox(u" Domanda selezionata"_s, this);
    pres->setObjectName(u"frmOperPres"_s);
    auto* gp = new QGridLayout(pres);
    gp->addWidget(f.label(pres, {}, u"lblGrOpePres"_s), 0, 0);
    gp->addWidget(f.label(pres, {}, u"lblOpePres"_s), 0, 1);
    gp->addWidget(f.label(pres, {}, u"lblDenOpePres"_s), 0, 2);
    gp->addWidget(f.label(pres, u"Domanda"_s), 1, 0);
    gp->addWidget(f.label(pres, {}, u"lblProposta"_s), 1, 1);
    gp->setColumnStretch(2, 1);
    layout->addWidget(pres);

    auto* enti = new QGroupBox(u"Enti/consorzi appartenenti al Raggruppamento Temporaneo"_s, this);
    enti->setObjectName(u"Frame1"_s);
    auto* le = new QVBoxLayout(enti);
    m_grdATSAtt = f.grid(enti, u"grdATSAtt"_s);
    m_grdATSAtt->setMinimumSize(pixel(9000), 240);
    le->addWidget(m_grdATSAtt, 1);
    auto* comandi = new QHBoxLayout;
    // Makes a command button inside the grid's frame and appends it to the command row; the tool
    // tip stays empty when none is given.
    const auto comando = [&](const QString& nome, const QString& testo, const QString& suggerimento = {}) {
        auto* b = new QPushButton(testo, enti);
        b->setAutoDefault(false); // Enter never runs a command
        b->setObjectName(nome);
        b->setToolTip(suggerimento);
        comandi->addWidget(b);
        return b;
    };
    m_cmdAggiungiEnte = comando(u"cmdAggiungiEnte"_s, u"Aggiungi Ente/cons."_s);
    m_cmdCancellaEnte = comando(u"cmdCancellaEnte"_s, u"Elimina Ente/cons."_s);
    m_cmdSedeAccreditata =
        comando(u"cmdSedeAccreditata"_s, u"Sede Accreditata"_s, u"Specificare una sede accreditata"_s);
    m_cmdRimuoviSede =
        comando(u"cmdRimuoviSede"_s, u"Rimuovi Sede"_s, u"rimuovere la sede accreditata specificata"_s);
    comandi->addStretch();
    le->addLayout(comandi);
    layout->addWidget(enti, 1);
    QLabel* avvertenza = f.label(
        this, u"(Per gli Enti che erogano formazione deve essere indicata la componente accreditata)"_s,
        u"lblAvvertenza"_s);
    layout->addWidget(avvertenza);

    auto* piede = new QHBoxLayout;
    piede->addStretch();
    ui::PictureButton* aiuto = f.pictureButton(this, u"cmdAiuto"_s, u"Aiuto"_s, u"imgHelp"_s);
    aiuto->setToolTip(u"Aiuto"_s);
    ui::PictureButton* esci = f.pictureButton(this, u"cmdEsci"_s, u"Esci"_s, u"imgExit"_s);
    esci->setToolTip(u"Esci dalla Scheda piano formativo di area"_s);
    piede->addWidget(aiuto);
    piede->addWidget(esci);
    layout->addLayout(piede);
    ui::Immagini::applyBackground(this);

    connect(m_cmdAggiungiEnte, &QPushButton::clicked, this, [this] { cmdAggiungiEnte_Click(); });
    connect(m_cmdCancellaEnte, &QPushButton::clicked, this, [this] { cmdCancellaEnte_Click(); });
    connect(m_cmdSedeAccreditata, &QPushButton::clicked, this, [this] { cmdSedeAccreditata_Click(); });
    connect(m_cmdRimuoviSede, &QPushButton::clicked, this, [this] { cmdRimuoviSede_Click(); });
    connect(aiuto, &QToolButton::clicked, this, [this] { cmdAiuto_Click(); });
    connect(esci, &QToolButton::clicked, this, [this] { cmdEsci_Click(); });
    // F1 anywhere in the dialog does what the Aiuto button does.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { cmdAiuto_Click(); });

    // Load.
    findChild<QLabel*>(u"lblGrOpePres"_s)->setText(m_state.GrupOpeCorrente);
    findChild<QLabel*>(u"lblOpePres"_s)->setText(m_state.OperatoreCorrente.trimmed());
    findChild<QLabel*>(u"lblDenOpePres"_s)->setText(m_state.DenominazioneOPCorrente);
    findChild<QLabel*>(u"lblProposta"_s)->setText(QString::number(m_state.NumDomaCorrente));
    // The grid is loaded before the lock check, so a locked application still shows its bodies and
    // only the commands are disabled.
    CaricaGrigliaATS();
    m_bloccata = m_state.DomandaBloccata;
    if (m_bloccata) {
        core::AvvisoDomandaBloccata(*m_services.ui, u"Sezione 2 - Piano Formativo di Area"_s);
        // Disabling covers clicks; the handlers check m_bloccata again because they are public and
        // can be called directly.
        for (QPushButton* b : {m_cmdAggiungiEnte, m_cmdCancellaEnte, m_cmdSedeAccreditata, m_cmdRimuoviSede})
            b->setEnabled(false);
    }
}

// The grid is unbound before the shared recordset closes, so it never reads from a closed
// recordset.
frmComposizioneATS::~frmComposizioneATS() {
    m_grdATSAtt->bind(nullptr);
    m_services.de->rsQryATSAtt().close();
}

void frmComposizioneATS::CaricaGrigliaATS() {
    db::Recordset& rs = m_services.de->rsQryATSAtt();
    // Unbinding first keeps the grid from following the recordset while its filter and sort
    // change.
    m_grdATSAtt->bind(nullptr);
    // Only the current application's rows are shown; the descending Capofila sort puts lead-body
    // rows ahead of members, which rigaMembro's row-0 check relies on.
    db::Status st = rs.setFilter(db::Filter::eq(u"NumDoma"_s, m_state.NumDomaCorrente));
    if (st.ok())
        st = rs.setSort(u"Capofila desc, GrupOpe, Operatore, Componente"_s);
    // An already open recordset is not reopened here; ricarica requeries it before calling this.
    if (st.ok() && !rs.isOpen())
        st = rs.open();
    // On an error the message is shown and the grid is still bound.
    if (!st.ok())
        m_services.ui->msgBox(ui::testoErrore(st), ui::Buttons::Ok, ui::Icon::Critical);
    // Column order matters: ricarica matches rows by column 1 (GrupOpe), 2 (Operatore) and 5
    // (Componente).
    m_grdATSAtt->bind(&rs, {colonna(u"NumDoma"_s, u"NumDoma"_s, pixel(915)),
                            colonna(u"GrupOpe"_s, u"Gruppo operatore"_s, pixel(705)),
                            colonna(u"Operatore"_s, u"Codice operatore"_s, pixel(645)),
                            colonna(u"Denominazione"_s, u"Denominazione operatore"_s, pixel(4170)),
                            colonna(u"Capofila"_s, u"Capofila"_s, pixel(765), testoSiNo, Qt::AlignCenter),
                            colonna(u"Componente"_s, u"Comp.Interessata"_s, pixel(1500))});
    adattaIntestazioni(m_grdATSAtt);
}

void frmComposizioneATS::ricarica(const std::optional<RigaATS>& daScegliere) {
    db::Recordset& rs = m_services.de->rsQryATSAtt();
    // Requery picks up the write just made; a closed recordset is opened instead.
    const db::Status st = rs.isOpen() ? rs.requery() : rs.open();
    if (!st.ok())
        m_services.ui->msgBox(ui::testoErrore(st), ui::Buttons::Ok, ui::Icon::Critical);
    CaricaGrigliaATS();
    if (!daScegliere)
        return;
    // The row just written stays the chosen one.
    ui::RecordsetModel* m = m_grdATSAtt->model();
    // Linear scan; the first row whose group, operator number and seat all equal the written row
    // becomes current. Example: after adding group A, operator 12, seat S, the row A, 12, S is
    // chosen and a row A, 12 with another seat is passed over. With no match the grid keeps
    // whatever row the rebind left current.
    for (int r = 0; r < m->rowCount(); ++r) {
        if (m->text(r, 1) == daScegliere->grupOpe && m->value(r, 2).toInt() == daScegliere->operatore &&
            m->value(r, 5) == daScegliere->componente) {
            m->setCurrentRow(r);
            m_grdATSAtt->follow();
            return;
        }
    }
}

// Single place that reports a failed write: the wait cursor is cleared before the message box, and
// callers use the bool to decide which row ricarica should look for.
bool frmComposizioneATS::esito(const db::Status& st) {
    if (st.ok())
        return true;
    m_services.ui->setWaitCursor(false);
    m_services.ui->msgBox(ui::testoErrore(st) + u"\r\n\r\nLa modifica non è stata salvata."_s,
                          ui::Buttons::Ok, ui::Icon::Critical);
    return false;
}

std::optional<RigaATS> frmComposizioneATS::rigaCorrente() const {
    const db::Recordset& rs = m_services.de->rsQryATSAtt();
    // Reads the recordset's own current record, not the grid's model, so it relies on the grid
    // keeping the recordset cursor on its current row; no grid row, a closed recordset or a cursor
    // at BOF/EOF gives nullopt.
    if (m_grdATSAtt->row() < 0 || !rs.isOpen() || rs.bof() || rs.eof())
        return std::nullopt;
    RigaATS r;
    r.grupOpe = rs.value(u"GrupOpe").toString();
    r.operatore = qint32(rs.value(u"Operatore").toInt());
    r.capofila = rs.value(u"Capofila").toBool();
    // The seat is kept as a raw value, so a null seat stays null and later compares equal to
    // db::Value().
    r.componente = rs.value(u"Componente");
    return r;
}

std::optional<RigaATS> frmComposizioneATS::rigaMembro() {
    std::optional<RigaATS> r = rigaCorrente();
    // Row 0 is refused as well as no row: with the Capofila-first sort it holds the lead body when
    // there is one, and the seat commands do not act on it.
    if (!r || m_grdATSAtt->row() == 0) {
        m_services.ui->msgBox(u"selezionare una componente."_s);
        return std::nullopt;
    }
    return r;
}

std::optional<QString> frmComposizioneATS::scegliSede(const QString& grupOpe, const QString& operatore) {
    // SelComp takes its input from these AppState fields; ComponenteSelezione is cleared first so
    // an empty value afterwards can only mean no seat was chosen.
    m_state.ChiamanteSelezione = u"frmComposizioneATS"_s;
    m_state.GrupOpeSelezione = grupOpe;
    m_state.OperatoreSelezione = operatore;
    m_state.ComponenteSelezione.clear();
    {
        // The picker lives in its own scope, so it is destroyed before its answer is read from
        // m_state.
        SelComp picker(m_state, m_services, {}, this);
        m_services.ui->showModal(&picker);
    }
    if (m_state.ComponenteSelezione.isEmpty())
        return std::nullopt;
    return m_state.ComponenteSelezione;
}

void frmComposizioneATS::cmdAggiungiEnte_Click() {
    // The same locked-application guard opens every write command.
    if (m_bloccata)
        return;
    m_state.ChiamanteSelezione = u"frmComposizioneATS"_s;
    QString grupOpe;
    QString operatore;
    {
        // The picked group and operator are copied out before the picker goes out of scope; the
        // operator is trimmed so it compares with the trimmed current operator below.
        frmElencoAziende picker(m_state, m_services, this);
        m_services.ui->showModal(&picker);
        grupOpe = picker.GrupOpeAziendaScelta;
        operatore = picker.OperatoreAziendaScelta.trimmed();
    }
    // An empty group means the registry was closed without a choice.
    if (grupOpe.isEmpty())
        return;
    // The application's own operator is the lead body and cannot also be a member.
    if (grupOpe == m_state.GrupOpeCorrente && operatore == m_state.OperatoreCorrente.trimmed()) {
        m_services.ui->msgBox(u"Non è possibile inserire la Capofila tra le Componenti ATS."_s);
        return;
    }
    // A member is never written without a seat; cancelling the picker cancels the insert.
    const std::optional<QString> sede = scegliSede(grupOpe, operatore);
    if (!sede) {
        m_services.ui->msgBox(u"E' necessario indicare la sede accreditata.\r\n\r\nInserimento annullato."_s,
                              ui::Buttons::Ok, ui::Icon::Critical);
        return;
    }
    // The operator code goes through toLongLong and is narrowed to qint32, so text that is not a
    // number becomes 0; a new row is never the lead (capofila false).
    const RigaATS nuova{grupOpe, qint32(operatore.toLongLong()), false, ValoreSede(*sede)};
    const bool scritta = esito(AggiungiComponenteATS(m_services.de->CorsiDB(), m_state.NumDomaCorrente,
                                                     nuova.grupOpe, nuova.operatore, nuova.componente));
    // The new row is searched for only when the insert went through; otherwise the grid is just
    // reloaded.
    ricarica(scritta ? std::optional<RigaATS>(nuova) : std::nullopt);
}

void frmComposizioneATS::cmdCancellaEnte_Click() {
    if (m_bloccata)
        return;
    // Confirmation comes before the row check, so the question is asked even when no row is
    // current.
    if (m_services.ui->msgBox(u"Confermi la rimozione della componente?"_s, ui::Buttons::YesNo,
                              ui::Icon::None, u"Cancellazione"_s) != ui::Answer::Yes)
        return;
    // Uses rigaCorrente rather than rigaMembro, so the row-0 check of the seat commands does not
    // apply here.
    const std::optional<RigaATS> r = rigaCorrente();
    if (!r)
        return;
    // Reloads whether or not the delete went through; no row is looked for afterwards.
    esito(EliminaComponenteATS(m_services.de->CorsiDB(), m_state.NumDomaCorrente, *r));
    ricarica();
}

void frmComposizioneATS::cmdSedeAccreditata_Click() {
    if (m_bloccata)
        return;
    const std::optional<RigaATS> r = rigaMembro();
    if (!r)
        return;
    const std::optional<QString> sede = scegliSede(r->grupOpe, QString::number(r->operatore));
    if (!sede)
        return;
    // dopo carries the seat actually stored, the new one only when the write succeeded and the old
    // one otherwise, so ricarica finds the row either way.
    RigaATS dopo = *r;
    if (esito(
            ImpostaSedeAccreditata(m_services.de->CorsiDB(), m_state.NumDomaCorrente, *r, ValoreSede(*sede))))
        dopo.componente = ValoreSede(*sede);
    ricarica(dopo);
}

void frmComposizioneATS::cmdRimuoviSede_Click() {
    if (m_bloccata)
        return;
    const std::optional<RigaATS> r = rigaMembro();
    if (!r)
        return;
    // A null value and an empty string both count as no seat.
    if (r->componente.isNull() || r->componente.toString().isEmpty()) {
        m_services.ui->msgBox(u"Per la Componente ATS non è stata specificata la sede accreditata."_s);
        return;
    }
    if (m_services.ui->msgBox(u"Confermando l'operazione la sede specificata verrà rimossa. Procedere?"_s,
                              ui::Buttons::YesNo, ui::Icon::None,
                              u"Cancellazione sede accreditata."_s) != ui::Answer::Yes)
        return;
    m_state.GrupOpeSelezione = r->grupOpe;
    m_state.OperatoreSelezione = QString::number(r->operatore);
    m_state.ComponenteSelezione.clear();
    RigaATS dopo = *r;
    // An empty db::Value writes a null seat; on success dopo's seat is nulled too so the
    // reselection matches the updated row.
    if (esito(ImpostaSedeAccreditata(m_services.de->CorsiDB(), m_state.NumDomaCorrente, *r, db::Value())))
        dopo.componente = db::Value();
    ricarica(dopo);
}

void frmComposizioneATS::cmdAiuto_Click() {
    core::MostraAiuto(*m_services.ui, m_state, ContestoAiutoATS);
}

void frmComposizioneATS::cmdEsci_Click() {
    // Closing through Esci reports Accepted.
    accept();
}

} // namespace applicant
