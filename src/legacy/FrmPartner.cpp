/*
 * Reads, writes, deletes and checks one partner-intermediary row of an edition, and builds the
 * dialog that edits it. The free functions map the eight text fields of PartnerIntermediario to
 * the table's eight columns in one fixed order, which the read, save, record and check paths all
 * share. The dialog hands these functions to SchedaParteEdizione, builds its controls and
 * bindings, and opens the row named in the shared state. It then goes read-only when the
 * application is locked. After each store, scritta puts the stored name back into the state.
 */
#include "legacy/FrmPartner.h"

#include "core/AppState.h"
#include "core/Controlli.h"
#include "core/Services.h"
#include "courses/CampiDialogo.h"
#include "legacy/SpeseCorsi13.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/Ui.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace legacy {

namespace {

const QString kTabella = u"PartnerIntermediario"_s;

// Column order must match testi() and the positional t[0]..t[7] in LeggiPartnerIntermediario:
// reordering one without the others swaps fields silently.
QStringList colonne() {
    return {u"Denominazione"_s, u"Cod_Stato"_s, u"Citta"_s, u"Indirizzo"_s,
            u"Telefono"_s,      u"Fax"_s,       u"EMail"_s, u"PersonaRiferimento"_s};
}

// Same order as colonne(), so index i of one list names the column of index i of the other.
QStringList testi(const PartnerIntermediario& p) {
    return {p.denominazione, p.codStato, p.citta, p.indirizzo, p.telefono, p.fax, p.email, p.personaRif};
}

} // namespace

db::Status LeggiPartnerIntermediario(db::Connection& db, const courses::ChiaveEdizione& k,
                                     const QString& denominazione, PartnerIntermediario& p) {
    QStringList t;
    const db::Status st = courses::LeggiRigaEdizione(db, kTabella, colonne(), k, denominazione, t);
    // p is replaced only on success, so on NoCurrentRow or any error the caller's struct keeps its
    // old contents.
    if (st.ok())
        p = {t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7]};
    return st;
}

db::Status SalvaPartnerIntermediario(db::Connection& db, const courses::ChiaveEdizione& k,
                                     const PartnerIntermediario& letto, const QString& nomeLetto,
                                     const PartnerIntermediario& nuovo, courses::ModoSalva modo) {
    courses::ScritturaRigaEdizione w;
    w.tabella = kTabella;
    // The five key columns come first and the eight data columns follow, thirteen in all; valori
    // must stay aligned with colonne entry by entry.
    w.colonne = {u"NumDoma"_s, u"GrupOpe"_s, u"Operatore"_s, u"SedeInteressata"_s, u"Corso"_s};
    w.valori = {qint64(k.numDoma), k.grupOpe, qint64(k.operatore), qint64(k.sede), k.corso};
    w.colonne << colonne();
    for (const QString& t : testi(nuovo))
        w.valori << db::Value(t);
    // mid(1) drops Denominazione from both lists, leaving seven aligned columns; the name read is
    // passed separately as nomeLetto.
    w.confrontate = colonne().mid(1);
    w.lette = testi(letto).mid(1);
    return courses::SalvaRigaEdizione(db, w, k, nomeLetto, modo);
}

db::Status EliminaPartnerIntermediario(db::Connection& db, const courses::ChiaveEdizione& k,
                                       const QString& denominazione) {
    return courses::EliminaRigaEdizione(db, kTabella, k, denominazione);
}

courses::EsitoVerifica VerificaDatiPartnerIntermediario(const PartnerIntermediario& p) {
    // Each entry pairs a field with the object name of its control and the message shown when it
    // is empty.
    const std::pair<const QString*, std::pair<const char16_t*, const char16_t*>> campi[] = {
        {&p.denominazione, {u"txtDenominazione", u"Inserire la denominazione"}},
        {&p.codStato, {u"cmbSpeseViaggi", u"Selezionare lo stato estero"}},
        {&p.citta, {u"txtCitta", u"Inserire la città"}},
        {&p.indirizzo, {u"txtIndirizzo", u"Inserire l'indirizzo"}},
        {&p.telefono, {u"txtTelefono", u"Inserire il telefono"}},
        {&p.fax, {u"txtFax", u"Inserire il fax"}},
        {&p.email, {u"txtMail", u"Inserire l'indirizzo di posta elettronica"}},
        {&p.personaRif, {u"txtPersRif", u"Indicare la persona di riferimento"}},
    };
    // The first empty field in table order wins, so an empty name is reported before an empty
    // city; a field holding only blanks is not empty here.
    for (const auto& [testo, campo] : campi)
        if (testo->isEmpty())
            return {QString::fromUtf16(campo.first), QString::fromUtf16(campo.second)};
    return {};
}

QString messaggioPartnerIntermediarioDuplicato(const QString& denominazione) {
    return u"Il soggetto partner '"_s + denominazione +
           u"' è stato già inserito.\r\nCambiare la denominazione e riprovare a salvare."_s;
}

ui::Record recordPartnerIntermediario(const PartnerIntermediario& p) {
    QHash<QString, db::Value> c;
    const QStringList nomi = colonne();
    const QStringList valori = testi(p);
    // Names and values are paired by index, which relies on colonne() and testi() having the same
    // length and order.
    for (qsizetype i = 0; i < nomi.size(); ++i)
        c.insert(nomi.at(i), valori.at(i));
    return courses::recordDa(c);
}

// The base receives the read, save, record and duplicate-message functions above and drives them
// itself.
FrmPartner::FrmPartner(core::AppState& state, core::Services& services, QWidget* parent)
    : SchedaParteEdizione(state, services,
                          {u"FrmPartner"_s, &LeggiPartnerIntermediario, &SalvaPartnerIntermediario,
                           &recordPartnerIntermediario, &messaggioPartnerIntermediarioDuplicato},
                          parent) {
    setObjectName(u"FrmPartner"_s);
    setWindowTitle(u"Dati Anagrafici Partner Intermediario"_s);
    // Controls and bindings must exist before apri loads the row into them.
    costruisci();
    costruisciLegami();
    // A plain light grey window of one fixed size.
    QPalette grigio = palette();
    grigio.setColor(QPalette::Window, QColor(224, 224, 224));
    setPalette(grigio);
    setAutoFillBackground(true);

    apri(m_state.DenominazionePartnerIntermediario);
    AbilitaModifica(!m_state.DomandaBloccata);
    IniCert();
    // m_modo is read after apri, which is what sets it from whether a row was found.
    if (m_modo == courses::ModoSalva::Aggiorna)
        AggControl();
    // The size is fixed, so the layout cannot grow past 639 by 450 pixels.
    setFixedSize(639, 450);
}

FrmPartner::~FrmPartner() = default;

void FrmPartner::costruisci() {
    const ui::FormBuilder f(*m_services.ui);
    using Box = ui::FormBuilder::Box;
    auto* layout = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    layout->addLayout(g);
    // Caption and box in columns 0-1, a second pair beside it in columns 2-3; a full-width box
    // spans all three box columns.
    const auto casella = [&](QWidget* w, int riga, int colonna, int larghezza, const QString& didascalia) {
        // A null caption adds no label and leaves column colonna empty.
        if (!didascalia.isNull())
            g->addWidget(f.label(this, didascalia), riga, colonna);
        g->addWidget(w, riga, colonna + 1, 1, larghezza);
        // Only line edits get the bold font; the state list keeps its own font.
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            QFont grassetto = e->font();
            grassetto.setBold(true);
            e->setFont(grassetto);
        }
    };
    m_txtDenominazione = f.box(this, u"txtDenominazione"_s, Box{.filter = ui::FiltroTasti::Maiuscolo});
    // A width of 3 lets the box run across columns 1 to 3, past the second caption column.
    casella(m_txtDenominazione, 0, 0, 3, u" Denominazione"_s);
    m_cmbSpeseViaggi = f.list(this, u"cmbSpeseViaggi"_s);
    // The state list has no caption and sits in column 1 only, beside the city pair in columns 2
    // and 3.
    g->addWidget(m_cmbSpeseViaggi, 1, 1);
    m_txtCitta = f.box(this, u"txtCitta"_s);
    casella(m_txtCitta, 1, 2, 1, u"Città"_s);
    m_txtIndirizzo = f.box(this, u"txtIndirizzo"_s);
    casella(m_txtIndirizzo, 2, 0, 3, u"Indirizzo"_s);
    m_txtTelefono = f.box(this, u"txtTelefono"_s, Box{.filter = ui::FiltroTasti::Numerico});
    casella(m_txtTelefono, 3, 0, 1, u"Telefono"_s);
    m_txtFax = f.box(this, u"txtFax"_s, Box{.filter = ui::FiltroTasti::Numerico});
    casella(m_txtFax, 3, 2, 1, u"Fax"_s);
    m_txtMail = f.box(this, u"txtMail"_s);
    casella(m_txtMail, 4, 0, 3, u"e-mail"_s);
    m_txtPersRif = f.box(this, u"txtPersRif"_s);
    casella(m_txtPersRif, 5, 0, 3, u"Persona di riferimento"_s);
    // Only the two box columns stretch, so the caption columns keep the width of their labels.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    layout->addStretch();

    auto* linea = new QFrame(this);
    linea->setFrameShape(QFrame::HLine);
    linea->setFrameShadow(QFrame::Sunken);
    layout->addWidget(linea);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    aggiungiPulsanti(f, pulsanti);
    layout->addLayout(pulsanti);

    // The name, then the buttons, then the other fields from top to bottom.
    const QList<QWidget*> ordine{m_txtDenominazione, m_cmdAiuto, m_cmdSalva,     m_cmdEsci,
                                 m_cmbSpeseViaggi,   m_txtCitta, m_txtIndirizzo, m_txtTelefono,
                                 m_txtFax,           m_txtMail,  m_txtPersRif};
    // Each control is chained to the one before it, starting from index 1; with 11 widgets this
    // makes 10 setTabOrder calls.
    for (qsizetype i = 1; i < ordine.size(); ++i)
        setTabOrder(ordine.at(i - 1), ordine.at(i));
}

void FrmPartner::costruisciLegami() {
    using courses::testoLimitato;
    // Each limit applies to the named column; for example a name can hold up to 100 characters and
    // a city up to 30.
    m_legami.add(testoLimitato(m_txtDenominazione, u"Denominazione"_s, 100));
    m_legami.add(courses::listaStato(m_cmbSpeseViaggi));
    m_legami.add(testoLimitato(m_txtCitta, u"Citta"_s, 30));
    m_legami.add(testoLimitato(m_txtIndirizzo, u"Indirizzo"_s, 30));
    m_legami.add(testoLimitato(m_txtTelefono, u"Telefono"_s, 20));
    m_legami.add(testoLimitato(m_txtFax, u"Fax"_s, 20));
    m_legami.add(testoLimitato(m_txtMail, u"EMail"_s, 80));
    m_legami.add(testoLimitato(m_txtPersRif, u"PersonaRiferimento"_s, 30));
}

// Line edits become read-only rather than disabled, so their text can still be selected; the list
// has no read-only mode and is disabled instead.
void FrmPartner::AbilitaModifica(bool abilita) {
    m_cmdSalva->setEnabled(abilita);
    for (QLineEdit* b :
         {m_txtDenominazione, m_txtCitta, m_txtIndirizzo, m_txtTelefono, m_txtFax, m_txtMail, m_txtPersRif})
        b->setReadOnly(!abilita);
    m_cmbSpeseViaggi->setEnabled(abilita);
}

void FrmPartner::IniCert() {
    m_cmbSpeseViaggi->clear();
    // The empty first entry allows the state to be cleared again after one has been chosen.
    m_cmbSpeseViaggi->addItem(QString());
    for (const QString& v : vociStati(&courses::VociStatiSoggetti))
        m_cmbSpeseViaggi->addItem(v);
    // A new partner opens with no state chosen.
    m_cmbSpeseViaggi->setCurrentIndex(-1);
}

PartnerIntermediario FrmPartner::partnerScheda() const {
    const ui::ColumnValues v = m_legami.values();
    PartnerIntermediario p;
    // Fields are read by column name from the binding values, not by position.
    p.denominazione = courses::testoDi(v, u"Denominazione"_s);
    p.codStato = courses::testoDi(v, u"Cod_Stato"_s);
    p.citta = courses::testoDi(v, u"Citta"_s);
    p.indirizzo = courses::testoDi(v, u"Indirizzo"_s);
    p.telefono = courses::testoDi(v, u"Telefono"_s);
    p.fax = courses::testoDi(v, u"Fax"_s);
    p.email = courses::testoDi(v, u"EMail"_s);
    p.personaRif = courses::testoDi(v, u"PersonaRiferimento"_s);
    return p;
}

bool FrmPartner::SaveModif() const {
    // On a locked application nothing can be saved, so the fields count as unchanged and no prompt
    // to save follows.
    if (m_state.DomandaBloccata)
        return true;
    // A new partner always counts as changed, even with all boxes empty.
    if (m_modo == courses::ModoSalva::Nuovo)
        return false;
    return SchedaParteEdizione::SaveModif();
}

bool FrmPartner::verifica() {
    // The check stops here on a locked application, so no write is attempted.
    if (m_state.DomandaBloccata) {
        m_services.ui->msgBox(messaggioDomandaBloccata(), ui::Buttons::Ok, ui::Icon::Information);
        return false;
    }
    const PartnerIntermediario p = partnerScheda();
    // Empty fields are checked first; the e-mail address is checked only when every field is
    // filled.
    return verificaConEmail(VerificaDatiPartnerIntermediario(p), p.email);
}

// The reinserted flag is ignored: the name is recorded the same way either way.
void FrmPartner::scritta(const PartnerIntermediario& nuovo, bool) {
    // Once stored, the context names the partner by its stored name.
    m_nomeLetto = nuovo.denominazione;
    // The state now names the stored row, so a later opening finds it under its new name.
    m_state.DenominazionePartnerIntermediario = nuovo.denominazione;
}

} // namespace legacy
