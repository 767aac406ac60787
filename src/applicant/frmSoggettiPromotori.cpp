/*
 * Edits the parties of the current application and its promoter. A grid bound to the parties
 * recordset is paired with add and remove buttons, and a double-click marks or unmarks the single
 * promoter. Two further blocks hold an earlier application and the promoter's contact details. The
 * constructor sorts, filters and opens the recordset, then loads the grid, the earlier-application
 * block and the promoter panel; each later edit repeats a requery and these reloads. Each block
 * moves values through a ui::Binding list: load takes a Record built from a lowercase-keyed hash,
 * and values gives column/value pairs back. m_letta keeps what was read, and SalvaDatiSezione
 * sends it with the edited values.
 */
#include "applicant/frmSoggettiPromotori.h"

#include "applicant/ElencoRegistro.h"
#include "applicant/Griglie.h"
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

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace applicant {

namespace {

constexpr int ContestoAiutoPromotori = 2000;

// Returns a binding with only a column and a control. Callers chain loadWith and saveWith onto it
// for combo boxes.
ui::Binding legame(const QString& colonna, QWidget* controllo) {
    ui::Binding b;
    b.column = colonna;
    b.control = controllo;
    return b;
}

// The shown values of a block as the binding table reads a row.
ui::Record record(const QHash<QString, db::Value>& valori) {
    // The column name is lowercased before the lookup, which is why callers build the hash with
    // lowercase keys. A missing key gives a default db::Value.
    return [valori](QStringView colonna) { return valori.value(colonna.toString().toLower()); };
}

// Case-insensitive search that returns the first matching column. A null value or a missing column
// gives an empty string.
QString valore(const ui::ColumnValues& valori, QStringView colonna) {
    for (const auto& [nome, v] : valori)
        if (nome.compare(colonna, Qt::CaseInsensitive) == 0)
            return v.isNull() ? QString() : v.toString();
    return {};
}

} // namespace

frmSoggettiPromotori::frmSoggettiPromotori(core::AppState& state, core::Services& services, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , m_services(services) {
    setObjectName(u"frmSoggettiPromotori"_s);
    setWindowTitle(TitoloSoggettiPromotori);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    costruisci();

    // Load.
    db::Recordset& rs = m_services.de->rsQrySchedePromotoriSostenitori();
    // Order: sort, close, filter, open. Each step after close runs only if the earlier ones
    // succeeded.
    db::Status st = rs.setSort(u"SchedePromotoriSostenitori.GrupOpe,SchedePromotoriSostenitori.Operatore"_s);
    rs.close();
    if (st.ok())
        st = rs.setFilter(db::Filter::eq(u"NumDoma"_s, m_state.NumDomaCorrente));
    if (st.ok())
        st = rs.open();
    // A failure is reported, and the constructor still goes on to build the grid and both blocks.
    esito(st);
    AggiornaGrigliaSoggetti();
    CaricaDomandaPrecedente();
    // cercaPromotore fills m_promotore, and its result decides whether the panel is filled or
    // cleared.
    VisualizzaDatiPromotore(cercaPromotore());
    m_services.ui->setWaitCursor(false);
    if (m_state.DomandaBloccata)
        core::AvvisoDomandaBloccata(*m_services.ui, TitoloSoggettiPromotori);
    // Passing true does not enable the two blocks; their enabled state comes from
    // CaricaDomandaPrecedente and VisualizzaDatiPromotore.
    AbilitaSezione(!m_state.DomandaBloccata);
}

frmSoggettiPromotori::~frmSoggettiPromotori() {
    // The grid is unbound first, so it no longer refers to the recordset when a temporary
    // ComandoPulito with Ordine::Mantieni is run on it.
    m_GrdSoggetti->bind(nullptr);
    data::ComandoPulito(m_services.de->rsQrySchedePromotoriSostenitori(),
                        data::ComandoPulito::Ordine::Mantieni);
}

void frmSoggettiPromotori::costruisci() {
    const ui::FormBuilder f(*m_services.ui);
    using F = ui::FiltroTasti;
    using Box = ui::FormBuilder::Box;
    auto* layout = new QVBoxLayout(this);

    m_GrdSoggetti = f.grid(this, u"GrdSoggetti"_s);
    m_GrdSoggetti->setMinimumSize(pixel(10000), 180);
    layout->addWidget(m_GrdSoggetti, 1);
    layout->addWidget(f.label(this, u"Doppio click per selezionare/deselezionare il promotore."_s));
    auto* comandi = new QHBoxLayout;
    m_cmdAggiungi = new QPushButton(u"Aggiungi soggetto"_s, this);
    m_cmdAggiungi->setObjectName(u"cmdAggiungi"_s);
    m_cmdRimuovi = new QPushButton(u"Rimuovi soggetto"_s, this);
    m_cmdRimuovi->setObjectName(u"cmdRimuovi"_s);
    // Enter in a box never adds or removes a party.
    m_cmdAggiungi->setAutoDefault(false);
    m_cmdRimuovi->setAutoDefault(false);
    comandi->addWidget(m_cmdAggiungi);
    comandi->addWidget(m_cmdRimuovi);
    comandi->addStretch();
    layout->addLayout(comandi);

    // Earlier application.
    m_fDomandaPrecedente = new QGroupBox(u" Eventuale domanda precedente "_s, this);
    m_fDomandaPrecedente->setObjectName(u"fDomandaPrecedente"_s);
    auto* gd = new QGridLayout(m_fDomandaPrecedente);
    QLabel* nota = f.label(
        m_fDomandaPrecedente,
        u"Gli operatori che avessero già prodotto copia conforme dello statuto o atto costitutivo (escluse "
        u"le "
        u"imprese singole e gli enti locali) in occasione di precedenti bandi, qualora non siano "
        u"soppravvenute "
        u"variazioni, sono esentati da una nuova presentazione: in tal caso devono tuttavia indicare gli "
        u"estremi ed il numero di protocollo della domanda a cui tale documento è stato allegato"_s);
    nota->setWordWrap(true);
    gd->addWidget(nota, 0, 0, 1, 2);
    // Numeric, centred box with a given maximum length and width. It is used for the day, month
    // and year parts and for the directive year.
    const auto parteData = [&](const QString& nome, int lunghezza, int larghezza) {
        return f.box(m_fDomandaPrecedente, nome,
                     Box{.maxLength = lunghezza,
                         .width = larghezza,
                         .alignment = Qt::AlignHCenter,
                         .filter = F::Numerico});
    };
    m_txtDomPrece =
        f.box(m_fDomandaPrecedente, u"txtDomPrece"_s, Box{.maxLength = 20, .filter = F::Numerico});
    m_txtGGPrece = parteData(u"txtGGPrece"_s, 2, 36);
    m_txtMMPrece = parteData(u"txtMMPrece"_s, 2, 36);
    m_txtAAAAPrece = parteData(u"txtAAAAPrece"_s, 4, 60);
    auto* riga1 = new QHBoxLayout;
    riga1->addWidget(m_txtDomPrece);
    riga1->addWidget(f.label(m_fDomandaPrecedente, u"del"_s));
    // A slash goes before every part except the day, which gives the row "gg [] / mm [] / aaaa
    // []".
    for (auto [etichetta, box] : {std::pair{u"gg"_s, m_txtGGPrece}, std::pair{u"mm"_s, m_txtMMPrece},
                                  std::pair{u"aaaa"_s, m_txtAAAAPrece}}) {
        if (box != m_txtGGPrece)
            riga1->addWidget(f.label(m_fDomandaPrecedente, u"/"_s));
        riga1->addWidget(f.label(m_fDomandaPrecedente, etichetta));
        riga1->addWidget(box);
    }
    riga1->addStretch();
    gd->addWidget(f.label(m_fDomandaPrecedente, u"Domanda n."_s), 1, 0);
    gd->addLayout(riga1, 1, 1);
    m_cmbDomProv = f.list(m_fDomandaPrecedente, u"cmbDomProv"_s, 30);
    gd->addWidget(f.label(m_fDomandaPrecedente, u"Presentata alla"_s), 2, 0);
    gd->addWidget(m_cmbDomProv, 2, 1, Qt::AlignLeft);
    m_txtDirettiva =
        f.box(m_fDomandaPrecedente, u"txtDirettiva"_s, Box{.maxLength = 80, .filter = F::Maiuscolo});
    m_txtAnnoDirettiva = parteData(u"txtAnnoDirettiva"_s, 4, 60);
    auto* riga3 = new QHBoxLayout;
    riga3->addWidget(m_txtDirettiva, 1);
    riga3->addWidget(f.label(m_fDomandaPrecedente, u"anno"_s));
    riga3->addWidget(m_txtAnnoDirettiva);
    gd->addWidget(f.label(m_fDomandaPrecedente, u"sulla Direttiva / Bando"_s), 3, 0);
    gd->addLayout(riga3, 3, 1);
    layout->addWidget(m_fDomandaPrecedente);
    // Only day and month are watched; eventFilter reformats them when they lose focus.
    for (QLineEdit* b : {m_txtGGPrece, m_txtMMPrece})
        b->installEventFilter(this);

    // Promoter's details.
    m_fSoggettoPromotore = new QGroupBox(u"Dati del Soggetto Promotore"_s, this);
    m_fSoggettoPromotore->setObjectName(u"fSoggettoPromotore"_s);
    auto* gp = new QGridLayout(m_fSoggettoPromotore);
    m_lblGrOpe = f.label(m_fSoggettoPromotore, {}, u"lblGrOpe"_s);
    m_lblOpe = f.label(m_fSoggettoPromotore, {}, u"lblOpe"_s);
    auto* codici = new QHBoxLayout;
    codici->addWidget(m_lblGrOpe);
    codici->addWidget(m_lblOpe);
    codici->addStretch();
    gp->addWidget(f.label(m_fSoggettoPromotore, u"Codice anagrafico regionale del Soggetto Promotore"_s), 0,
                  0);
    gp->addLayout(codici, 0, 1);
    m_lbCodFiscale = f.label(m_fSoggettoPromotore, {}, u"lbCodFiscale"_s);
    gp->addWidget(f.label(m_fSoggettoPromotore, u"Codice Fiscale/Partita IVA"_s), 1, 0);
    gp->addWidget(m_lbCodFiscale, 1, 1);
    m_cmbCorrispondenza = f.list(m_fSoggettoPromotore, u"cmbCorrispondenza"_s, 60);
    gp->addWidget(f.label(m_fSoggettoPromotore, u"Componente responsabile della corrispondenza"_s), 2, 0);
    gp->addWidget(m_cmbCorrispondenza, 2, 1);
    m_txEmail = f.box(m_fSoggettoPromotore, u"txEmail"_s, Box{.maxLength = 80, .filter = F::Cancelletto});
    m_txRiferimento =
        f.box(m_fSoggettoPromotore, u"txRiferimento"_s, Box{.maxLength = 30, .filter = F::Maiuscolo});
    for (QLineEdit* b : {m_txEmail, m_txRiferimento}) {
        QFont font = b->font();
        font.setBold(true);
        b->setFont(font);
    }
    gp->addWidget(f.label(m_fSoggettoPromotore, u"E-mail"_s), 3, 0);
    gp->addWidget(m_txEmail, 3, 1);
    gp->addWidget(f.label(m_fSoggettoPromotore, u"Persona/e di riferimento"_s), 4, 0);
    gp->addWidget(m_txRiferimento, 4, 1);
    layout->addWidget(m_fSoggettoPromotore);

    auto* piede = new QHBoxLayout;
    piede->addStretch();
    ui::PictureButton* ok = f.pictureButton(this, u"cmdOK"_s, u"Ok"_s, u"imgConferma"_s);
    ui::PictureButton* aiuto = f.pictureButton(this, u"cmdAiuto"_s, u"Aiuto"_s, u"imgHelp"_s);
    piede->addWidget(ok);
    piede->addWidget(aiuto);
    layout->addLayout(piede);
    ui::Immagini::applyBackground(this);
    // Fits a 1024 x 768 screen with the title bar; the grid takes what the height gives.
    resize(980, 680);

    connect(m_cmdAggiungi, &QPushButton::clicked, this, [this] { cmdAggiungi_Click(); });
    connect(m_cmdRimuovi, &QPushButton::clicked, this, [this] { cmdRimuovi_Click(); });
    connect(m_GrdSoggetti->view(), &QTableView::doubleClicked, this, [this] { GrdSoggetti_DblClick(); });
    connect(ok, &QToolButton::clicked, this, [this] { cmdOK_Click(); });
    connect(aiuto, &QToolButton::clicked, this, [this] { cmdAiuto_Click(); });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { cmdAiuto_Click(); });

    // The two blocks, in the order of their save.
    for (auto [box, campo] :
         {std::pair{m_txtDomPrece, u"P_DomPrece"_s}, std::pair{m_txtGGPrece, u"P_GGPrece"_s},
          std::pair{m_txtMMPrece, u"P_MMPrece"_s}, std::pair{m_txtAAAAPrece, u"P_AAAAPrece"_s}})
        m_legamiPrecedente.add(ui::textBox(box, campo));
    // posizione can append to m_province.voci. The loop adds the new entries to the combo too, so
    // pos is a valid combo index and combo and voci stay index-aligned. On save, an index of -1 or
    // one past the end of codici stores an empty string.
    m_legamiPrecedente.add(legame(u"P_DomPROV"_s, m_cmbDomProv)
                               .loadWith([this](const ui::Record& r) {
                                   const int prima = int(m_province.voci.size());
                                   const int pos = m_province.posizione(ui::shownText(r(u"P_DomPROV")));
                                   // A stored code outside the list is shown as itself.
                                   for (int i = prima; i < m_province.voci.size(); ++i)
                                       m_cmbDomProv->addItem(m_province.voci[i]);
                                   m_cmbDomProv->setCurrentIndex(pos);
                               })
                               .saveWith([this](ui::ColumnValues& v) {
                                   const int i = m_cmbDomProv->currentIndex();
                                   v.append({u"P_DomPROV"_s, i >= 0 && i < m_province.codici.size()
                                                                 ? m_province.codici[i]
                                                                 : QString()});
                               }));
    m_legamiPrecedente.add(ui::textBox(m_txtDirettiva, u"P_Direttiva"_s));
    m_legamiPrecedente.add(ui::textBox(m_txtAnnoDirettiva, u"P_AnnoDirettiva"_s));

    // Combo entry 0 is a blank, so component i sits at index i + 1. For example, components [5, 7]
    // and a stored 7 give pos 2. A null value or no match leaves no selection, and an index of 0
    // or -1 saves null.
    m_legamiPromotore.add(legame(u"Corrispondenza"_s, m_cmbCorrispondenza)
                              .loadWith([this](const ui::Record& r) {
                                  const db::Value v = r(u"Corrispondenza");
                                  int pos = 0;
                                  for (int i = 0; i < m_componenti.size() && !v.isNull(); ++i)
                                      if (m_componenti[i].componente == v.toInt())
                                          pos = i + 1;
                                  m_cmbCorrispondenza->setCurrentIndex(pos > 0 ? pos : -1);
                              })
                              .saveWith([this](ui::ColumnValues& v) {
                                  const int i = m_cmbCorrispondenza->currentIndex();
                                  v.append(
                                      {u"Corrispondenza"_s, i >= 1 && i <= m_componenti.size()
                                                                ? db::Value(m_componenti[i - 1].componente)
                                                                : db::Value()});
                              }));
    m_legamiPromotore.add(ui::textBox(m_txEmail, u"Email"_s));
    m_legamiPromotore.add(ui::textBox(m_txRiferimento, u"Riferimento"_s));
}

// Returns whether st succeeded. On failure it resets the cursor and shows the error, noting that
// the section was not changed. Many callers ignore the result and carry on.
bool frmSoggettiPromotori::esito(const db::Status& st) {
    if (st.ok())
        return true;
    m_services.ui->setWaitCursor(false);
    m_services.ui->msgBox(ui::testoErrore(st) + u"\r\n\r\nI dati della sezione non sono stati modificati."_s,
                          ui::Buttons::Ok, ui::Icon::Critical, TitoloSoggettiPromotori);
    return false;
}

// The email rule is shown as information, and every other failure as critical. Focus then moves to
// the widget whose object name is e.campo, if there is one.
bool frmSoggettiPromotori::mostraEsito(const EsitoVerifica& e) {
    if (e.ok())
        return true;
    m_services.ui->setWaitCursor(false);
    m_services.ui->msgBox(e.messaggio, ui::Buttons::Ok,
                          e.regolaEmail ? ui::Icon::Information : ui::Icon::Critical,
                          TitoloSoggettiPromotori);
    if (auto* w = findChild<QWidget*>(e.campo))
        w->setFocus();
    return false;
}

// Reports any read error. When no promoter is found, m_promotore keeps its previous value and
// false is returned.
bool frmSoggettiPromotori::cercaPromotore() {
    db::Status st;
    const std::optional<Soggetto> p = CercaPromotore(m_services.de->CorsiDB(), m_state.NumDomaCorrente, &st);
    esito(st);
    if (p)
        m_promotore = *p;
    return p.has_value();
}

void frmSoggettiPromotori::AggiornaGrigliaSoggetti() {
    db::Recordset& rs = m_services.de->rsQrySchedePromotoriSostenitori();
    // Unbinds first so the new bind starts from a clean model. The Promotore column is shown
    // through testoSiNo.
    m_GrdSoggetti->bind(nullptr);
    m_GrdSoggetti->bind(
        &rs,
        {colonna(u"SchedePromotoriSostenitori_GrupOpe"_s, u"Gruppo"_s, pixel(705), {}, Qt::AlignCenter),
         colonna(u"SchedePromotoriSostenitori_Operatore"_s, u"Codice"_s, pixel(705), {}, Qt::AlignCenter),
         colonna(u"PromotoriSostenitori_Oper_Denominazione"_s, u"Denominazione soggetto"_s, pixel(7470)),
         colonna(u"Promotore"_s, u"Promotore"_s, pixel(840), testoSiNo, Qt::AlignCenter)});
    adattaIntestazioni(m_GrdSoggetti);
}

// If the count fails or there are no parties, the block is cleared and disabled. Otherwise the
// province list is refilled before the binding load, because the P_DomPROV loader looks codes up
// in m_province. What was read is kept in m_letta.precedente for the save.
void frmSoggettiPromotori::CaricaDomandaPrecedente() {
    db::Connection& conn = m_services.de->CorsiDB();
    db::Status st;
    const qint64 soggetti = ContaSoggetti(conn, m_state.NumDomaCorrente, &st);
    if (!esito(st) || soggetti == 0) {
        for (QLineEdit* b :
             {m_txtDomPrece, m_txtGGPrece, m_txtMMPrece, m_txtAAAAPrece, m_txtDirettiva, m_txtAnnoDirettiva})
            b->clear();
        m_cmbDomProv->setCurrentIndex(-1);
        m_fDomandaPrecedente->setEnabled(false);
        return;
    }
    // Errors here are reported, but the block is still loaded and enabled.
    m_province = CaricaListaProvince(conn, &st);
    esito(st);
    m_cmbDomProv->clear();
    m_cmbDomProv->addItems(m_province.voci);
    const DomandaPrecedente d = LeggiDomandaPrecedente(conn, m_state.NumDomaCorrente, &st);
    esito(st);
    m_letta.precedente = d;
    m_legamiPrecedente.load(record({{u"p_domprece"_s, d.numero},
                                    {u"p_ggprece"_s, d.gg},
                                    {u"p_mmprece"_s, d.mm},
                                    {u"p_aaaaprece"_s, d.aaaa},
                                    {u"p_domprov"_s, d.prov},
                                    {u"p_direttiva"_s, d.direttiva},
                                    {u"p_annodirettiva"_s, d.annoDirettiva}}));
    m_fDomandaPrecedente->setEnabled(true);
}

// Reads the seven columns back by the names given in the bindings. Any name that is not found
// comes back as an empty string.
DomandaPrecedente frmSoggettiPromotori::domandaPrecedente() const {
    const ui::ColumnValues v = m_legamiPrecedente.values();
    DomandaPrecedente d;
    d.numero = valore(v, u"P_DomPrece");
    d.gg = valore(v, u"P_GGPrece");
    d.mm = valore(v, u"P_MMPrece");
    d.aaaa = valore(v, u"P_AAAAPrece");
    d.prov = valore(v, u"P_DomPROV");
    d.direttiva = valore(v, u"P_Direttiva");
    d.annoDirettiva = valore(v, u"P_AnnoDirettiva");
    return d;
}

// false clears and disables the panel. true loads the panel for m_promotore and rebuilds the
// combo, a blank entry and then one per component, before the binding load. That order is needed
// because the Corrispondenza loader indexes m_componenti.
void frmSoggettiPromotori::VisualizzaDatiPromotore(bool mostra) {
    if (!mostra) {
        m_lblGrOpe->clear();
        m_lblOpe->clear();
        m_lbCodFiscale->clear();
        m_cmbCorrispondenza->setCurrentIndex(-1);
        m_txEmail->clear();
        m_txRiferimento->clear();
        m_fSoggettoPromotore->setEnabled(false);
        return;
    }
    db::Status st;
    const PannelloPromotore p =
        CaricaPannelloPromotore(m_services.de->CorsiDB(), m_state.NumDomaCorrente, m_promotore, &st);
    esito(st);
    // The save writes on this party and compares with its row as the panel shows it.
    m_letta.promotore = m_promotore;
    m_letta.rigaPromotore = p.riga;
    m_componenti = p.componenti;
    m_cmbCorrispondenza->clear();
    m_cmbCorrispondenza->addItem(QString());
    for (const ComponentePromotore& c : m_componenti)
        m_cmbCorrispondenza->addItem(c.voce);
    m_lblGrOpe->setText(m_promotore.grupOpe);
    m_lblOpe->setText(QString::number(m_promotore.operatore));
    m_legamiPromotore.load(record(
        {{u"corrispondenza"_s, p.dati.corrispondenza ? db::Value(*p.dati.corrispondenza) : db::Value()},
         {u"email"_s, p.dati.email},
         {u"riferimento"_s, p.dati.riferimento}}));
    m_lbCodFiscale->setText(p.codFisc);
    m_fSoggettoPromotore->setEnabled(true);
}

// Names are compared case-sensitively against the column names given in the bindings. A null
// Corrispondenza becomes nullopt.
DatiPromotore frmSoggettiPromotori::datiPromotore() const {
    DatiPromotore d;
    for (const auto& [nome, v] : m_legamiPromotore.values()) {
        if (nome == u"Corrispondenza")
            d.corrispondenza = v.isNull() ? std::nullopt : std::optional<int>(int(v.toInt()));
        else if (nome == u"Email")
            d.email = v.toString();
        else if (nome == u"Riferimento")
            d.riferimento = v.toString();
    }
    return d;
}

// Passing true leaves the two blocks as they are. Only passing false forces them off.
void frmSoggettiPromotori::AbilitaSezione(bool on) {
    m_GrdSoggetti->setEnabled(on);
    m_cmdAggiungi->setEnabled(on);
    m_cmdRimuovi->setEnabled(on);
    if (!on) {
        m_fDomandaPrecedente->setEnabled(false);
        m_fSoggettoPromotore->setEnabled(false);
    }
}

void frmSoggettiPromotori::cmdAggiungi_Click() {
    if (m_state.DomandaBloccata)
        return;
    Soggetto scelto;
    {
        // The picker lives in an inner scope, so it is destroyed before the chosen party is added.
        frmElencoOperatori picker(m_state, m_services, this);
        m_services.ui->showModal(&picker);
        scelto = {picker.GrupOpeToAdd, picker.OperatoreToAdd};
    }
    AggiungiSoggetto(scelto);
}

void frmSoggettiPromotori::AggiungiSoggetto(const Soggetto& s) {
    // An empty group or an operator of 0 means nothing was chosen.
    if (s.grupOpe.isEmpty() || s.operatore == 0)
        return;
    // Each status is reported on its own, and the later refresh steps run even after an earlier
    // failure.
    esito(applicant::AggiungiSoggetto(m_services.de->CorsiDB(), m_state.NumDomaCorrente, s));
    esito(m_services.de->rsQrySchedePromotoriSostenitori().requery());
    CaricaDomandaPrecedente();
    VisualizzaDatiPromotore(cercaPromotore());
    AggiornaGrigliaSoggetti();
}

void frmSoggettiPromotori::cmdRimuovi_Click() {
    if (m_state.DomandaBloccata)
        return;
    db::Recordset& rs = m_services.de->rsQrySchedePromotoriSostenitori();
    // Requires an open recordset with rows, a grid row and a current record inside the recordset.
    if (!rs.isOpen() || rs.recordCount() == 0 || m_GrdSoggetti->row() < 0 || rs.bof() || rs.eof())
        return;
    if (m_services.ui->msgBox(u"Sei sicuro di voler rimuovere il Soggetto selezionato?"_s, ui::Buttons::YesNo,
                              ui::Icon::Information, TitoloSoggettiPromotori) != ui::Answer::Yes)
        return;
    // The party is read from the recordset's current record.
    const Soggetto s{rs.value(u"SchedePromotoriSostenitori_GrupOpe").toString(),
                     qint32(rs.value(u"SchedePromotoriSostenitori_Operatore").toInt())};
    esito(RimuoviSoggetto(m_services.de->CorsiDB(), m_state.NumDomaCorrente, s));
    esito(rs.requery());
    AggiornaGrigliaSoggetti();
    CaricaDomandaPrecedente();
    VisualizzaDatiPromotore(cercaPromotore());
}

void frmSoggettiPromotori::GrdSoggetti_DblClick() {
    db::Recordset& rs = m_services.de->rsQrySchedePromotoriSostenitori();
    if (m_state.DomandaBloccata || !rs.isOpen() || m_GrdSoggetti->row() < 0 || rs.bof() || rs.eof())
        return;
    const Soggetto s{rs.value(u"SchedePromotoriSostenitori_GrupOpe").toString(),
                     qint32(rs.value(u"SchedePromotoriSostenitori_Operatore").toInt())};
    db::Status st;
    // AltroPromotore means another party is already marked, and nothing changes. Marcato and
    // Smarcato set m_promotore to this party and fill or clear the panel.
    const EsitoPromotore e = CambiaPromotore(m_services.de->CorsiDB(), m_state.NumDomaCorrente, s, &st);
    switch (e) {
    case EsitoPromotore::AltroPromotore:
        m_services.ui->msgBox(
            u"E' già stato indicato un Soggetto Promotore. Per selezionarne un'altro occorre "
            u"prima deselezionarlo."_s,
            ui::Buttons::Ok, ui::Icon::Information, TitoloSoggettiPromotori);
        return;
    case EsitoPromotore::Errore:
        esito(st);
        return;
    case EsitoPromotore::Marcato:
    case EsitoPromotore::Smarcato:
        m_promotore = s;
        VisualizzaDatiPromotore(e == EsitoPromotore::Marcato);
        break;
    }
    esito(rs.requery());
    AggiornaGrigliaSoggetti();
}

// A promoter is required. The && stops at the first failing check, so the user sees at most one
// message.
bool frmSoggettiPromotori::VerificaDatiSezione() {
    if (!cercaPromotore()) {
        m_services.ui->setWaitCursor(false);
        m_services.ui->msgBox(u"E' necessario indicare il Soggetto Promotore"_s, ui::Buttons::Ok,
                              ui::Icon::Critical, TitoloSoggettiPromotori);
        return false;
    }
    return mostraEsito(VerificaDomandaPrecedente(domandaPrecedente())) &&
           mostraEsito(VerificaDatiPromotore(datiPromotore()));
}

bool frmSoggettiPromotori::SalvaDatiSezione() {
    // Sends what was read, kept in m_letta, together with the edited values of both blocks.
    const db::Status st = applicant::SalvaDatiSezione(m_services.de->CorsiDB(), m_state.NumDomaCorrente,
                                                      m_letta, domandaPrecedente(), datiPromotore());
    if (st.code == db::ErrorCode::RowChangedElsewhere) {
        m_services.ui->setWaitCursor(false);
        // The window stays open, on the section read again or on what was typed.
        (void)ui::salvataggioRifiutato(*m_services.ui, st.text, TitoloSoggettiPromotori, [this] {
            CaricaDomandaPrecedente();
            VisualizzaDatiPromotore(cercaPromotore());
            AggiornaGrigliaSoggetti();
        });
        return false;
    }
    return esito(st);
}

void frmSoggettiPromotori::cmdOK_Click() {
    // A locked (or finally printed) application is never written.
    if (!m_state.DomandaBloccata && !m_state.StampaDefinitivaEseguita) {
        db::Status st;
        // With no parties, nothing is checked or saved and the window simply closes.
        const qint64 soggetti = ContaSoggetti(m_services.de->CorsiDB(), m_state.NumDomaCorrente, &st);
        if (!esito(st))
            return;
        if (soggetti > 0 && !(VerificaDatiSezione() && SalvaDatiSezione()))
            return;
    }
    accept();
}

void frmSoggettiPromotori::cmdAiuto_Click() {
    core::MostraAiuto(*m_services.ui, m_state, ContestoAiutoPromotori);
}

bool frmSoggettiPromotori::eventFilter(QObject* watched, QEvent* event) {
    // A focus change caused by the window losing activation or by a popup opening leaves the text
    // untouched; any other focus-out replaces it with FormattaDueCifre's result. The event is
    // always passed on.
    if (event->type() == QEvent::FocusOut && (watched == m_txtGGPrece || watched == m_txtMMPrece)) {
        const Qt::FocusReason motivo = static_cast<QFocusEvent*>(event)->reason();
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason) {
            auto* t = static_cast<QLineEdit*>(watched);
            t->setText(FormattaDueCifre(t->text()));
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace applicant
