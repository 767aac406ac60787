/*
 * Builds and feeds the edition sheet: a header from the current application context, a toolbar of
 * picture buttons, six tab pages, and a binding table that ties each stored column to its control
 * with its own load, save and change rules. The constructor's order matters: controls first, then
 * bindings and events, then the shared save cycle that takes the dialog as its view, then the
 * partner grids that call back into that cycle, and `Form_Load` last. `edizioneScheda` turns the
 * bound values plus the context into an edition, and `datiVerifica` gathers control states,
 * database counts and the template's escort figures for the checks.
 */
#include "courses/Corsi.h"

#include "courses/CorsiSchede.h"
#include "courses/GrigliePartner.h"
#include "courses/LegamiCorsi.h"
#include "courses/PannelloSpese.h"
#include "courses/SpeseLavoro.h"
#include "data/DE.h"
#include "platform/db/Connection.h"

#include "core/AppState.h"
#include "core/Services.h"
#include "core/VbConv.h"

#include "platform/ui/FormBuilder.h"
#include "platform/ui/Immagini.h"
#include "platform/ui/MaskedDateEdit.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/VociCodice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace courses {

namespace {

using ui::Binding;
using ui::ColumnValues;
using ui::Record;

// A coded list whose entries show "<code>  <description>": the entry with the row's code and
// description (codes repeat across axes in the measure and action lists), else the first
// with the code.
Binding voceDescritta(QComboBox* list, const QString& colonna, const QString& descrizione) {
    // An empty code picks entry 0. Otherwise the exact "<code>  <description>" text is searched
    // first, so a code that appears under several axes lands on the entry with the stored
    // description. When that text is absent, `scegliCodice` falls back to the code alone.
    return ui::codedEntry(list, colonna).loadWith([list, colonna, descrizione](const Record& r) {
        const QString c = ui::shownText(r(colonna));
        if (c.isEmpty()) {
            list->setCurrentIndex(0);
            return;
        }
        const QString testo = testoVoce(c, ui::shownText(r(descrizione)));
        const int i = list->findText(testo, Qt::MatchExactly);
        if (i >= 0)
            list->setCurrentIndex(i);
        else
            ui::scegliCodice(list, c, testo);
    });
}

// A numeric box over a whole-number column: shown as stored, written as the number it reads
// ("1.234" is 1234, an empty box 0).
Binding numeroBox(QLineEdit* box, const QString& colonna) {
    // Only the save is replaced: loading and the change test stay those of a plain text box, so
    // the shown text is compared as text while the written value is the parsed number.
    return ui::textBox(box, colonna).saveWith([box, colonna](ColumnValues& out) {
        out.append({colonna, db::Value(qint64(NumeroCampo(box->text())))});
    });
}

// A priority box: ticked when the column is True; written True only for a ticked box (value 1).
Binding priorita(QCheckBox* box, const QString& colonna) {
    // Built field by field rather than from a helper, because load, save and change test each read
    // the box's tri-state differently.
    Binding b;
    b.column = colonna;
    b.control = box;
    b.load = [box, colonna](const Record& r) {
        // A stored value is ticked only when `BoolInNumero` maps it to 1; any other result leaves
        // the box unticked.
        box->setCheckState(BoolInNumero(r(colonna).toBool()) == 1 ? Qt::Checked : Qt::Unchecked);
    };
    b.save = [box, colonna](ColumnValues& out) {
        // All three check states are mapped before conversion (ticked 1, partial 2, clear 0), and
        // the number goes through `NumeroInBool`.
        const int valore = box->checkState() == Qt::Checked            ? 1
                           : box->checkState() == Qt::PartiallyChecked ? 2
                                                                       : 0;
        out.append({colonna, db::Value(NumeroInBool(valore))});
    };
    // A partially checked box counts as unticked here, so against a stored False it shows no
    // change.
    b.changed = [box, colonna](const Record& r) {
        return (box->checkState() == Qt::Checked) != r(colonna).toBool();
    };
    return b;
}

} // namespace

// `m_nav` is built in the initializer list on the courses connection, before any control exists.
Corsi::Corsi(core::AppState& state, core::Services& services, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , m_services(services)
    , m_nav(services.de->CorsiDB(), *services.ui, state) {
    setObjectName(u"Corsi"_s);
    setWindowTitle(u"Sezione 2 - Caratteristiche dell'edizione dell'intervento"_s);
    // The controls must exist before the bindings refer to them and before events are connected.
    costruisci();
    ui::Immagini::applyBackground(this);
    costruisciLegami();
    collegaEventi();
    // The cycle receives `*this` as its view, so it is created only once the bindings it reads
    // through `edizioneScheda` are in place.
    m_ciclo = std::make_unique<CicloCorso>(m_services.de->CorsiDB(), *m_services.ui, m_state, *this);
    // "Aggiungi riga" on a new edition stores it first, as the save does.
    const auto registra = [this] { return m_ciclo->SalvaCorso(); };
    // Both grids take buttons and grids from tabs 4 and 5, so they can only be built after
    // `costruisci`.
    m_grigliaPartner = new GrigliaPartner(
        GrigliaPartner::Tipo::PartnerEstero, m_state, m_services,
        {m_tab4->GrdPartnerEstero, m_tab4->CmdInsPartner, m_tab4->CmdModPartner, m_tab4->CmdCancPartner},
        registra, this);
    m_grigliaSoggetti = new GrigliaPartner(
        GrigliaPartner::Tipo::Soggetti, m_state, m_services,
        {m_tab5->GrdSoggetti, m_tab5->CmdInsSoggetto, m_tab5->CmdModSoggetto, m_tab5->CmdCancSoggetto},
        registra, this);
    // A partner or subject is added only to the edition read, never to another one under its code.
    const auto nellaLetta = [this](const QString& titolo, const std::function<db::Status()>& scrivi) {
        // The identity comes from `m_riga`, the edition as last read, not from what the controls
        // currently hold.
        return m_ciclo->scriviSeComeLetta(titolo, IdentitaEdizione(m_riga), scrivi);
    };
    m_grigliaPartner->setScritturaEdizione(nellaLetta);
    m_grigliaSoggetti->setScritturaEdizione(nellaLetta);
    // The first load runs last, once the cycle, the grids and their write guards are all wired.
    Form_Load();
}

Corsi::~Corsi() = default;

void Corsi::costruisci() {
    const ui::FormBuilder f(*m_services.ui);
    auto* layout = new QVBoxLayout(this);

    auto* testa = new QGroupBox(u"Domanda ed intervento selezionati"_s, this);
    auto* gt = new QGridLayout(testa);
    m_lblProposta = f.label(testa, {}, u"lblProposta"_s);
    m_lblCompo = f.label(testa, {}, u"lblCompo"_s);
    m_lblGrOpe = f.label(testa, {}, u"lblGrOpe"_s);
    m_lblOpe = f.label(testa, {}, u"lblOpe"_s);
    m_lblDenOpe = f.label(testa, {}, u"lblDenOpe"_s);
    m_lblCorso = f.label(testa, u" ---- "_s, u"lblCorso"_s);
    m_lblDenCorso = f.label(testa, {}, u"lblDenCorso"_s);
    // Row 0 holds application, site, operator group, operator and name; row 1 holds the
    // progressive code and the course name spanning five columns.
    gt->addWidget(f.label(testa, u"Domanda"_s), 0, 0);
    gt->addWidget(m_lblProposta, 0, 1);
    gt->addWidget(f.label(testa, u"Comp."_s), 0, 2);
    gt->addWidget(m_lblCompo, 0, 3);
    gt->addWidget(m_lblGrOpe, 0, 4);
    gt->addWidget(m_lblOpe, 0, 5);
    gt->addWidget(m_lblDenOpe, 0, 6);
    gt->addWidget(f.label(testa, u"Progr."_s), 1, 0);
    gt->addWidget(m_lblCorso, 1, 1);
    gt->addWidget(m_lblDenCorso, 1, 2, 1, 5);
    layout->addWidget(testa);

    // The header is filled once here from the context; only the course name label is refreshed
    // later, by the DenCorso binding.
    m_lblProposta->setText(QString::number(m_state.NumDomaCorrente));
    m_lblCompo->setText(m_state.SedeCorrente);
    m_lblGrOpe->setText(m_state.GrupOpeCorrente);
    m_lblOpe->setText(m_state.OperatoreCorrente);
    m_lblDenOpe->setText(m_state.DenominazioneOPCorrente);

    auto* barra = new QHBoxLayout;
    // Each call appends to the bar, so the order of the calls below is the buttons' left-to-right
    // order.
    const auto pulsante = [&](const QString& nome, const QString& suggerimento, const QString& immagine,
                              const QString& grigia) {
        ui::PictureButton* p = f.pictureButton(this, nome, QString(), immagine, grigia);
        p->setToolTip(suggerimento);
        barra->addWidget(p);
        return p;
    };
    m_cmdFirst = pulsante(u"cmdFirst"_s, u"Primo Intervento"_s, u"imgPrimo"_s, u"imgPrimoD"_s);
    m_cmdPrevious = pulsante(u"cmdPrevious"_s, u"Intervento Precedente"_s, u"imgDietro"_s, u"imgDietroD"_s);
    m_cmdNext = pulsante(u"cmdNext"_s, u"Intervento Successivo"_s, u"imgAvanti"_s, u"imgAvantiD"_s);
    m_cmdLast = pulsante(u"cmdLast"_s, u"Ultimo Intervento"_s, u"imgUltimo"_s, u"imgUltimoD"_s);
    m_cmdVai = pulsante(u"cmdVai"_s, u"Vai all'intervento"_s, u"imgVai"_s, u"imgVaiD"_s);
    m_cmdInserisci =
        pulsante(u"cmdInserisci"_s, u"Inserisci Nuovo Intervento"_s, u"imgNuovo"_s, u"imgNuovoD"_s);
    m_cmdSalva = pulsante(u"cmdSalva"_s, u"Salva Intervento"_s, u"imgSalva"_s, u"imgSalvaD"_s);
    m_cmdElimina = pulsante(u"cmdElimina"_s, u"Cancella Intervento"_s, u"imgCance"_s, u"imgCanceD"_s);
    m_cmdStampa =
        pulsante(u"cmdStampa"_s, u"Stampa Bozza deli'intervento"_s, u"imgStampa"_s, u"imgStampaD"_s);
    m_cmdDuplica = pulsante(u"cmdDuplica"_s, u"Duplica Corso"_s, u"imgDuplicaD"_s, u"imgDuplicaD"_s);
    m_cmdEsci = pulsante(u"cmdEsci"_s, u"Esci dalla Scheda Intervento"_s, u"imgExit"_s, QString());
    m_cmdAiuto = pulsante(u"cmdAiuto"_s, u"Aiuto"_s, u"imgHelp"_s, QString());
    m_cmdTest = pulsante(u"cmdTest"_s, u"Test"_s, u"imgHelp"_s, QString());
    // The test button is shown only when the application state has Debug set.
    m_cmdTest->setVisible(m_state.Debug);
    barra->addStretch();
    layout->addLayout(barra);

    // Tab indexes 0 to 5 follow `m_tab0` to `m_tab5`; `mostraCampo` pages refer to these indexes.
    // The first three tabs share the label "Sez. 2.1".
    m_SSTab1 = new QTabWidget(this);
    m_SSTab1->setObjectName(u"SSTab1"_s);
    m_tab0 = new SchedaClassificazione(f, m_SSTab1);
    m_tab1 = new SchedaPartecipanti(f, m_SSTab1);
    m_tab2 = new SchedaDurata(f, m_SSTab1);
    m_tab3 = new SchedaPreventivo(f, m_SSTab1);
    m_tab4 = new SchedaPriorita(f, m_SSTab1);
    m_tab5 = new SchedaSoggetti(f, m_SSTab1);
    m_SSTab1->addTab(m_tab0, u"Sez. 2.1"_s);
    m_SSTab1->addTab(m_tab1, u"Sez. 2.1"_s);
    m_SSTab1->addTab(m_tab2, u"Sez. 2.1"_s);
    m_SSTab1->addTab(m_tab3, u"Sez. 2.2"_s);
    m_SSTab1->addTab(m_tab4, u"Sez. 2.3"_s);
    m_SSTab1->addTab(m_tab5, u"Sez. 2.4"_s);
    layout->addWidget(m_SSTab1);
    // Leaving, help and a NO to prior funding (it clears the dates) go on whatever a date box holds.
    for (QWidget* w : std::initializer_list<QWidget*>{m_cmdEsci, m_cmdAiuto, m_tab2->chkPreNo})
        ui::MaskedDateEdit::senzaVerifica(w);

    // The older per-item presentation of the estimate: kept, hidden, emptied at every move.
    m_pannello = new PannelloSpese(*m_services.ui, m_services.de->CorsiDB(), m_tab3);
    m_pannello->setObjectName(u"PannelloSpese"_s);
    m_pannello->hide();

    // Wide enough for a whole line of the expense grid on a 1280-pixel screen, and never larger than
    // the screen it opens on.
    const QRect schermo = (parentWidget() ? parentWidget()->screen() : screen())->availableGeometry();
    // Example: a 1280×1024 screen gives min(1220, 1240) = 1220 by min(900, 964) = 900; a 1024×768
    // screen gives 984 by 708.
    resize(std::min(1220, schermo.width() - 40), std::min(900, schermo.height() - 60));
}

void Corsi::costruisciLegami() {
    SchedaClassificazione& t0 = *m_tab0;
    SchedaPartecipanti& t1 = *m_tab1;
    SchedaDurata& t2 = *m_tab2;

    m_legami.add(ui::label(m_lblCorso, u"Corso"_s).outsideChangeTest());
    // The macrocourse entry is the one with the edition's exact id; no id, the empty entry.
    m_legami.add(
        ui::codedEntry(t0.cmbMacrocorso, u"idMacrocorso"_s)
            .loadWith([list = t0.cmbMacrocorso](const Record& r) {
                // An id of 0 selects the entry with no code. Any other id is matched through its
                // decimal text, and the same text serves as the fallback label.
                const qint64 id = r(u"idMacrocorso").toInt();
                ui::scegliCodice(list, id == 0 ? QString() : QString::number(id), QString::number(id));
            })
            .saveWith([list = t0.cmbMacrocorso](ColumnValues& out) {
                // An entry whose data is empty or not numeric writes 0.
                out.append({u"idMacrocorso"_s, db::Value(qint64(list->currentData().toString().toInt()))});
            }));
    m_legami.add(
        ui::textBox(t0.txtDenCorso, u"DenCorso"_s).loadWith([this, box = t0.txtDenCorso](const Record& r) {
            box->setText(ui::shownText(r(u"DenCorso")));
            m_lblDenCorso->setText(box->text());
        }));
    m_legami.add(ui::textBox(t0.txtDenSottotitolo, u"DenSottotitolo"_s));
    m_legami.add(ui::textBox(t0.txtProgrInter, u"ProgrCodMacrocorso"_s));
    m_legami.add(ui::textBox(t0.txtAccorpInter, u"ProgrAccMacrocorso"_s));
    m_legami.add(ui::textBox(t0.txtNumProt, u"NumProtPiano"_s));
    m_legami.add(ui::textBox(t0.txtDataProt, u"DataProtPiano"_s));
    m_legami.add(voceDescritta(t0.cmbAsse, u"CodAsse"_s, u"DesAsse"_s));
    m_legami.add(voceDescritta(t0.cmbMisura, u"CodMisura"_s, u"DesMisura"_s));
    m_legami.add(voceDescritta(t0.cmbAzione, u"CodAzione"_s, u"DesAzione"_s));
    m_legami.add(ui::codedEntry(t0.cmbSpeseViaggi, u"CodStato"_s));
    m_legami.add(ui::codedEntry(t0.cmbFasciaKm, u"FasciaKM"_s));
    m_legami.add(numeroBox(t2.txtNumGGviaggio, u"NumGGviaggio"_s));
    m_legami.add(voceDescritta(t1.cmbDest, u"CodDest"_s, u"DesDest"_s));
    // The certification follows the action: written, not loaded. A classification its lists no
    // longer offer gives no certification, so the stored one is shown as stored until a listed
    // choice gives the action's own: showing it is no change.
    m_legami.add(ui::codedEntry(t1.cmbCert, u"CodCert"_s)
                     .loadWith([this, list = t1.cmbCert](const Record& r) {
                         // This reads the three classification lists as they stand when the load
                         // runs. When every one of them holds an admitted entry, the list is left
                         // as the action's cascade set it.
                         const SchedaClassificazione& c = *m_tab0;
                         if (ui::voceNonAmmessa(c.cmbAsse) || ui::voceNonAmmessa(c.cmbMisura) ||
                             ui::voceNonAmmessa(c.cmbAzione)) {
                             const QString codice = ui::shownText(r(u"CodCert"));
                             ui::scegliCodice(list, codice, codice);
                         }
                     })
                     .changedWhen(nullptr));
    m_legami.add(ui::optionPair(t1.chkGISI, t1.chkGINO, u"GI"_s, true));
    m_legami.add(ui::optionPair(t2.chkSLSI, t2.chkSLNO, u"SL"_s, false));
    m_legami.add(ui::optionPair(t2.chkPreSI, t2.chkPreNo, u"pre"_s, true));
    // Four columns, NumAll0 to NumAll3; `datiVerifica` reports the enabled state of only the first
    // three.
    for (int i = 0; i < 4; ++i)
        m_legami.add(numeroBox(t1.txtNumAll[i], u"NumAll"_s + QString::number(i)));
    m_legami.add(numeroBox(t2.txtNumAllSostLing, u"NumAllSostLing"_s));
    m_legami.add(numeroBox(t2.txtDurataOre[0], u"DurataAnnOre"_s));
    m_legami.add(numeroBox(t2.txtDurataOre[1], u"DurataAnnOreFAD"_s));
    m_legami.add(ui::textBox(t2.txtBando, u"Bando"_s));
    m_legami.add(ui::textBox(t2.txtAutorita, u"Autorita"_s));
    m_legami.add(ui::textBox(t2.txtMisura, u"Misura"_s));
    m_legami.add(ui::maskedDate(t2.mskDataPresentazione, u"DataPresentazione"_s));
    m_legami.add(ui::maskedDate(t2.mskDataScadenza, u"DataScadenza"_s));
    // The total is recomputed from the expense lines, never loaded.
    {
        // There is no load, so showing an edition leaves the label as the expense computation set
        // it. The save parses the label's text.
        Binding tot;
        tot.column = u"CostoTotale"_s;
        tot.control = m_tab3->lblTotale;
        tot.save = [l = m_tab3->lblTotale](ColumnValues& out) {
            out.append({u"CostoTotale"_s, db::Value(numeroDaTesto(l->text()))});
        };
        m_legami.add(std::move(tot));
    }
    // Columns chkPOC_0, chkPOC_1 and chkPOC_2, one box each.
    for (int i = 0; i < 3; ++i)
        m_legami.add(priorita(m_tab4->chkPOC[i], u"chkPOC_"_s + QString::number(i)));
    m_legami.add(ui::textBox(m_tab4->txtEstremiAccordo, u"EstremiAccordo"_s));
}

void Corsi::mostraEdizione(const Edizione& ed) {
    // The edition becomes a record, and every binding then loads from that same record.
    m_legami.load(recordEdizione(ed));
}

Edizione Corsi::edizioneScheda() const {
    // This starts from a default edition, then applies the bound values. The context fields are
    // set afterwards, so they win over any bound column of the same name.
    Edizione ed;
    applicaValori(m_legami.values(), ed);
    ed.numDoma = m_state.NumDomaCorrente;
    ed.grupOpe = m_state.GrupOpeCorrente;
    // The operator and site are kept as text in the state and converted here through `core::Val`.
    ed.operatore = qint32(core::Val(m_state.OperatoreCorrente));
    ed.sede = qint32(core::Val(m_state.SedeCorrente));
    // A new edition carries an empty code, which is what the insertion path expects before a code
    // is assigned.
    ed.corso = m_stato.NuovaEdizione ? QString() : m_state.CorsoCorrente;
    return ed;
}

DatiVerificaCorso Corsi::datiVerifica() const {
    const SchedaPartecipanti& t1 = *m_tab1;
    const SchedaDurata& t2 = *m_tab2;
    DatiVerificaCorso d;
    d.chkGISI = t1.chkGISI->isChecked();
    d.chkGINO = t1.chkGINO->isChecked();
    // The macrocourse id is read from the list's current data; an empty entry gives 0.
    const qint32 macrocorso = qint32(m_tab0->cmbMacrocorso->currentData().toString().toInt());
    d.chkPreSI = t2.chkPreSI->isChecked();
    d.chkPreNo = t2.chkPreNo->isChecked();
    d.domandaBloccata = m_state.DomandaBloccata;
    d.txtNumGGviaggioAbilitato = t2.txtNumGGviaggio->isEnabled();
    for (int i = 0; i < 3; ++i)
        d.txtNumAllAbilitato[i] = t1.txtNumAll[i]->isEnabled();
    const QString sostegno = t2.txtNumAllSostLing->text().trimmed();
    // An empty box counts as numeric, so only text that fails to parse marks the field.
    d.sostLingNumerico = sostegno.isEmpty() || core::numeroDaTesto(sostegno).has_value();
    // A locked application shows its codes as stored and refuses none of them; leaving keeps
    // such a code as stored, so it does not hold the sheet either.
    if (!m_state.DomandaBloccata && !m_uscendo)
        for (const QComboBox* l :
             {m_tab0->cmbMacrocorso, m_tab0->cmbAsse, m_tab0->cmbMisura, m_tab0->cmbAzione,
              m_tab0->cmbSpeseViaggi, m_tab0->cmbFasciaKm, t1.cmbDest})
            if (ui::voceNonAmmessa(l))
                d.nonAmmesse.push_back({l->objectName(), l->currentData().toString()});
    // The grids show these rows; counted where they are stored.
    const QList<db::Value> chiave{db::Value(qint64(m_state.NumDomaCorrente)),
                                  db::Value(qint64(m_state.SedeCorrente.toInt())),
                                  db::Value(m_state.CorsoCorrente)};
    // The same three-part key (application, site, code) filters both counts.
    const QString dove = u" WHERE NumDoma = ? AND SedeInteressata = ? AND Corso = ?"_s;
    db::Connection& cn = m_services.de->CorsiDB();
    db::Status st;
    // Each read runs only if the one before it succeeded. The first failure is kept in
    // `d.lettura`, so the checks can tell a failed read from a zero count.
    d.partner = int(cn.scalar(u"SELECT COUNT(*) FROM CorsiPartnerEstero"_s + dove, chiave, &st).toInt());
    if (st.ok())
        d.soggetti =
            int(cn.scalar(u"SELECT COUNT(*) FROM SoggettiInteressati"_s + dove, chiave, &st).toInt());
    // The escorts follow the macrocourse's template, whatever the pair's enabled state.
    if (st.ok())
        st = PrevistiAccompagnatori(cn, macrocorso, d.accompagnatoriPrevisti);
    d.lettura = st;
    // The total is taken from the label's text, the figure the expense lines produced, not from
    // the stored row.
    d.totaleSpese = numeroDaTesto(m_tab3->lblTotale->text());
    return d;
}

} // namespace courses
