/*
 * Edits the area plan of the current application: a name, one of three areas, that area's list or
 * description, the accredited sites in a grid, and the plan's totals. The constructor builds the
 * widgets, then the bindings in m_legami for DenPFA, COD_AREA and Professionale_Descr, then reads
 * the stored plan. If that read fails, m_chiudiSubito makes showEvent close the sheet. Picking an
 * area goes through ConfermaCambioArea, which may delete the other areas' data once the user
 * agrees. Entries in the lists and the grid are added through pickers that hand their choice back
 * in m_state, and each addition or removal is written at once and then reloaded. Saving sends the
 * bound values together with m_letta, the row as last read, so a row changed by another
 * workstation is refused, and leaving the sheet can save on its own.
 */
#include "legacy/PianoAreaScheda.h"

#include "core/AppState.h"
#include "core/Controlli.h"
#include "core/General.h"
#include "core/Services.h"
#include "core/VbConv.h"
#include "data/DE.h"
#include "data/Lookups.h"
#include "legacy/TabAEco.h"
#include "legacy/frmTabCompo.h"
#include "legacy/frmTerritoriale.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ErroreComune.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/Immagini.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/Ui.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace legacy {

namespace {

// Grigio paints the panels of the options not chosen, GrigioChiaro the chosen panel, the options
// and the close label, and GrigioScuro the pop-up frames.
const QColor Grigio(128, 128, 128);
const QColor GrigioChiaro(224, 224, 224);
const QColor GrigioScuro(64, 64, 64);

// The captions the toggles swap between, also used when a list or the totals are closed from
// elsewhere.
const QString VisualizzaElenco = u"Visualizza elenco"_s;
const QString NascondiElenco = u"Nascondi elenco"_s;
const QString VisualizzaDati = u"Visualizza dati complessivi del piano formativo >>"_s;
const QString NascondiDati = u"Nascondi dati complessivi del piano formativo <<"_s;

void colora(QWidget* w, const QColor& colore) {
    // Without auto-fill the palette's Window colour is not painted, and the widget keeps its
    // parent's background.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colore);
    w->setPalette(p);
}

QFrame* riquadro(QWidget* parent, const QString& nome, const QColor& colore) {
    // The object name matters: verifica looks widgets up by name to give focus to the field it
    // complains about.
    auto* f = new QFrame(parent);
    f->setObjectName(nome);
    colora(f, colore);
    return f;
}

QPushButton* pulsante(QWidget* parent, const QString& nome, const QString& testo) {
    auto* b = new QPushButton(testo, parent);
    b->setObjectName(nome);
    return b;
}

// The stored plan as a row the binding table reads.
ui::Record riga(const SchedaPFA& s) {
    // The plan is captured by copy, so the record can be read after the argument is gone. Names
    // are compared ignoring case, and any other column gives an empty value.
    return [s](QStringView colonna) -> db::Value {
        if (colonna.compare(u"DenPFA", Qt::CaseInsensitive) == 0)
            return s.DenPFA;
        if (colonna.compare(u"COD_AREA", Qt::CaseInsensitive) == 0)
            return s.COD_AREA;
        if (colonna.compare(u"Professionale_Descr", Qt::CaseInsensitive) == 0)
            return s.Professionale_Descr;
        return {};
    };
}

} // namespace

// Constructor. The order matters: the bindings refer to widgets built by costruisci, and apri
// loads through the bindings, so it must come last.
frmPianoArea::frmPianoArea(core::AppState& state, core::Services& services, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , m_services(services)
    , m_titolo(u"Sezione 2 - Piano Formativo di Area"_s) {
    setObjectName(u"frmPianoArea"_s);
    setWindowTitle(m_titolo);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    costruisci();
    resize(900, 780);
    costruisciLegami();
    apri();
}

frmPianoArea::~frmPianoArea() {
    // The grid is unbound first, so the view no longer points into the shared recordset when that
    // recordset is passed to data::ComandoPulito.
    m_grdSedi->bind(nullptr);
    data::ComandoPulito pulito(m_services.de->rsQrySchedePFA_SediAccreditate());
}

void frmPianoArea::costruisci() {
    const ui::FormBuilder f(*m_services.ui);
    ui::Immagini::applyBackground(this);
    auto* layout = new QVBoxLayout(this);

    // Header showing the current application's number, operator group, operator and name. The
    // province caption and its value are built but kept hidden.
    auto* testa = new QGroupBox(u" Domanda selezionata"_s, this);
    testa->setObjectName(u"frmOperPres"_s);
    auto* lt = new QHBoxLayout(testa);
    lt->addWidget(f.label(testa, QString::number(m_state.NumDomaCorrente), u"lblProposta"_s));
    lt->addWidget(f.label(testa, m_state.GrupOpeCorrente, u"lblGrOpePres"_s));
    lt->addWidget(f.label(testa, m_state.OperatoreCorrente.trimmed(), u"lblOpePres"_s));
    lt->addWidget(f.label(testa, m_state.DenominazioneOPCorrente, u"lblDenOpePres"_s), 1);
    QLabel* prov = f.label(testa, u"Prov."_s);
    QLabel* lblProvincia = f.label(testa, {}, u"lblProvincia"_s);
    for (QLabel* l : {prov, lblProvincia}) {
        lt->addWidget(l);
        l->setVisible(false);
    }
    layout->addWidget(testa);

    auto* nome = new QGroupBox(u"Denominazione del P.F.A."_s, this);
    auto* ln = new QHBoxLayout(nome);
    // The name accepts at most 255 characters and the filter turns typing into capitals.
    m_txtDenPFA = f.box(nome, u"txtDenPFA"_s, {.maxLength = 255, .filter = ui::FiltroTasti::Maiuscolo});
    ln->addWidget(m_txtDenPFA);
    layout->addWidget(nome);

    // The area: one option on its rectangle each, the list toggles and the description.
    auto* area = new QWidget(this);
    // Row 0 holds the caption and the three options in columns 1 to 3. Row 1 holds, under the
    // matching option, the list toggles for the territorial and sectoral areas and the
    // professional description box.
    auto* la = new QGridLayout(area);
    la->addWidget(f.label(area, u"Area del P.F.A."_s), 0, 0);
    // The group makes the options exclusive. deselezionaAree has to switch this off, because an
    // exclusive group does not let the checked button be unchecked.
    m_aree = new QButtonGroup(this);
    // Each option sits on a frame of its own, and coloraPannelli repaints that frame to mark the
    // chosen area.
    const auto opzione = [&](const QString& pannello, const QString& nomeOpt, const QString& testo,
                             int colonna, QFrame** pan, QRadioButton** opt) {
        *pan = riquadro(area, pannello, Grigio);
        auto* lp = new QHBoxLayout(*pan);
        lp->setContentsMargins(6, 4, 6, 4);
        *opt = new QRadioButton(testo, *pan);
        (*opt)->setObjectName(nomeOpt);
        colora(*opt, GrigioChiaro);
        lp->addWidget(*opt);
        m_aree->addButton(*opt);
        la->addWidget(*pan, 0, colonna);
    };
    opzione(u"panTerritoriale"_s, u"optTerritoriale"_s, u"Territoriale"_s, 1, &m_panTerritoriale,
            &m_optTerritoriale);
    opzione(u"panSettoriale"_s, u"optSettoriale"_s, u"Settoriale"_s, 2, &m_panSettoriale, &m_optSettoriale);
    opzione(u"panProfessionale"_s, u"optProfessionale"_s, u"Professionale"_s, 3, &m_panProfessionale,
            &m_optProfessionale);
    m_cmdComu = pulsante(area, u"cmdComu"_s, VisualizzaElenco);
    m_cmdsett = pulsante(area, u"cmdsett"_s, VisualizzaElenco);
    la->addWidget(m_cmdComu, 1, 1);
    la->addWidget(m_cmdsett, 1, 2);
    m_ombraTxt = riquadro(area, u"ombraTxt"_s, Grigio);
    auto* lo = new QHBoxLayout(m_ombraTxt);
    // The right and bottom margins of 3 leave a grey strip that works as a shadow around the
    // description box.
    lo->setContentsMargins(0, 0, 3, 3);
    m_txtProfessionale = f.box(m_ombraTxt, u"txtProfessionale"_s, {.filter = ui::FiltroTasti::Maiuscolo});
    lo->addWidget(m_txtProfessionale);
    la->addWidget(m_ombraTxt, 1, 3);
    // The box and its shadow stay hidden until applicaArea sees the professional area.
    m_txtProfessionale->setVisible(false);
    m_ombraTxt->setVisible(false);
    layout->addWidget(area);

    // The pop-up lists and the full text of an activity entry.
    auto* popup = new QHBoxLayout;
    // Each pop-up pairs a visible list of texts with a hidden list of keys filled row by row. The
    // delete handlers read the key at the same row as the selected text, so the two lists must
    // always be filled together.
    const auto elenco = [&](QFrame* cornice, QListWidget** lst, QListWidget** ids, const QString& nomeLst,
                            const QString& nomeIds, ui::PictureButton** agg, const QString& nomeAgg,
                            ui::PictureButton** canc, const QString& nomeCanc) {
        auto* l = new QVBoxLayout(cornice);
        *lst = new QListWidget(cornice);
        (*lst)->setObjectName(nomeLst);
        (*lst)->setMinimumWidth(360);
        *ids = new QListWidget(cornice);
        (*ids)->setObjectName(nomeIds);
        (*ids)->setVisible(false);
        l->addWidget(*lst);
        auto* lb = new QHBoxLayout;
        *agg = f.pictureButton(cornice, nomeAgg, u"Aggiungi"_s, u"imgNuovo"_s, u"imgNuovoD"_s);
        *canc = f.pictureButton(cornice, nomeCanc, u"Elimina"_s, u"imgElimina"_s, u"imgEliminaD"_s);
        for (ui::PictureButton* b : {*agg, *canc}) {
            b->setCaptionPlacement(ui::PictureButton::Caption::Beside);
            lb->addWidget(b);
        }
        lb->addStretch();
        l->addLayout(lb);
        cornice->setVisible(false);
        popup->addWidget(cornice);
    };
    m_frmTerr = riquadro(this, u"frmTerr"_s, GrigioScuro);
    elenco(m_frmTerr, &m_lstTerritoriale, &m_lstIDCom, u"lstTerritoriale"_s, u"lstIDCom"_s, &m_cmdAggCom,
           u"cmdAggCom"_s, &m_cmdEliminaCom, u"cmdEliminaCom"_s);
    m_frmSett = riquadro(this, u"frmSett"_s, GrigioScuro);
    elenco(m_frmSett, &m_lstSettoriale, &m_lstIDSett, u"lstSettoriale"_s, u"lstIDSett"_s, &m_cmdAggSett,
           u"cmdAggSett"_s, &m_cmdCancSett, u"cmdCancSett"_s);
    m_lstSettoriale->setToolTip(u"Doppio click per descrizione completa"_s);
    // A locked box for the full text of a sectoral entry. The "X" label closes it through
    // eventFilter, since QLabel has no click signal.
    m_frmDesc = riquadro(this, u"frmDesc"_s, GrigioScuro);
    auto* ld = new QHBoxLayout(m_frmDesc);
    m_txtDesc = f.box(m_frmDesc, u"txtDesc"_s, {.locked = true});
    m_txtDesc->setMinimumWidth(360);
    m_lblChiudi = f.label(m_frmDesc, u"X"_s, u"lblChiudi"_s);
    colora(m_lblChiudi, GrigioChiaro);
    m_lblChiudi->setCursor(Qt::PointingHandCursor);
    m_lblChiudi->installEventFilter(this);
    ld->addWidget(m_txtDesc, 1);
    ld->addWidget(m_lblChiudi, 0, Qt::AlignTop);
    m_frmDesc->setVisible(false);
    popup->addWidget(m_frmDesc);
    popup->addStretch();
    layout->addLayout(popup);

    m_Frame2 =
        new QGroupBox(u"Sedi accreditate di possibile utilizzo nella realizzazione del P.F.A."_s, this);
    m_Frame2->setObjectName(u"Frame2"_s);
    // Watched so that a press on the sites frame closes the pop-up lists.
    m_Frame2->installEventFilter(this);
    auto* l2 = new QVBoxLayout(m_Frame2);
    m_grdSedi = f.grid(m_Frame2, u"grdSedi"_s);
    m_grdSedi->setMinimumHeight(160);
    l2->addWidget(m_grdSedi);
    auto* ls = new QHBoxLayout;
    m_cmdAggiungi =
        f.pictureButton(m_Frame2, u"cmdAggiungi"_s, u"Aggiungi sede"_s, u"imgNuovo"_s, u"imgNuovoD"_s);
    m_cmdCancella =
        f.pictureButton(m_Frame2, u"cmdCancella"_s, u"Elimina sede"_s, u"imgElimina"_s, u"imgEliminaD"_s);
    for (ui::PictureButton* b : {m_cmdAggiungi, m_cmdCancella}) {
        b->setCaptionPlacement(ui::PictureButton::Caption::Beside);
        ls->addWidget(b);
    }
    ls->addStretch();
    l2->addLayout(ls);
    layout->addWidget(m_Frame2, 1);

    // The totals section starts hidden and is toggled by cmdSez23.
    m_cmdSez23 = pulsante(this, u"cmdSez23"_s, VisualizzaDati);
    layout->addWidget(m_cmdSez23, 0, Qt::AlignLeft);
    m_frmDatiComp = new QGroupBox(this);
    m_frmDatiComp->setObjectName(u"frmDatiComp"_s);
    auto* lc = new QGridLayout(m_frmDatiComp);
    int r = 0;
    // Each call fills the next grid row (caption, right-aligned value, unit) and advances r. It
    // returns the value label so mostraTotali can set it.
    const auto totale = [&](const QString& didascalia, const QString& nomeLbl, const QString& unita) {
        lc->addWidget(f.label(m_frmDatiComp, didascalia), r, 0);
        QLabel* l = f.label(m_frmDatiComp, {}, nomeLbl);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lc->addWidget(l, r, 1);
        lc->addWidget(f.label(m_frmDatiComp, unita), r++, 2);
        return l;
    };
    m_lblTotC = totale(u"Totale corsi"_s, u"lblTotC"_s, u"N."_s);
    m_lblTotA = totale(u"Totale allievi"_s, u"lblTotA"_s, u"N."_s);
    m_lblMonte = totale(u"Monte ore per allievi complessivo"_s, u"lblMonte"_s, {});
    m_lblFrontale = totale(u"Spese Formazione Frontale"_s, u"lblFrontale"_s, u"Euro"_s);
    m_lblFaD = totale(u"F.a.D."_s, u"lblFaD"_s, u"Euro"_s);
    m_lblTrasferte = totale(u"Trasferte"_s, u"lblTrasferte"_s, u"Euro"_s);
    m_lblTotale = totale(u"Totale"_s, u"lblTotale"_s, u"Euro"_s);
    // Placed on the row after the seven totals, across all three columns. Its visibility is set in
    // mostraTotali.
    m_lblWarning =
        f.label(m_frmDatiComp,
                u"ATTENZIONE: per essere considerato valido, il totale di tutte le spese dei corsi che "
                u"compongono il P.F.A. deve essere compreso tra E. 50.000 e E. 200.000."_s,
                u"lblWarning"_s);
    m_lblWarning->setWordWrap(true);
    lc->addWidget(m_lblWarning, r, 0, 1, 3);
    m_frmDatiComp->setVisible(false);
    layout->addWidget(m_frmDatiComp);

    auto* pulsanti = new QHBoxLayout;
    m_cmdAiuto = f.pictureButton(this, u"cmdAiuto"_s, u"Aiuto"_s, u"imgHelp"_s);
    m_cmdSalva = f.pictureButton(this, u"cmdSalva"_s, u"Salva"_s, u"imgSalva"_s, u"imgSalvaD"_s);
    m_cmdElimina = f.pictureButton(this, u"cmdElimina"_s, u"Elimina"_s, u"imgCance"_s, u"imgCanceD"_s);
    m_cmdEsci = f.pictureButton(this, u"cmdEsci"_s, u"Esci"_s, u"imgExit"_s);
    m_cmdAiuto->setToolTip(u"Aiuto"_s);
    m_cmdSalva->setToolTip(u"Salva piano formativo di area"_s);
    m_cmdElimina->setToolTip(u"Cancella piano formativo di area"_s);
    m_cmdEsci->setToolTip(u"Esci dalla Scheda piano formativo di area"_s);
    pulsanti->addStretch();
    for (ui::PictureButton* b : {m_cmdAiuto, m_cmdSalva, m_cmdElimina, m_cmdEsci})
        pulsanti->addWidget(b);
    layout->addLayout(pulsanti);

    connect(m_optTerritoriale, &QRadioButton::clicked, this, [this] { optTerritoriale_Click(); });
    connect(m_optSettoriale, &QRadioButton::clicked, this, [this] { optSettoriale_Click(); });
    connect(m_optProfessionale, &QRadioButton::clicked, this, [this] { optProfessionale_Click(); });
    connect(m_cmdComu, &QPushButton::clicked, this, [this] { cmdComu_Click(); });
    connect(m_cmdsett, &QPushButton::clicked, this, [this] { cmdsett_Click(); });
    connect(m_cmdSez23, &QPushButton::clicked, this, [this] { cmdSez23_Click(); });
    connect(m_cmdAggCom, &QToolButton::clicked, this, [this] { cmdAggCom_Click(); });
    connect(m_cmdEliminaCom, &QToolButton::clicked, this, [this] { cmdEliminaCom_Click(); });
    connect(m_cmdAggSett, &QToolButton::clicked, this, [this] { cmdAggSett_Click(); });
    connect(m_cmdCancSett, &QToolButton::clicked, this, [this] { cmdCancSett_Click(); });
    connect(m_cmdAggiungi, &QToolButton::clicked, this, [this] { cmdAggiungi_Click(); });
    connect(m_cmdCancella, &QToolButton::clicked, this, [this] { cmdCancella_Click(); });
    connect(m_lstSettoriale, &QListWidget::itemDoubleClicked, this, [this] { lstSettoriale_DblClick(); });
    // A click in the sites grid closes the pop-up lists, as a press on the frame does.
    connect(m_grdSedi->view(), &QTableView::clicked, this, [this] { chiudiElenchi(); });
    connect(m_cmdSalva, &QToolButton::clicked, this, [this] { cmdSalva_Click(); });
    connect(m_cmdElimina, &QToolButton::clicked, this, [this] { cmdElimina_Click(); });
    connect(m_cmdEsci, &QToolButton::clicked, this, [this] { cmdEsci_Click(); });
    connect(m_cmdAiuto, &QToolButton::clicked, this, [this] { cmdAiuto_Click(); });
    // F1 opens the same help as the Aiuto button.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { cmdAiuto_Click(); });
}

void frmPianoArea::costruisciLegami() {
    // Each binding gives a column, its widget, how to load it from a record, how to append its
    // value for saving, and when it counts as changed. These serve m_legami.load, values and
    // changed respectively.
    m_legami.add(ui::textBox(m_txtDenPFA, u"DenPFA"_s));
    // Choosing the stored area runs its click, which loads the area's list.
    m_legami.add(ui::Binding{u"COD_AREA"_s, m_optTerritoriale,
                             [this](const ui::Record& r) { scegliArea(AreaPFA(r(u"COD_AREA").toInt())); },
                             [this](ui::ColumnValues& v) {
                                 // Saves the enum value of the checked option.
                                 v.append({u"COD_AREA"_s, int(areaScelta())});
                             },
                             [this](const ui::Record& r) {
                                 // Counts as changed only when the stored code is between 1 and 3
                                 // and differs from the checked option. A stored code outside that
                                 // range, such as 0, never counts as a change, even after the user
                                 // picks an area.
                                 const qint64 a = r(u"COD_AREA").toInt();
                                 return a >= 1 && a <= 3 && areaScelta() != AreaPFA(a);
                             }});
    m_legami.add(
        ui::Binding{u"Professionale_Descr"_s, m_txtProfessionale,
                    [this](const ui::Record& r) {
                        // The description is loaded only when the stored area is professional;
                        // otherwise the box keeps what it has.
                        if (r(u"COD_AREA").toInt() == int(AreaPFA::Professionale))
                            m_txtProfessionale->setText(core::StringaDaCampo(r(u"Professionale_Descr")));
                    },
                    // The other areas leave the stored description alone.
                    [this](ui::ColumnValues& v) {
                        if (areaScelta() == AreaPFA::Professionale)
                            v.append({u"Professionale_Descr"_s, m_txtProfessionale->text().trimmed()});
                    },
                    [this](const ui::Record& r) {
                        // Compared whatever the area, so clearing the box while another area is
                        // chosen can also count as a change.
                        return m_txtProfessionale->text() != core::StringaDaCampo(r(u"Professionale_Descr"));
                    }});
}

// Reads the plan; DomandaBloccata is passed along with the application number. On failure this can
// only set a flag, because the sheet is not shown yet.
void frmPianoArea::apri() {
    AperturaPFA esito;
    const db::Status st =
        ApriSchedaPFA(m_services.de->CorsiDB(), m_state.NumDomaCorrente, m_state.DomandaBloccata, &esito);
    if (!st.ok()) {
        mostraErrore(st);
        m_chiudiSubito = true;
        return;
    }
    // Without a saved plan the sheet shows the blank row.
    m_letta = esito.scheda.value_or(SchedaPFA{});
    // A stored plan loads the bindings, its sectoral list and the grid; without one only the grid
    // is filled.
    if (esito.scheda)
        CaricaSchedaPFA(*esito.scheda);
    else
        CaricaGrigliaSedi();
    mostraTotali();
    // A locked application gets the read-only state and no notice about the missing area.
    if (m_state.DomandaBloccata)
        statoSolaLettura();
    else if (esito.senzaArea)
        m_services.ui->msgBox(
            u"Il piano formativo di area non ha ancora un'area.\r\nI dati inseriti sono stati "
            u"conservati: scegliere l'area (Territoriale, Settoriale o Professionale) e "
            u"salvare."_s,
            ui::Buttons::Ok, ui::Icon::Information, m_titolo);
}

void frmPianoArea::CaricaSchedaPFA(const SchedaPFA& scheda) {
    // Every field is read before an option's click can change anything.
    m_legami.load(riga(scheda));
    // applicaArea only loads the municipalities, so the ATECO list of a sectoral plan is loaded
    // here.
    if (scheda.COD_AREA == int(AreaPFA::Settoriale))
        CaricaElencoAteco();
    CaricaGrigliaSedi();
}

void frmPianoArea::mostraTotali() {
    // Counts are shown as plain integers and euro amounts with the "##,##0.00" pattern.
    // AvvisoTotalePFA decides whether the range warning shows.
    const TotaliPFA t = LeggiTotaliPFA(m_services.de->CorsiDB(), m_state.NumDomaCorrente);
    const QString formato = u"##,##0.00"_s;
    m_lblTotC->setText(QString::number(t.corsi));
    m_lblTotA->setText(QString::number(t.allievi));
    m_lblMonte->setText(QString::number(t.monteOre));
    m_lblFrontale->setText(core::formatNumber(t.frontale, formato));
    m_lblFaD->setText(core::formatNumber(t.fad, formato));
    m_lblTrasferte->setText(core::formatNumber(t.trasferte, formato));
    m_lblTotale->setText(core::formatNumber(t.totale, formato));
    m_lblWarning->setVisible(AvvisoTotalePFA(t.totale));
}

// Disables every editing control. The list and totals toggles, Esci and Aiuto stay enabled, so a
// locked plan can still be looked at and left.
void frmPianoArea::statoSolaLettura() {
    core::AvvisoDomandaBloccata(*m_services.ui, m_titolo);
    for (QWidget* w : std::initializer_list<QWidget*>{m_txtDenPFA, m_optTerritoriale, m_optSettoriale,
                                                      m_optProfessionale, m_cmdAggCom, m_cmdEliminaCom,
                                                      m_cmdAggSett, m_cmdCancSett, m_txtProfessionale,
                                                      m_cmdAggiungi, m_cmdCancella, m_cmdElimina, m_cmdSalva})
        w->setEnabled(false);
}

void frmPianoArea::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_chiudiSubito) {
        // apri ran during construction, so the failure is acted on here. The zero-delay timer
        // calls done once showing has finished and the modal loop is running, which bypasses the
        // saving logic in reject.
        QTimer::singleShot(0, this, [this] { QDialog::done(QDialog::Rejected); });
        return;
    }
    // The name box is disabled on a locked application, and then keeps no focus.
    if (m_txtDenPFA->isEnabled())
        m_txtDenPFA->setFocus();
}

bool frmPianoArea::eventFilter(QObject* watched, QEvent* event) {
    // Presses are only watched, never consumed: the event always goes on to the base class.
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == m_lblChiudi)
            lblChiudi_Click();
        else if (watched == m_Frame2)
            chiudiElenchi();
    }
    return QDialog::eventFilter(watched, event);
}

void frmPianoArea::mostraErrore(const db::Status& st) {
    m_services.ui->msgBox(ui::testoErrore(st), ui::Buttons::Ok, ui::Icon::Critical, m_titolo);
}

// The first checked option wins; with none checked the result is Nessuna.
AreaPFA frmPianoArea::areaScelta() const {
    if (m_optTerritoriale->isChecked())
        return AreaPFA::Territoriale;
    if (m_optSettoriale->isChecked())
        return AreaPFA::Settoriale;
    if (m_optProfessionale->isChecked())
        return AreaPFA::Professionale;
    return AreaPFA::Nessuna;
}

// --- Lists

void frmPianoArea::CaricaElencoComuni() {
    // The lists are cleared and refilled with whatever was returned even when the read failed, and
    // the error is shown afterwards.
    db::Status st;
    const QList<VocePFA> voci = ElencoComuniPFA(m_services.de->CorsiDB(), m_state.NumDomaCorrente, &st);
    m_lstTerritoriale->clear();
    m_lstIDCom->clear();
    for (const VocePFA& v : voci) {
        m_lstTerritoriale->addItem(v.testo);
        m_lstIDCom->addItem(v.chiave);
    }
    if (!st.ok())
        mostraErrore(st);
}

void frmPianoArea::CaricaElencoAteco() {
    db::Status st;
    const QList<VocePFA> voci = ElencoAtecoPFA(m_services.de->CorsiDB(), m_state.NumDomaCorrente, &st);
    m_lstSettoriale->clear();
    m_lstIDSett->clear();
    for (const VocePFA& v : voci) {
        m_lstSettoriale->addItem(v.testo);
        m_lstIDSett->addItem(v.chiave);
    }
    if (!st.ok())
        mostraErrore(st);
}

void frmPianoArea::CaricaGrigliaSedi() {
    // The shared recordset is closed, filtered to the current application and CodicePFA, sorted by
    // component, and reopened. The grid is bound even if a step failed, so it shows the recordset
    // as it stands.
    db::Recordset& rs = m_services.de->rsQrySchedePFA_SediAccreditate();
    rs.close();
    db::Status st = rs.setFilter(db::Filter::eq(u"NumDoma"_s, qint64(m_state.NumDomaCorrente))
                                     .and_(db::Filter::eq(u"PFA"_s, CodicePFA)));
    if (st.ok())
        st = rs.setSort(u"Componente ASC"_s);
    if (st.ok())
        st = rs.open();
    m_grdSedi->bind(&rs, {{u"NumDoma"_s, u"NumDoma"_s, 0, {}},
                          {u"PFA"_s, u"PFA"_s, 0, {}},
                          {u"GrupOpe"_s, u"GrupOpe"_s, 0, {}},
                          {u"Operatore"_s, u"Operatore"_s, 0, {}},
                          {u"Componente"_s, u"Cod Componente"_s, 110, {}},
                          {u"QryCompo_CorsiCompo_Denominazione"_s, u"Denominazione componente"_s, 280, {}},
                          {u"Indirizzo"_s, u"Indirizzo"_s, 220, {}},
                          {u"QryCompo_QryComuniProv_Denominazione"_s, u"Comune componente"_s, 0, {}}});
    // Hides the four key columns: NumDoma, PFA, GrupOpe and Operatore. cmdCancella reads columns
    // 2, 3 and 4 by position, so the column order above must stay as it is.
    for (int c = 0; c < 4; ++c)
        m_grdSedi->view()->setColumnHidden(c, true);
    if (!st.ok())
        mostraErrore(st);
}

bool frmPianoArea::mostraScelta(RicercaPianoArea& scelta, int* risultato) {
    *risultato = scelta.terminato() ? RicercaPianoArea::RisultatoTermina : m_services.ui->showModal(&scelta);
    if (*risultato != RicercaPianoArea::RisultatoTermina)
        return true;
    QDialog::done(RisultatoTermina);
    return false;
}

void frmPianoArea::cmdAggCom_Click() {
    // Cleared before the picker opens, so a value left over from an earlier pick can never be
    // added.
    m_state.ComuneScelto.clear();
    int esito = 0;
    {
        // The braces destroy the picker before the choice is written and the list reloaded.
        frmTerritoriale scelta(m_state, m_services, this);
        if (!mostraScelta(scelta, &esito))
            return;
    }
    // Only an accepted picker with a non-empty choice writes anything.
    if (esito != QDialog::Accepted || m_state.ComuneScelto.isEmpty())
        return;
    const db::Status st =
        AggiungiComunePFA(m_services.de->CorsiDB(), m_state.NumDomaCorrente, m_state.ComuneScelto);
    if (!st.ok())
        mostraErrore(st);
    // Reloaded even after an error, so the list always shows what is stored.
    CaricaElencoComuni();
}

void frmPianoArea::cmdAggSett_Click() {
    m_state.AtecoScelto.clear();
    int esito = 0;
    {
        TabAEco scelta(m_state, m_services, this);
        if (!mostraScelta(scelta, &esito))
            return;
    }
    if (esito != QDialog::Accepted || m_state.AtecoScelto.isEmpty())
        return;
    const db::Status st = AggiungiAtecoPFA(m_services.de->CorsiDB(), m_state.NumDomaCorrente,
                                           qint32(m_state.AtecoScelto.toLongLong()));
    if (!st.ok())
        mostraErrore(st);
    CaricaElencoAteco();
}

void frmPianoArea::cmdAggiungi_Click() {
    chiudiElenchi();
    m_state.FiltroCorsiSede.clear();
    int esito = 0;
    {
        frmTabCompo scelta(m_state, m_services, this);
        if (!mostraScelta(scelta, &esito))
            return;
    }
    // The check is made on FiltroCorsiSede, but the site itself is read from
    // SedeAccreditataScelta.
    if (esito != QDialog::Accepted || m_state.FiltroCorsiSede.isEmpty())
        return;
    const QStringList& s = m_state.SedeAccreditataScelta;
    // value() gives an empty string for a missing element, and that becomes 0 for the two numeric
    // parts. Element 0 is the text part; elements 1 and 2 are numbers.
    const SedePFA sede{s.value(0), qint32(s.value(1).toLongLong()), qint32(s.value(2).toLongLong())};
    const db::Status st = AggiungiSedePFA(m_services.de->CorsiDB(), m_state.NumDomaCorrente, sede);
    if (!st.ok())
        mostraErrore(st);
    CaricaGrigliaSedi();
}

void frmPianoArea::cmdEliminaCom_Click() {
    const QList<QListWidgetItem*> scelti = m_lstTerritoriale->selectedItems();
    if (scelti.isEmpty())
        return;
    // Only the first selected entry is removed. Its key is read from the hidden list at the same
    // row, and a missing or empty key does nothing.
    const QListWidgetItem* id = m_lstIDCom->item(m_lstTerritoriale->row(scelti.first()));
    if (!id || id->text().isEmpty())
        return;
    const db::Status st = RimuoviComunePFA(m_services.de->CorsiDB(), m_state.NumDomaCorrente, id->text());
    if (!st.ok())
        mostraErrore(st);
    CaricaElencoComuni();
}

void frmPianoArea::cmdCancSett_Click() {
    const QList<QListWidgetItem*> scelti = m_lstSettoriale->selectedItems();
    if (scelti.isEmpty())
        return;
    const QListWidgetItem* id = m_lstIDSett->item(m_lstSettoriale->row(scelti.first()));
    if (!id || id->text().isEmpty())
        return;
    const db::Status st =
        RimuoviAtecoPFA(m_services.de->CorsiDB(), m_state.NumDomaCorrente, qint32(id->text().toLongLong()));
    if (!st.ok())
        mostraErrore(st);
    CaricaElencoAteco();
}

void frmPianoArea::cmdCancella_Click() {
    chiudiElenchi();
    // A row below 0 means no current row, and nothing is removed.
    const int r = m_grdSedi->row();
    if (r < 0)
        return;
    const ui::RecordsetModel* m = m_grdSedi->model();
    // Columns 2, 3 and 4 are GrupOpe, Operatore and Componente, in the order CaricaGrigliaSedi
    // binds them.
    const SedePFA sede{m->value(r, 2).toString(), qint32(m->value(r, 3).toInt()),
                       qint32(m->value(r, 4).toInt())};
    const db::Status st = RimuoviSedePFA(m_services.de->CorsiDB(), m_state.NumDomaCorrente, sede);
    if (!st.ok())
        mostraErrore(st);
    CaricaGrigliaSedi();
}

// --- Showing and hiding

void frmPianoArea::chiudiElenchi() {
    // The description pop-up is not touched here; only its "X" label or a deletion closes it.
    m_frmTerr->setVisible(false);
    m_cmdComu->setText(VisualizzaElenco);
    m_frmSett->setVisible(false);
    m_cmdsett->setText(VisualizzaElenco);
}

void frmPianoArea::cmdComu_Click() {
    // isHidden checks the widget's own hidden flag, so the toggle works the same whether the
    // dialog is on screen or not.
    const bool mostra = m_frmTerr->isHidden();
    m_cmdComu->setText(mostra ? NascondiElenco : VisualizzaElenco);
    m_frmTerr->setVisible(mostra);
}

void frmPianoArea::cmdsett_Click() {
    const bool mostra = m_frmSett->isHidden();
    m_cmdsett->setText(mostra ? NascondiElenco : VisualizzaElenco);
    m_frmSett->setVisible(mostra);
}

void frmPianoArea::cmdSez23_Click() {
    const bool mostra = m_frmDatiComp->isHidden();
    m_cmdSez23->setText(mostra ? NascondiDati : VisualizzaDati);
    m_frmDatiComp->setVisible(mostra);
}

void frmPianoArea::lstSettoriale_DblClick() {
    const QList<QListWidgetItem*> scelti = m_lstSettoriale->selectedItems();
    // Shows the first selected entry, or an empty box when nothing is selected.
    m_txtDesc->setText(scelti.isEmpty() ? QString() : scelti.first()->text());
    m_frmDesc->setVisible(true);
}

void frmPianoArea::lblChiudi_Click() {
    m_frmDesc->setVisible(false);
}

// --- Area choice

void frmPianoArea::coloraPannelli(AreaPFA area) {
    // Nessuna leaves all three panels grey.
    colora(m_panTerritoriale, area == AreaPFA::Territoriale ? GrigioChiaro : Grigio);
    colora(m_panSettoriale, area == AreaPFA::Settoriale ? GrigioChiaro : Grigio);
    colora(m_panProfessionale, area == AreaPFA::Professionale ? GrigioChiaro : Grigio);
}

void frmPianoArea::deselezionaAree() {
    // Exclusivity is switched off only for the unchecking and then restored.
    m_aree->setExclusive(false);
    for (QRadioButton* o : {m_optTerritoriale, m_optSettoriale, m_optProfessionale})
        o->setChecked(false);
    m_aree->setExclusive(true);
}

// Checks the option and runs its click handler, so a loaded or restored area goes through the same
// path as a user's click. Any other value unchecks every option and runs no handler.
void frmPianoArea::scegliArea(AreaPFA area) {
    switch (area) {
    case AreaPFA::Territoriale:
        m_optTerritoriale->setChecked(true);
        optTerritoriale_Click();
        break;
    case AreaPFA::Settoriale:
        m_optSettoriale->setChecked(true);
        optSettoriale_Click();
        break;
    case AreaPFA::Professionale:
        m_optProfessionale->setChecked(true);
        optProfessionale_Click();
        break;
    default:
        deselezionaAree();
        break;
    }
}

void frmPianoArea::opzione_Click(AreaPFA area) {
    // The area is applied only when ConfermaCambioArea allows it. After a confirmed deletion it
    // returns false and reselects the area itself.
    if (ConfermaCambioArea(area))
        applicaArea(area);
}

// For example, Settoriale gives t=false, s=true, p=false: the municipalities toggle hides, the
// sectoral toggle shows, the description is cleared and hidden, and the territorial list closes.
// No list is loaded here.
void frmPianoArea::applicaArea(AreaPFA area) {
    coloraPannelli(area);
    const bool t = area == AreaPFA::Territoriale;
    const bool s = area == AreaPFA::Settoriale;
    const bool p = area == AreaPFA::Professionale;
    m_cmdComu->setVisible(t);
    m_cmdsett->setVisible(s);
    if (!p)
        m_txtProfessionale->clear();
    m_txtProfessionale->setVisible(p);
    m_ombraTxt->setVisible(p);
    if (!t) {
        m_frmTerr->setVisible(false);
        m_cmdComu->setText(VisualizzaElenco);
    }
    if (!s) {
        m_frmSett->setVisible(false);
        m_cmdsett->setText(VisualizzaElenco);
    }
    // Only the territorial list is loaded here; the sectoral one is loaded by CaricaSchedaPFA or
    // by its add and remove handlers.
    if (t)
        CaricaElencoComuni();
    if (p && m_txtProfessionale->isEnabled())
        m_txtProfessionale->setFocus();
}

// Returns true only when AreaDaPerdere finds nothing stored that the new area would discard.
// Otherwise it asks the user and returns false.
bool frmPianoArea::ConfermaCambioArea(AreaPFA nuova) {
    db::Connection& conn = m_services.de->CorsiDB();
    DatiAree dati;
    db::Status st = LeggiDatiAree(conn, m_state.NumDomaCorrente, &dati);
    if (!st.ok()) {
        mostraErrore(st);
        return false;
    }
    // An empty result means no other area holds data, so the change needs no question.
    const QString daPerdere = AreaDaPerdere(dati, nuova);
    if (daPerdere.isEmpty())
        return true;
    const ui::Answer a = m_services.ui->msgBox(DomandaCambioArea(daPerdere), ui::Buttons::YesNo,
                                               ui::Icon::Exclamation, TitoloCambioArea);
    if (a == ui::Answer::Yes) {
        st = CancellaDatiAree(conn, m_state.NumDomaCorrente, dati);
        if (st.ok()) {
            // This sheet emptied the stored description itself.
            if (dati.professionale)
                m_letta.Professionale_Descr.clear();
            // These widgets showed the rows just deleted, so they are emptied here instead of
            // being read again.
            m_lstTerritoriale->clear();
            m_lstIDCom->clear();
            m_lstSettoriale->clear();
            m_lstIDSett->clear();
            m_txtProfessionale->clear();
            // Runs the new option's click again, and this time the other areas hold no data.
            scegliArea(nuova);
            return false;
        }
        // Nothing was removed: the areas that hold data are chosen again.
        mostraErrore(st);
    }
    // Each call checks its option in turn, so when several areas hold data the last of
    // territorial, sectoral, professional stays checked.
    if (dati.territoriale)
        scegliArea(AreaPFA::Territoriale);
    if (dati.settoriale)
        scegliArea(AreaPFA::Settoriale);
    if (dati.professionale)
        scegliArea(AreaPFA::Professionale);
    return false;
}

// --- Checks, save, exit, deletion

bool frmPianoArea::verifica(bool mostra) {
    CampiPFA c;
    c.txtDenPFA = m_txtDenPFA->text();
    c.area = areaScelta();
    c.txtProfessionale = m_txtProfessionale->text();
    const db::Status st = ContaListePFA(m_services.de->CorsiDB(), m_state.NumDomaCorrente, c);
    if (!st.ok()) {
        if (mostra)
            mostraErrore(st);
        return false;
    }
    const EsitoVerificaPFA e = legacy::VerificaSchedaPFA(c);
    if (e.ok())
        return true;
    if (mostra) {
        m_services.ui->msgBox(e.messaggio, ui::Buttons::Ok, ui::Icon::Critical, TitoloVerifica);
        // e.campo is an object name, found through findChild. Focus is given only to a widget that
        // is enabled and not hidden.
        QWidget* w = e.campo.isEmpty() ? nullptr : findChild<QWidget*>(e.campo);
        if (w && w->isEnabled() && !w->isHidden())
            w->setFocus();
    }
    return false;
}

bool frmPianoArea::VerificaSchedaPFA() {
    return verifica(true);
}

bool frmPianoArea::SchedaPFAInvariata() const {
    db::Status st;
    const std::optional<SchedaPFA> p = LeggiSchedaPFA(m_services.de->CorsiDB(), m_state.NumDomaCorrente, &st);
    // A missing plan is compared as the blank row.
    return !m_legami.changed(riga(p.value_or(SchedaPFA{})));
}

ui::EsitoSalvataggio frmPianoArea::salva() {
    // A locked application or a failed check leaves nothing saved and shows the check's own
    // message.
    if (m_state.DomandaBloccata || !VerificaSchedaPFA())
        return ui::EsitoSalvataggio::NonSalvato;
    DatiSchedaPFA dati;
    // A column not appended by its binding keeps DatiSchedaPFA's default. The description, for
    // instance, is sent only for the professional area.
    for (const auto& [colonna, valore] : m_legami.values()) {
        if (colonna == u"DenPFA")
            dati.DenPFA = valore.toString();
        else if (colonna == u"COD_AREA")
            dati.area = AreaPFA(valore.toInt());
        else if (colonna == u"Professionale_Descr")
            dati.Professionale_Descr = valore.toString();
    }
    SchedaPFA dopo;
    const db::Status st =
        SalvaSchedaPFA(m_services.de->CorsiDB(), m_state.NumDomaCorrente, m_letta, dati, &dopo);
    // m_letta no longer matches the stored row. The shared box decides the outcome and can reread
    // through rileggi; reject looks for Fermato in that outcome.
    if (st.code == db::ErrorCode::RowChangedElsewhere)
        return ui::salvataggioRifiutato(*m_services.ui, ui::TitoloConcorrente, [this] { rileggi(); });
    if (!st.ok()) {
        mostraErrore(st);
        return ui::EsitoSalvataggio::NonSalvato;
    }
    // The next save is compared against the row just written.
    m_letta = dopo;
    // The confirmation is skipped when saving on the way out.
    if (ChiamanteSalva != u"Esci")
        m_services.ui->msgBox(u"Salvataggio della scheda P.F.A. effettuato."_s, ui::Buttons::Ok,
                              ui::Icon::Information, m_titolo);
    return ui::EsitoSalvataggio::Salvato;
}

void frmPianoArea::rileggi() {
    db::Status st;
    const std::optional<SchedaPFA> p = LeggiSchedaPFA(m_services.de->CorsiDB(), m_state.NumDomaCorrente, &st);
    if (!st.ok()) {
        mostraErrore(st);
        return;
    }
    // With no stored plan the sheet stays as it is.
    if (!p)
        return;
    m_letta = *p;
    CaricaSchedaPFA(*p);
}

void frmPianoArea::cmdSalva_Click() {
    (void)salva();
}

void frmPianoArea::cmdEsci_Click() {
    // A sheet whose name and area SchedaPFAVuota finds empty closes without saving.
    if (SchedaPFAVuota(m_txtDenPFA->text(), areaScelta())) {
        QDialog::done(QDialog::Accepted);
        return;
    }
    db::Status st;
    const std::optional<SchedaPFA> p = LeggiSchedaPFA(m_services.de->CorsiDB(), m_state.NumDomaCorrente, &st);
    if (!st.ok())
        mostraErrore(st);
    // A failed read counts as no plan. Without a stored plan, or on a locked application, the
    // sheet closes without saving.
    if (!p || m_state.DomandaBloccata) {
        QDialog::done(QDialog::Accepted);
        return;
    }
    if (!VerificaSchedaPFA())
        return;
    // Marks the save as part of leaving, which silences the confirmation. The marker is cleared if
    // the save does not succeed, so the sheet stays open.
    ChiamanteSalva = u"Esci"_s;
    if (salva() == ui::EsitoSalvataggio::Salvato)
        QDialog::done(QDialog::Accepted);
    else
        ChiamanteSalva.clear();
}

void frmPianoArea::reject() {
    // Escape and the window's close button come here. A sheet that is locked, empty or already
    // failing to open closes without saving.
    if (!m_chiudiSubito && !m_state.DomandaBloccata && !SchedaPFAVuota(m_txtDenPFA->text(), areaScelta())) {
        db::Status st;
        const bool presente =
            LeggiSchedaPFA(m_services.de->CorsiDB(), m_state.NumDomaCorrente, &st).has_value();
        // The check runs silently, so a stored plan that fails it is closed without a save or any
        // message.
        if (presente && verifica(false)) {
            ChiamanteSalva = u"Esci"_s;
            // Refused for another workstation's change: the sheet stays open with what was typed
            // (or read again), as the box says.
            if (salva() == ui::EsitoSalvataggio::Fermato) {
                ChiamanteSalva.clear();
                return;
            }
        }
    }
    QDialog::done(QDialog::Rejected);
}

// Refused on a locked application, and also while any course is counted for the application.
void frmPianoArea::cmdElimina_Click() {
    if (m_state.DomandaBloccata)
        return;
    db::Connection& conn = m_services.de->CorsiDB();
    const data::Totale<qint64> k = data::ContaCorsi(conn, m_state.NumDomaCorrente);
    if (!k.ok()) {
        mostraErrore(k.stato);
        return;
    }
    if (k.valore > 0) {
        m_services.ui->msgBox(MessaggioCorsiCollegati(k.valore), ui::Buttons::Ok, ui::Icon::Critical,
                              TitoloElimina);
        return;
    }
    db::Status st;
    const std::optional<SchedaPFA> p = LeggiSchedaPFA(conn, m_state.NumDomaCorrente, &st);
    if (!st.ok()) {
        mostraErrore(st);
        return;
    }
    // Without a stored plan there is nothing to reset.
    if (!p)
        return;
    if (m_services.ui->msgBox(u"Sei sicuro di voler eliminare la scheda?"_s, ui::Buttons::YesNo,
                              ui::Icon::Information, TitoloElimina) != ui::Answer::Yes)
        return;
    st = AzzeraSchedaPFA(conn, m_state.NumDomaCorrente);
    if (!st.ok()) {
        mostraErrore(st);
        return;
    }
    // The sheet goes back to the blank row: every option unchecked, panels grey, toggles and
    // pop-ups hidden. The lists and the grid are then reloaded from what is left stored.
    m_letta = SchedaPFA{};
    m_txtDenPFA->clear();
    m_frmTerr->setVisible(false);
    m_frmSett->setVisible(false);
    m_frmDesc->setVisible(false);
    for (QPushButton* b : {m_cmdComu, m_cmdsett}) {
        b->setText(VisualizzaElenco);
        b->setVisible(false);
    }
    deselezionaAree();
    m_txtProfessionale->clear();
    m_txtProfessionale->setVisible(false);
    m_ombraTxt->setVisible(false);
    coloraPannelli(AreaPFA::Nessuna);
    CaricaElencoComuni();
    CaricaGrigliaSedi();
    CaricaElencoAteco();
}

void frmPianoArea::cmdAiuto_Click() {
    core::MostraAiuto(*m_services.ui, m_state, 4000);
}

} // namespace legacy
