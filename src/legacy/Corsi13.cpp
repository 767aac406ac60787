// The earlier sheet's frame: header, six tabs and the toolbar.
#include "legacy/Corsi13.h"
#include "legacy/GrigliePartner13.h"
#include "legacy/SchedaSpese13.h"
#include "legacy/SpeseCorsi13.h"

#include "core/AppState.h"
#include "core/Services.h"
#include "courses/PezziSchede.h"
#include "data/DE.h"

#include "platform/db/Connection.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/Immagini.h"
#include "platform/ui/MaskedDateEdit.h"
#include "platform/ui/PictureButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace legacy {

namespace {

// Only application, site, course and macrocourse reach the expense helpers; the edition's other
// fields do not select its lines.
EdizioneSpese13 spese(const Edizione13& ed) {
    return {ed.numDoma, ed.sede, ed.corso, ed.idMacrocorso};
}

QString chiaveAzione(const Edizione13& ed) {
    return ed.codAzione.isEmpty() ? QString() : ed.codAsse + u'.' + ed.codMisura + u'.' + ed.codAzione;
}

// The five participant boxes as the stored counts give them (box 4: tutors of both kinds).
QStringList caselle(const Edizione13& ed) {
    // The stored counts come first, in order, and the sum of the second and third is appended as
    // the last box.
    QStringList l;
    for (int n : ed.numAll)
        l << QString::number(n);
    l << QString::number(ed.numAll[1] + ed.numAll[2]);
    return l;
}

} // namespace

// The steps run in order inside the caller's transaction: copy the template lines, write them
// computed from the boxes and action key, then read the total; the first failing status returns at
// once and undoing the work is left to the caller.
db::Status SpeseCorso13::copiaRighe(db::Connection& db, const Edizione13& ed, double& totale) {
    const EdizioneSpese13 es = spese(ed);
    if (db::Status st = CopiaSpeseMacrocorso(db, es); !st.ok())
        return st;
    if (db::Status st = AggiornaGrigliaSpese(db, es, caselle(ed), chiaveAzione(ed)); !st.ok())
        return st;
    return LeggiTotaleEdizione(db, es, totale);
}

db::Status SpeseCorso13::ricalcolaRighe(db::Connection& db, const Edizione13& ed, bool* scritte) {
    // scritte is cleared first, so every early return reports no write; boxes that are not all
    // numbers, or an edition not yet stored, give success without reading anything.
    if (scritte)
        *scritte = false;
    const EdizioneSpese13 es = spese(ed);
    const auto numeri = LeggiPartecipanti(caselle(ed));
    if (!numeri || !es.registrata())
        return db::Status::success();
    std::vector<RigaSpesa13> righe;
    if (db::Status st = LeggiRigheSpesa13(db, es, righe); !st.ok())
        return st;
    // The computation runs on a copy only to compare with the stored lines; the write below
    // receives the boxes and action key, not nuove, so it works from the counts again.
    std::vector<RigaSpesa13> nuove = righe;
    CalcolaSpese13(nuove, *numeri, FinaleAzione(chiaveAzione(ed)));
    // Lines that already follow the counts are not written again.
    if (nuove == righe)
        return db::Status::success();
    return AggiornaGrigliaSpese(db, es, caselle(ed), chiaveAzione(ed), scritte);
}

db::Status SpeseCorso13::righeSalvataggio(db::Connection& db, const Edizione13& ed, double& totale,
                                          bool& scritte) {
    // The total is read after the possible write, so it reflects the recomputed lines.
    if (db::Status st = ricalcolaRighe(db, ed, &scritte); !st.ok())
        return st;
    return LeggiTotaleEdizione(db, spese(ed), totale);
}

db::Status SpeseCorso13::totale(db::Connection& db, const Edizione13& ed, double& totale) {
    return LeggiTotaleEdizione(db, spese(ed), totale);
}

db::Status SpeseCorso13::fuoriIntervallo(db::Connection& db, const Edizione13& ed, QString& righe) {
    return controllaSpese(db, spese(ed), righe);
}

db::Status SpeseCorso13::contaPartner(db::Connection& db, const Edizione13& ed, int& partner, int& soggetti) {
    // Both counts are read before either output is set, so on a failure partner and soggetti keep
    // the values they had.
    qint64 p = 0, s = 0;
    if (db::Status st = ContaRecord(db, u"PartnerIntermediario"_s, spese(ed), p); !st.ok())
        return st;
    if (db::Status st = ContaRecord(db, u"SoggettiInteressati"_s, spese(ed), s); !st.ok())
        return st;
    partner = int(p);
    soggetti = int(s);
    return db::Status::success();
}

// With no expense object given the default SpeseCorso13 is used; building, event wiring and the
// load all run inside the constructor, so ApriCorsi13 can read daChiudere before any show.
Corsi13::Corsi13(core::AppState& state, core::Services& services, QWidget* parent,
                 std::unique_ptr<SpeseCorso13> spese)
    : QDialog(parent)
    , m_state(state)
    , m_services(services)
    , m_spese(spese ? std::move(spese) : std::make_unique<SpeseCorso13>()) {
    setObjectName(u"Corsi13"_s);
    setWindowTitle(u"Sezione 3 - Caratteristiche dell'intervento"_s);
    costruisci();
    collegaEventi();
    Form_Load();
}

Corsi13::~Corsi13() = default;

void Corsi13::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Both actions go through a zero timer so they run after the show completes; a sheet marked to
    // close is rejected with m_chiusa set first, and Form_Activate is not queued for that show.
    if (m_daChiudere) {
        QTimer::singleShot(0, this, [this] {
            m_chiusa = true;
            done(QDialog::Rejected);
        });
        return;
    }
    QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

db::Connection& Corsi13::db() const {
    return m_services.de->CorsiDB();
}

void Corsi13::costruisci() {
    const ui::FormBuilder f(*m_services.ui);
    ui::Immagini::applyBackground(this);
    auto* v = new QVBoxLayout(this);

    auto* f2 = courses::cornice(this, u"Domanda e corso selezionati"_s, u"Frame2"_s);
    auto* testa = new QHBoxLayout(f2);
    testa->addWidget(f.label(f2, u"Domanda"_s));
    testa->addWidget(f.label(f2, QString::number(m_state.NumDomaCorrente), u"lblProposta"_s));
    testa->addWidget(f.label(f2, m_state.GrupOpeCorrente, u"lblGrOpe"_s));
    testa->addWidget(f.label(f2, m_state.OperatoreCorrente, u"lblOpe"_s));
    testa->addWidget(f.label(f2, m_state.DenominazioneOPCorrente, u"lblDenOpe"_s));
    // The province is never filled: caption and label stay hidden.
    for (QLabel* l : {f.label(f2, u"Prov."_s), f.label(f2, QString(), u"lblProvincia"_s)}) {
        l->hide();
        testa->addWidget(l);
    }
    testa->addWidget(f.label(f2, u"Progr."_s));
    lblCorso = f.label(f2, u" ---- "_s, u"lblCorso"_s);
    lblDenCorso = f.label(f2, QString(), u"lblDenCorso"_s);
    testa->addWidget(lblCorso);
    testa->addWidget(lblDenCorso, 1);
    v->addWidget(f2);

    // The first three tabs share one caption; the expense page sits at index 3, between pagina2
    // and pagina4.
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(u"SSTab1"_s);
    SSTab1->addTab(pagina0(f), u"Sez. 2.1"_s);
    SSTab1->addTab(pagina1(f), u"Sez. 2.1"_s);
    SSTab1->addTab(pagina2(f), u"Sez. 2.1"_s);
    schedaSpese = new SchedaSpese13(m_state, m_services);
    // The sheet's total label is the expense widget's own, so the total shows inside the expense
    // tab.
    lblTotale = schedaSpese->lblTotale;
    paginaSpese = new QWidget;
    {
        auto* l = new QVBoxLayout(paginaSpese);
        l->addWidget(f.label(paginaSpese, u"Spese Edizione"_s));
        l->addWidget(schedaSpese, 1);
    }
    SSTab1->addTab(paginaSpese, u"Sez. 2.2"_s);
    SSTab1->addTab(pagina4(f), u"Sez. 2.3"_s);
    SSTab1->addTab(pagina5(f), u"Sez. 2.4"_s);
    // Both grids receive InserisciCorso as their callback and the grid and button pointers as they
    // stand once every page has been built.
    grigliaPartner = GrigliaPartner13(
        m_state, m_services, {GrdPartner, CmdInsPartner, CmdModPartner, CmdCancPartner},
        [this] { return InserisciCorso(); }, this);
    grigliaSoggetti = GrigliaSoggetti13(
        m_state, m_services, {GrdSoggetti, CmdInsSoggetto, CmdModSoggetto, CmdCancSoggetto},
        [this] { return InserisciCorso(); }, this);
    // A partner or subject is added only to the edition read, never to another one under its code.
    const auto nellaLetta = [this](const QString& titolo, const std::function<db::Status()>& scrivi) {
        // m_riga is read at each call, not when the lambda is made, so the check follows whichever
        // edition was loaded last.
        return m_ciclo->scriviSeComeLetta(titolo, courses::IdentitaEdizione(m_riga), scrivi);
    };
    grigliaPartner->setScritturaEdizione(nellaLetta);
    grigliaSoggetti->setScritturaEdizione(nellaLetta);
    v->addWidget(SSTab1, 1);

    // Twelve picture buttons of one size; a disabled one shows its grey picture.
    auto* barra = new QHBoxLayout;
    const auto pulsante = [&](const QString& nome, const QString& suggerimento, const QString& immagine,
                              const QString& grigia) {
        auto* b = new QPushButton(this);
        b->setObjectName(nome);
        b->setToolTip(suggerimento);
        // Auto-default is off so Enter in a field does not press a toolbar button.
        b->setAutoDefault(false);
        QIcon icona;
        icona.addPixmap(ui::Immagini::picture(immagine), QIcon::Normal);
        // Without a grey picture, as for help and exit, the normal one is shown disabled too.
        icona.addPixmap(ui::Immagini::picture(grigia.isEmpty() ? immagine : grigia), QIcon::Disabled);
        b->setIcon(icona);
        b->setIconSize(QSize(32, 32));
        b->setFixedSize(44, 44);
        barra->addWidget(b);
        return b;
    };
    cmdFirst = pulsante(u"cmdFirst"_s, u"Primo Corso"_s, u"imgPrimo"_s, u"imgPrimoD"_s);
    cmdPrevious = pulsante(u"cmdPrevious"_s, u"Corso Precedente"_s, u"imgDietro"_s, u"imgDietroD"_s);
    cmdNext = pulsante(u"cmdNext"_s, u"Corso Successivo"_s, u"imgAvanti"_s, u"imgAvantiD"_s);
    cmdLast = pulsante(u"cmdLast"_s, u"Ultimo Corso"_s, u"imgUltimo"_s, u"imgUltimoD"_s);
    cmdVai = pulsante(u"cmdVai"_s, u"Vai al Corso"_s, u"imgVai"_s, u"imgVaiD"_s);
    cmdAiuto = pulsante(u"cmdAiuto"_s, u"Aiuto"_s, u"imgHelp"_s, {});
    cmdInserisci = pulsante(u"cmdInserisci"_s, u"Inserisci Nuovo Corso"_s, u"imgNuovo"_s, u"imgNuovoD"_s);
    cmdDuplica = pulsante(u"cmdDuplica"_s, u"Duplica Corso"_s, u"imgDuplicaD"_s, u"imgDuplicaD"_s);
    cmdStampa = pulsante(u"cmdStampa"_s, u"Stampa Bozza del Corso"_s, u"imgStampa"_s, u"imgStampaD"_s);
    cmdElimina = pulsante(u"cmdElimina"_s, u"Cancella Corso"_s, u"imgCance"_s, u"imgCanceD"_s);
    cmdSalva = pulsante(u"cmdSalva"_s, u"Salva Corso"_s, u"imgSalva"_s, u"imgSalvaD"_s);
    cmdEsci = pulsante(u"cmdEsci"_s, u"Esci dalla Scheda Corso"_s, u"imgExit"_s, {});
    barra->addStretch();
    v->addLayout(barra);
    // Leaving, help and a NO to prior funding (it clears the dates) go on whatever a date box holds.
    for (QWidget* w : std::initializer_list<QWidget*>{cmdEsci, cmdAiuto, chkPreNo})
        ui::MaskedDateEdit::senzaVerifica(w);

    // Room for the longest tab, and never larger than the screen it opens on.
    const QRect schermo = (parentWidget() ? parentWidget()->screen() : screen())->availableGeometry();
    // Example: a 1280x800 available area gives 1100 wide and 740 high; the parent's screen is used
    // when there is a parent.
    resize(std::min(1100, schermo.width() - 40), std::min(820, schermo.height() - 60));

    // The bindings are built last, once every page has created its controls.
    costruisciLegami();
}

// A sheet that marked itself for closing while being built is never shown; either way
// ChiamanteSelezione is set back to "Main" before the sheet is destroyed.
void ApriCorsi13(core::AppState& state, core::Services& services, QWidget* parent) {
    Corsi13 w(state, services, parent);
    if (!w.daChiudere())
        services.ui->showModal(&w);
    state.ChiamanteSelezione = u"Main"_s;
}

} // namespace legacy
