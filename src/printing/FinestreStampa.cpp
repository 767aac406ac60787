/*
 * Dialog chain of the draft and final print. SelBozza is never shown: its esegui loads the
 * application's sites and, unless that fails, selects all sites and opens StBozza modally.
 * StBozza's Conferma stores the pause between documents and the PDF choice in AppState, sets
 * TipoStampa from ModoStampa and opens ViewStam modally. ViewStam starts MotoreStampa once it is
 * first shown and closes itself when the engine returns. The dialogs pass their choices through
 * the shared AppState, not through return values. The engine's message boxes go through
 * UiSenzaAvanzamento so that the progress window is hidden before each one.
 */
#include "printing/FinestreStampa.h"

#include "core/AppState.h"
#include "core/Controlli.h"
#include "core/Services.h"
#include "data/DE.h"
#include "data/Lookups.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/Ui.h"
#include "printing/MotoreStampa.h"
#include "printing/SchedeEdizione.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace printing {

namespace {

// Exact comparison with the mode text; any other ModoStampa counts as not a draft.
bool bozza(const core::AppState& state) {
    return state.ModoStampa == u"Stampa Bozza";
}

// The object name is set only when one is given; unnamed labels are purely decorative text.
QLabel* etichetta(QWidget* parent, const QString& nome, const QString& testo = {}) {
    auto* l = new QLabel(testo, parent);
    if (!nome.isEmpty())
        l->setObjectName(nome);
    return l;
}

// With autoDefault off, a button does not become the dialog's default when it takes the focus, so
// Enter does not press it.
QPushButton* pulsante(QWidget* parent, const QString& nome, const QString& testo) {
    auto* b = new QPushButton(testo, parent);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}

// The program's Ui, with the progress window hidden before anything asks the user: a box
// must not stand in front of a window left empty while the print waits for the answer.
class UiSenzaAvanzamento final : public ui::Ui {
public:
    // avanzamento is the ViewStam window itself; the wrapper never owns or deletes it.
    UiSenzaAvanzamento(ui::Ui& ui, QWidget* avanzamento)
        : m_ui(ui)
        , m_avanzamento(avanzamento) {}

    // Every call that waits for the user hides the progress window first, then forwards to the
    // program's Ui.
    ui::Answer msgBox(const QString& text, ui::Buttons buttons, ui::Icon icon,
                      const ui::Title& title) override {
        nascondi();
        return m_ui.msgBox(text, buttons, icon, title);
    }
    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText) override {
        nascondi();
        return m_ui.inputBox(prompt, title, defaultText);
    }
    QString openFileName(const QString& title, const QString& startDir, const QString& filter) override {
        nascondi();
        return m_ui.openFileName(title, startDir, filter);
    }
    QString saveFileName(const QString& title, const QString& startDir, const QString& filter) override {
        nascondi();
        return m_ui.saveFileName(title, startDir, filter);
    }
    int showModal(QDialog* dialog) override {
        nascondi();
        return m_ui.showModal(dialog);
    }
    bool showLog(const QString& path) override {
        nascondi();
        return m_ui.showLog(path);
    }
    // Calls that ask the user nothing are forwarded without hiding the window.
    void setWaitCursor(bool on) override { m_ui.setWaitCursor(on); }
    void beep() override { m_ui.beep(); }
    void processEvents() override { m_ui.processEvents(); }
    bool openDocument(const QString& pathOrUrl) override { return m_ui.openDocument(pathOrUrl); }
    void showHelp(int context) override { m_ui.showHelp(context); }
    void addWaitWindow(QWidget* window) override { m_ui.addWaitWindow(window); }

private:
    void nascondi() { m_avanzamento->hide(); }

    ui::Ui& m_ui;
    QWidget* m_avanzamento;
};

} // namespace

// ---------------------------------------------------------------- ViewStam

ViewStam::ViewStam(core::AppState& state, core::Services& s, DocumentiEdizione* edizioni, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , m_uiStampa(std::make_unique<UiSenzaAvanzamento>(*s.ui, this))
    , m_motore(std::make_unique<MotoreStampa>(state, *m_uiStampa, s.de->CorsiDB(), edizioni)) {
    // m_uiStampa is declared before m_motore, so the wrapper already exists when the engine is
    // built with a reference to it.
    setObjectName(u"ViewStam"_s);
    setWindowTitle(u"Stampa in corso..."_s);
    auto* lay = new QGridLayout(this);
    lay->addWidget(etichetta(this, u"lblStato"_s, u"Compilazione in corso ..."_s), 0, 0, 1, 2);
    lay->addWidget(etichetta(this, u"lblPagina"_s, u"Pagina"_s), 1, 0);
    m_lblPag = etichetta(this, u"lblPag"_s);
    lay->addWidget(m_lblPag, 1, 1);
    m_cmAnnStamp = pulsante(this, u"cmAnnStamp"_s, u"Annulla"_s);
    lay->addWidget(m_cmAnnStamp, 2, 0, 1, 2);
    connect(m_cmAnnStamp, &QPushButton::clicked, this, &ViewStam::cmAnnStamp_Click);
    // The window is shown again only while esegui is running, so a progress call made after the
    // end does not reopen it. repaint paints the number at once instead of waiting for the event
    // loop.
    m_motore->setAvanzamento([this](int n) {
        if (m_inCorso && !isVisible())
            show(); // the print goes on after a box that hid the window
        m_lblPag->setText(QString::number(n));
        m_lblPag->repaint();
    });
}

ViewStam::~ViewStam() = default;

// m_avviata makes the run start once only, even though the progress callback shows the window
// again after a box has hidden it.
void ViewStam::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!m_avviata) {
        m_avviata = true;
        // The zero-delay timer lets the window appear on screen before the print, which runs to
        // its end inside esegui, begins.
        QTimer::singleShot(0, this, &ViewStam::esegui);
    }
}

// The print type chosen in AppState picks the engine method. A type not listed leaves m_riuscita
// false. The window is accepted in every case, so callers read the outcome from riuscita() rather
// than from the dialog's result.
void ViewStam::esegui() {
    m_inCorso = true;
    const QString tipo = m_state.TipoStampa;
    m_riuscita = false;
    if (tipo == u"BOZZA" || tipo == u"ORIGINALE" || tipo == u"COPIA")
        m_riuscita = m_motore->StampaApplicazione();
    else if (tipo == u"BOZZA CORSO")
        m_riuscita = m_motore->StampaCorsoBozza();
    else if (tipo == u"CippaLippa")
        m_riuscita = m_motore->StampaProvaPdf() && !m_motore->fermato();
    m_inCorso = false;
    done(QDialog::Accepted);
}

// During a run this only asks the engine to stop, and the window stays open until esegui closes
// it. Outside a run it closes the window at once as rejected.
void ViewStam::cmAnnStamp_Click() {
    m_motore->annulla();
    if (!m_inCorso)
        done(QDialog::Rejected);
}

// Esc and the close box go through the same path as Annulla, so they cannot close the window in
// the middle of a run.
void ViewStam::reject() {
    cmAnnStamp_Click();
}

// ---------------------------------------------------------------- StBozza

StBozza::StBozza(core::AppState& state, core::Services& s, DocumentiEdizione* edizioni, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , m_s(s)
    , m_edizioni(edizioni) {
    setObjectName(u"StBozza"_s);
    const bool b = bozza(state);
    // The help page follows the print mode, and both the "?" button and F1 use it.
    m_contestoAiuto = b ? 8000 : 9000;
    setWindowTitle(b ? u"Stampa"_s : u"Stampa Originale, Copia"_s);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(
        etichetta(this, u"lblTitolo"_s,
                  b ? u"STAMPA DELLA DOMANDA."_s : u"STAMPA DEL MODULO DI DOMANDA ORIGINALE E IN COPIA."_s));

    auto* domanda = new QGroupBox(u"Domanda selezionata"_s, this);
    auto* gd = new QGridLayout(domanda);
    gd->addWidget(etichetta(domanda, u"lblGrOpePres"_s, state.GrupOpeCorrente), 0, 0);
    gd->addWidget(etichetta(domanda, u"lblOpePres"_s, state.OperatoreCorrente.trimmed()), 0, 1);
    gd->addWidget(etichetta(domanda, u"lblDenOpePres"_s, state.DenominazioneOPCorrente), 0, 2);
    gd->addWidget(etichetta(domanda, u"lblProposta"_s, QString::number(state.NumDomaCorrente)), 1, 0);
    gd->addWidget(
        etichetta(domanda, u"lblProv"_s, data::RecuperaSigProv(*s.ui, s.de->CorsiDB(), state.ProvCorrente)),
        1, 1);
    lay->addWidget(domanda);
    lay->addWidget(etichetta(this, u"lblTipoStampa"_s));

    auto* intervallo = new QGroupBox(u" Intervallo di stampa"_s, this);
    auto* gi = new QGridLayout(intervallo);
    gi->addWidget(etichetta(intervallo, {}, u"Intervallo di stampa:"_s), 0, 0);
    // Two digits and digit keys only: a pause of 0 to 99 seconds.
    m_txtIntervallo = ui::FormBuilder(*s.ui).box(intervallo, u"txtIntervallo"_s,
                                                 {.maxLength = 2, .filter = ui::FiltroTasti::Numerico});
    m_txtIntervallo->setText(u"0"_s);
    gi->addWidget(m_txtIntervallo, 0, 1);
    gi->addWidget(etichetta(intervallo, {}, u"secondi."_s), 0, 2);
    auto* notaIntervallo =
        etichetta(intervallo, {},
                  u"Un intervallo tra i documenti aiuta le stampanti con poca memoria per la "
                  "coda di stampa; 0 non imposta alcun intervallo."_s);
    notaIntervallo->setWordWrap(true);
    gi->addWidget(notaIntervallo, 1, 0, 1, 3);
    lay->addWidget(intervallo);

    m_chkPdf = new QCheckBox(u"Stampa su file PDF"_s, this);
    m_chkPdf->setObjectName(u"chkPdf"_s);
    m_chkPdf->setChecked(true);
    lay->addWidget(m_chkPdf);
    lay->addWidget(etichetta(this, {}, u"Non verrà prodotta una stampa cartacea, ma un documento PDF."_s));
    lay->addWidget(etichetta(this, {}, u"Per consultare il documento occorre un lettore di file PDF."_s));
    auto* avviso = etichetta(this, {},
                             u"Il modulo cartaceo non va spedito: va conservato agli atti dal soggetto "
                             "proponente e reso disponibile per i controlli."_s);
    avviso->setWordWrap(true);
    lay->addWidget(avviso);

    auto* pulsanti = new QHBoxLayout;
    auto* cmdSt = pulsante(this, u"cmdSt"_s, u"Conferma"_s);
    auto* cmdAnnSt = pulsante(this, u"cmdAnnSt"_s, u"Annulla"_s);
    auto* CmdImpStamp = pulsante(this, u"CmdImpStamp"_s, u"Imposta la stampante predefinita"_s);
    auto* cmdAiuto = pulsante(this, u"cmdAiuto"_s, u"?"_s);
    for (QPushButton* p : {cmdSt, cmdAnnSt, CmdImpStamp, cmdAiuto})
        pulsanti->addWidget(p);
    lay->addLayout(pulsanti);
    connect(cmdSt, &QPushButton::clicked, this, &StBozza::cmdSt_Click);
    connect(cmdAnnSt, &QPushButton::clicked, this, &QDialog::reject);
    connect(CmdImpStamp, &QPushButton::clicked, this, &StBozza::CmdImpStamp_Click);
    connect(cmdAiuto, &QPushButton::clicked, this,
            [this] { core::MostraAiuto(*m_s.ui, m_state, m_contestoAiuto); });
}

// F1 opens the same page as the "?" button, whichever control has the focus.
void StBozza::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        core::MostraAiuto(*m_s.ui, m_state, m_contestoAiuto);
        return;
    }
    QDialog::keyPressEvent(event);
}

// The dialog starts from the printer chosen earlier. The choice is kept only when the output is a
// native printer, so choosing file output in the dialog changes nothing.
void StBozza::CmdImpStamp_Click() {
    QPrinter stampante;
    if (!m_state.StampanteScelta.isEmpty())
        stampante.setPrinterName(m_state.StampanteScelta);
    QPrintDialog dialogo(&stampante, this);
    dialogo.setObjectName(u"CRStampa"_s);
    dialogo.setOptions(QAbstractPrintDialog::PrintShowPageSize);
    if (m_s.ui->showModal(&dialogo) == QDialog::Accepted &&
        stampante.outputFormat() == QPrinter::NativeFormat)
        m_state.StampanteScelta = stampante.printerName();
}

void StBozza::cmdSt_Click() {
    // Seconds become milliseconds: "5" gives 5000, and an empty text gives 0, which means no
    // pause.
    m_state.PausaStampa = m_txtIntervallo->text().trimmed().toInt() * 1000;
    m_state.StampaPDF = m_chkPdf->isChecked();
    const bool definitiva = m_state.ModoStampa == u"Stampa Definitivo";
    // Only the draft and final modes print; any other mode closes nothing and does nothing.
    if (!bozza(m_state) && !definitiva)
        return;
    m_state.TipoStampa = definitiva ? u"ORIGINALE"_s : u"BOZZA"_s;
    // The progress window lives on the stack, so its engine and its result are gone when this
    // method returns.
    ViewStam motore(m_state, m_s, m_edizioni, this);
    m_s.ui->showModal(&motore);
    // Only a final print that came out whole may mark the application printed.
    if (definitiva && motore.riuscita())
        m_state.StampaDefinitivaEseguita = true;
}

// ---------------------------------------------------------------- SelBozza

SelBozza::SelBozza(core::AppState& state, core::Services& s, DocumentiEdizione* edizioni, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , m_s(s)
    , m_edizioni(edizioni) {
    setObjectName(u"SelBozza"_s);
    const bool b = bozza(state);
    setWindowTitle(b ? u"Stampa Bozza"_s : u"Stampa Originale, Copia"_s);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(etichetta(this, u"lblTitolo"_s,
                             b ? u"Stampa della bozza della domanda."_s
                               : u"Stampa del modulo di domanda originale e in copia."_s));
    auto* opzioni = new QGroupBox(u"Opzioni possibili"_s, this);
    auto* lo = new QVBoxLayout(opzioni);
    m_OpzTuttiComp = new QRadioButton(u"Stampa per tutte le sedi che presentano corsi"_s, opzioni);
    m_OpzTuttiComp->setObjectName(u"OpzTuttiComp"_s);
    m_OpzSelcomp = new QRadioButton(u"Seleziona sede per cui si desidera stampare la bozza"_s, opzioni);
    m_OpzSelcomp->setObjectName(u"OpzSelcomp"_s);
    m_cmbCompoSt = new QComboBox(opzioni);
    m_cmbCompoSt->setObjectName(u"cmbCompoSt"_s);
    lo->addWidget(m_OpzTuttiComp);
    lo->addWidget(m_OpzSelcomp);
    lo->addWidget(m_cmbCompoSt);
    lay->addWidget(opzioni);
    m_chkPdf = new QCheckBox(u"Stampa su file PDF"_s, this);
    m_chkPdf->setObjectName(u"chkPdf"_s);
    m_chkPdf->setChecked(true);
    lay->addWidget(m_chkPdf);
    lay->addWidget(etichetta(this, {}, u"Non verrà prodotta una stampa cartacea, ma un documento PDF."_s));
    lay->addWidget(etichetta(
        this, {}, u"La versione minima richiesta di Acrobat Reader per la stampa del PDF è la 6.0"_s));
    lay->addWidget(etichetta(this, u"lblTipoStampa"_s));
    auto* pulsanti = new QHBoxLayout;
    m_cmdConfe = pulsante(this, u"cmdConfe"_s, u"Conferma"_s);
    auto* cmdAnnul = pulsante(this, u"cmdAnnul"_s, u"Annulla"_s);
    pulsanti->addWidget(m_cmdConfe);
    pulsanti->addWidget(cmdAnnul);
    lay->addLayout(pulsanti);
    // Choosing all sites enables Conferma at once. Choosing one site disables it until a site is
    // activated in the list.
    connect(m_OpzTuttiComp, &QRadioButton::toggled, this, [this](bool on) {
        m_cmbCompoSt->setEnabled(!on);
        m_cmdConfe->setEnabled(true);
    });
    connect(m_OpzSelcomp, &QRadioButton::toggled, this, [this](bool on) {
        m_cmbCompoSt->setEnabled(on);
        m_cmdConfe->setEnabled(false);
    });
    connect(m_cmbCompoSt, &QComboBox::activated, this, [this] { m_cmdConfe->setEnabled(true); });
    connect(m_cmdConfe, &QPushButton::clicked, this, &SelBozza::cmdConfe_Click);
    connect(cmdAnnul, &QPushButton::clicked, this, &QDialog::reject);
    caricaSedi();
}

// Either failure sets m_inErrore, which makes esegui stop before opening the print window. Each
// list entry reads "Componente - name (first 30 characters) - TipoCompo - Indirizzo".
void SelBozza::caricaSedi() {
    m_inErrore = false;
    const Righe sedi = leggiSedi(m_s.de->CorsiDB(), m_state.NumDomaCorrente, QString());
    if (!sedi.stato.ok()) {
        m_s.ui->msgBox(u"Errore "_s + QString::number(sedi.stato.number) + u"\r\n"_s + sedi.stato.text +
                           u"\r\nImpossibile leggere le sedi della domanda: la stampa non è possibile."_s,
                       ui::Buttons::Ok, ui::Icon::Critical, u"Stampa Modulo di Domanda"_s);
        m_inErrore = true;
        return;
    }
    if (sedi.righe.isEmpty()) {
        m_s.ui->msgBox(u"Nessun corso nella domanda selezionata: impossibile effettuare la stampa!"_s,
                       ui::Buttons::Ok, ui::Icon::Critical, u"Stampa Modulo di Domanda"_s);
        m_inErrore = true;
        return;
    }
    m_cmbCompoSt->clear();
    for (const Riga& r : sedi.righe) {
        m_cmbCompoSt->addItem(TestoCampo(r[u"Componente"]) + u" - "_s +
                              TestoCampo(r[u"CorsiCompo_Denominazione"]).left(30) + u" - "_s +
                              TestoCampo(r[u"TipoCompo"]) + u" - "_s + TestoCampo(r[u"Indirizzo"]));
    }
    m_cmbCompoSt->setCurrentIndex(0);
}

// The dialog is never shown: all sites are selected in code and the confirmation runs directly.
void SelBozza::esegui() {
    if (m_inErrore)
        return;
    m_OpzTuttiComp->setChecked(true);
    cmdConfe_Click();
}

void SelBozza::cmdConfe_Click() {
    m_state.StampaPDF = m_chkPdf->isChecked();
    // The site number is the text before the first " - ". Example: "3 - Name - X - Y" gives
    // SedeCorrente "3" and DesSedeCorrente "Name - X - Y". With no separator, left(-1) gives the
    // whole line.
    if (m_OpzSelcomp->isChecked() && m_cmbCompoSt->currentIndex() >= 0) {
        const QString riga = m_cmbCompoSt->currentText();
        const qsizetype sep = riga.indexOf(u" - "_s);
        m_state.SedeCorrente = riga.left(sep).trimmed();
        m_state.DesSedeCorrente = sep < 0 ? QString() : riga.mid(sep + 3).trimmed();
        m_state.FiltroCorsiSede = u"NumDoma="_s + QString::number(m_state.NumDomaCorrente) +
                                  u" AND SedeInteressata="_s + m_state.SedeCorrente;
    } else {
        m_state.SedeCorrente.clear();
        m_state.DesSedeCorrente.clear();
    }
    // StBozza reads SedeCorrente and the other state while it is open, so the clearing below
    // happens only after it has closed.
    StBozza finestra(m_state, m_s, m_edizioni, this);
    m_s.ui->showModal(&finestra);
    // The print always covers every site; the choice does not outlive it.
    m_state.SedeCorrente.clear();
    m_state.DesSedeCorrente.clear();
}

// The dialog is built on the stack and never shown; esegui runs the whole chain modally before
// this returns.
void ApriStampaBozza(core::AppState& state, core::Services& s, QWidget* parent, DocumentiEdizione* edizioni) {
    SelBozza selezione(state, s, edizioni, parent);
    selezione.esegui();
}

// The edition sheets live on the stack for the length of the chain, and the engine receives a
// pointer to them. ApriStampaBozza called alone passes null instead.
void ApriStampaCompleta(core::AppState& state, core::Services& s, QWidget* parent) {
    SchedeEdizione schede;
    ApriStampaBozza(state, s, parent, &schede);
}

} // namespace printing
