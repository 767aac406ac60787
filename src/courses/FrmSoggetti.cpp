/*
 * Edits one interested subject of the current edition on the same SchedaParteEdizione base, given
 * the subject reader, writer, record builder and duplicate message. The constructor builds the
 * widgets and their column bindings, opens the subject named by DenominazioneSoggetto, enables
 * editing and fills the state list, then calls AggControl in update mode. When the activity text
 * loses focus, every "#" in it is replaced by "SHARP". After a write, the stored name goes into
 * both m_nomeLetto and the shared context.
 */
#include "courses/FrmSoggetti.h"

#include "courses/CampiDialogo.h"

#include "core/AppState.h"
#include "core/Controlli.h"
#include "core/General.h"
#include "core/Services.h"
#include "data/DE.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/Immagini.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/TextArea.h"
#include "platform/ui/Ui.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace courses {

namespace {

// Replaces every "#" with "SHARP", so "C# e C#" becomes "CSHARP e CSHARP"; each replacement adds
// four characters.
QString conSharp(const QString& t) {
    return core::SostituisciTesto(t, u"#"_s, u"SHARP"_s);
}

} // namespace

// The column names differ from the partner's ("Cod_Stato", "EMail") and must match those used in
// costruisciLegami and soggettoScheda.
ui::Record recordSoggetto(const SoggettoInteressato& s) {
    return recordDa({{u"Denominazione"_s, s.denominazione},
                     {u"Cod_Stato"_s, s.codStato},
                     {u"Citta"_s, s.citta},
                     {u"Indirizzo"_s, s.indirizzo},
                     {u"EMail"_s, s.email},
                     {u"AttivitaSvolta"_s, s.attivitaSvolta}});
}

FrmSoggetti::FrmSoggetti(core::AppState& state, core::Services& services, QWidget* parent)
    : SchedaParteEdizione(
          state, services,
          {u"FrmSoggetti"_s, &LeggiSoggetto, &SalvaSoggetto, &recordSoggetto, &messaggioSoggettoDuplicato},
          parent) {
    setObjectName(u"FrmSoggetti"_s);
    setWindowTitle(u"Dati Anagrafici Soggetti Interessati"_s);
    costruisci();
    costruisciLegami();
    ui::Immagini::applyBackground(this);

    apri(m_state.DenominazioneSoggetto);
    AbilitaModifica(true);
    // Runs after apri and after enabling, and ends with no state selected; in update mode
    // AggControl follows it.
    IniCert();
    if (m_modo == ModoSalva::Aggiorna)
        AggControl();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

FrmSoggetti::~FrmSoggetti() = default;

void FrmSoggetti::costruisci() {
    const ui::FormBuilder f(*m_services.ui);
    using Box = ui::FormBuilder::Box;
    auto* layout = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    layout->addLayout(g);
    int r = 0;
    // Captions are top-aligned so that they line up with the tall activity box and not with its
    // middle.
    const auto riga = [&](const QString& didascalia, QWidget* w) {
        g->addWidget(f.label(this, didascalia), r, 0, Qt::AlignTop);
        g->addWidget(w, r++, 1);
    };
    m_txtDenominazione = f.box(this, u"txtDenominazione"_s, Box{.filter = ui::FiltroTasti::Maiuscolo});
    m_txtDenominazione->setMinimumWidth(420);
    riga(u" Denominazione"_s, m_txtDenominazione);
    m_cmbSpeseViaggi = f.list(this, u"cmbSpeseViaggi"_s);
    riga(u"Stato"_s, m_cmbSpeseViaggi);
    m_txtCitta = f.box(this, u"txtCitta"_s);
    riga(u"Città"_s, m_txtCitta);
    m_txtIndirizzo = f.box(this, u"txtIndirizzo"_s);
    riga(u"Indirizzo"_s, m_txtIndirizzo);
    m_txtMail = f.box(this, u"txtMail"_s);
    riga(u" e-mail"_s, m_txtMail);
    m_txtAttivitaSvolta = f.textArea(this, u"txtAttivitaSvolta"_s);
    // Tab moves the focus on instead of inserting a tab character, and the event filter lets the
    // focus loss reach eventFilter.
    m_txtAttivitaSvolta->setTabChangesFocus(true);
    m_txtAttivitaSvolta->setFixedHeight(110);
    m_txtAttivitaSvolta->installEventFilter(this);
    riga(u"Ruolo Svolto"_s, m_txtAttivitaSvolta);

    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    aggiungiPulsanti(f, pulsanti);
    layout->addLayout(pulsanti);
}

bool FrmSoggetti::eventFilter(QObject* watched, QEvent* event) {
    // The text is rewritten only when the replacement changed something, using the same
    // 2000-character limit as its binding.
    if (watched == m_txtAttivitaSvolta && event->type() == QEvent::FocusOut) {
        const QString t = conSharp(m_txtAttivitaSvolta->toPlainText());
        if (t != m_txtAttivitaSvolta->toPlainText())
            mostraTesto(m_txtAttivitaSvolta, 2000, t);
    }
    // The event is always passed on, so the focus change itself still happens.
    return QDialog::eventFilter(watched, event);
}

void FrmSoggetti::costruisciLegami() {
    m_legami.add(testoLimitato(m_txtDenominazione, u"Denominazione"_s, 100));
    m_legami.add(courses::listaStato(m_cmbSpeseViaggi));
    m_legami.add(testoLimitato(m_txtCitta, u"Citta"_s, 30));
    m_legami.add(testoLimitato(m_txtIndirizzo, u"Indirizzo"_s, 30));
    m_legami.add(testoLimitato(m_txtMail, u"EMail"_s, 80));
    // The activity binding alone also receives the Ui service, along with its 2000-character
    // limit.
    m_legami.add(testoLimitato(m_txtAttivitaSvolta, u"AttivitaSvolta"_s, 2000, *m_services.ui));
}

void FrmSoggetti::AbilitaModifica(bool abilita) {
    // The line edits are made read-only rather than disabled, while the list and the activity box
    // are disabled.
    m_cmdSalva->setEnabled(abilita);
    for (QLineEdit* b : {m_txtDenominazione, m_txtCitta, m_txtIndirizzo, m_txtMail})
        b->setReadOnly(!abilita);
    m_cmbSpeseViaggi->setEnabled(abilita);
    m_txtAttivitaSvolta->setEnabled(abilita);
}

void FrmSoggetti::IniCert() {
    m_cmbSpeseViaggi->clear();
    // Unlike the partner list, these entries carry no item data; only their text is added.
    m_cmbSpeseViaggi->addItem(QString());
    for (const QString& v : vociStati(&VociStatiSoggetti))
        m_cmbSpeseViaggi->addItem(v);
    // A new subject opens with no state chosen.
    m_cmbSpeseViaggi->setCurrentIndex(-1);
}

SoggettoInteressato FrmSoggetti::soggettoScheda() const {
    const ui::ColumnValues v = m_legami.values();
    SoggettoInteressato s;
    s.denominazione = testoDi(v, u"Denominazione"_s);
    s.codStato = testoDi(v, u"Cod_Stato"_s);
    s.citta = testoDi(v, u"Citta"_s);
    s.indirizzo = testoDi(v, u"Indirizzo"_s);
    s.email = testoDi(v, u"EMail"_s);
    s.attivitaSvolta = testoDi(v, u"AttivitaSvolta"_s);
    return s;
}

bool FrmSoggetti::SaveModif() const {
    // In Nuovo mode this returns false, so a new subject always counts as changed; otherwise the
    // base class compares the fields with the row as read.
    if (m_modo == ModoSalva::Nuovo)
        return false;
    return SchedaParteEdizione::SaveModif();
}

bool FrmSoggetti::verifica() {
    const SoggettoInteressato s = soggettoScheda();
    // The subject's own checks are combined with a check of its e-mail address by
    // verificaConEmail.
    return verificaConEmail(courses::VerificaDatiSoggetto(s), s.email);
}

// reinserita is ignored: the fields are never reloaded here.
void FrmSoggetti::scritta(const SoggettoInteressato& nuovo, bool) {
    // Once stored, the context names the subject by its stored name.
    m_nomeLetto = nuovo.denominazione;
    // Both the dialog and its caller now refer to the row by the name it was stored under.
    m_state.DenominazioneSoggetto = nuovo.denominazione;
}

} // namespace courses
