/*
 * Shows and edits the operator and implementer data of the current application in a dialog, tying
 * each widget to a column of the shared application recordset through the bindings in `m_legami`.
 * The constructor builds the widgets and bindings and then loads: `carica` filters the recordset
 * to the current application, fills the lists and calls `CaricaDatiOperatore`, which snapshots the
 * row, loads the controls from that snapshot and reads the matching registry columns. Saving goes
 * through `VerificaDatiOperatore` and then `SalvaOperatore`, which hands the typed values and the
 * snapshot to `ScriviOperatore` and handles rows changed, deleted or locked elsewhere. Choices
 * made in the pickers and selection windows travel through the shared `AppState` fields, which are
 * cleared before each picker opens and read after it closes. The recordset's unfiltered close runs
 * once, in `done` or else in the destructor.
 */
#include "applicant/Operator.h"

#include "applicant/ComposizioneATS.h"
#include "applicant/ScritturaOperatore.h"
#include "applicant/TabComu.h"
#include "applicant/TabNaz.h"
#include "core/AppState.h"
#include "core/Controlli.h"
#include "core/General.h"
#include "core/Services.h"
#include "core/VbConv.h"
#include "data/DE.h"
#include "data/Lookups.h"
#include "data/Schema.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ErroreComune.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/Immagini.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/Ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace applicant {

namespace {

// Title used by the load and exit message boxes.
const QString TitoloOperatore = u"Sezione 1 - Operatore"_s;
// Window title, also used for the locked-application warning and the locked-save error box.
const QString TitoloScheda = u"Sezione 1.2 - Soggetto Attuatore"_s;
// Title of the birth-place lookup questions asked when a name is not found.
const QString TitoloLuogo = u"Verifica Comune/Stato Estero"_s;
// Help context set on load and again on every tab click; `cmdAiuto_Click` passes it to the help
// window.
constexpr int ContestoAiutoAttuatore = 17000;
// How often a failing save step is repeated under "DEBUG" before the usual error box.
constexpr int TentativiDebug = 10;

// Text of every error box for a failed status: "Errore", the number, a CRLF line break, then the
// status text.
QString testoErrore(const db::Status& st) {
    return u"Errore "_s + QString::number(st.number) + u"\r\n"_s + st.text;
}

// The text of a column as the sheet shows it: Null is the empty text.
QString NullInVuoto(const db::Value& v) {
    return core::StringaDaCampo(v);
}

// The `valore` column of the first row of `tabella` whose `colonna` is the typed name, every
// letter's case aside (accented ones too: the tables hold mixed-case names) and a curly
// apostrophe standing for a straight one; std::nullopt when there is none or it cannot be read.
std::optional<QString> primoConNome(db::Connection& conn, const QString& tabella, const QString& colonna,
                                    const QString& valore, const QString& nome) {
    // Only the length is bound as a parameter, while table and column names go into the SQL text.
    // IFNULL turns a Null value on a matching row into an empty string, so a found name gives an
    // empty string rather than std::nullopt.
    db::Recordset r(&conn);
    // Only names of the same length can match: the comparison changes no length.
    db::Status st =
        r.open(u"SELECT "_s + colonna + u" AS Nome, IFNULL("_s + valore + u", '') AS Valore FROM "_s +
                   tabella + u" WHERE length("_s + colonna + u") = ? ORDER BY rowid"_s,
               {qint64(nome.size())});
    // A failing open or moveNext ends the scan, and the function then returns std::nullopt as if
    // no row matched.
    while (st.ok() && !r.eof()) {
        if (stessoNome(r.value(u"Nome").toString(), nome))
            return r.value(u"Valore").toString();
        st = r.moveNext();
    }
    // Reached both for "no match" and for a read error; callers cannot tell them apart.
    return std::nullopt;
}

} // namespace

// The order matters: widgets and bindings first, then the load, which reads the widgets. A failed
// load is not handled here: it sets `ChiudiAllAttivazione`, and `showEvent` closes the dialog.
Operator::Operator(core::AppState& state, core::Services& services, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , m_services(services) {
    setObjectName(u"Operator"_s);
    setWindowTitle(TitoloScheda);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    costruisci();

    // Loading.
    ui::Immagini::applyBackground(this);
    // Reset before `carica`, which sets it on any load failure; `showEvent`, `reject`,
    // `setFinestreSedi` and `aggiornaPulsanteATS` read it.
    ChiudiAllAttivazione = false;
    IdAiuto = ContestoAiutoAttuatore;
    m_SSTab1->setCurrentIndex(0);
    // With this false, leaving the birth-place box with unchanged text skips the look-up.
    RicontrollaLuogoNascita = false;
    carica();
    m_services.ui->setWaitCursor(false);
    // Runs after `carica`, so its `AbilitaPulsanti` is overridden: Save and ATS are switched off
    // and every edit control is disabled.
    if (m_state.DomandaBloccata) {
        core::AvvisoDomandaBloccata(*m_services.ui, TitoloScheda);
        BloccaPulsanti();
        AbilitaModifica(false);
    }
}

// Closes the unfiltered recordset only if `done` has not already done it; `m_chiuso` keeps this to
// a single call.
Operator::~Operator() {
    if (!m_chiuso) {
        db::Recordset& rs = m_services.de->rsQryDomande();
        rs.closeUnfiltered();
    }
}

void Operator::costruisci() {
    const ui::FormBuilder f(*m_services.ui);
    using F = ui::FiltroTasti;
    using Box = ui::FormBuilder::Box;
    // Shortcut for a box with only a maximum length and a key filter.
    const auto testo = [&f](QWidget* parent, const QString& nome, int lunghezza, F filtro) {
        return f.box(parent, nome, Box{.maxLength = lunghezza, .filter = filtro});
    };

    auto* layout = new QVBoxLayout(this);
    m_SSTab1 = new QTabWidget(this);
    m_SSTab1->setObjectName(u"SSTab1"_s);
    layout->addWidget(m_SSTab1);

    // Tab 0: identification codes and legal representative.
    auto* tab0 = new QWidget(m_SSTab1);
    auto* l0 = new QVBoxLayout(tab0);
    auto* frame3 = new QGroupBox(u" 1.1.1 Codici di identificazione "_s, tab0);
    frame3->setObjectName(u"Frame3"_s);
    auto* g3 = new QGridLayout(frame3);
    m_lblGrOpe = f.label(frame3, {}, u"lblGrOpe"_s);
    m_lblOpe = f.label(frame3, {}, u"lblOpe"_s);
    g3->addWidget(f.label(frame3, u"Codice anagrafico regionale del'Impresa"_s), 0, 0);
    auto* codici = new QHBoxLayout;
    codici->addWidget(m_lblGrOpe);
    codici->addWidget(m_lblOpe);
    codici->addStretch();
    g3->addLayout(codici, 0, 1);
    m_lblCodFiscPIva = f.label(frame3, u"Codice Fiscale/Partita IVA"_s, u"lblCodFiscPIva"_s);
    m_lblCodFisc = f.label(frame3, {}, u"lblCodFisc"_s);
    g3->addWidget(m_lblCodFiscPIva, 1, 0);
    g3->addWidget(m_lblCodFisc, 1, 1);
    m_cmbTOper = f.list(frame3, u"cmbTOper"_s);
    g3->addWidget(f.label(frame3, u"Tipo Operatore"_s), 2, 0);
    g3->addWidget(m_cmbTOper, 2, 1);
    m_txtDenomi =
        f.box(frame3, u"txtDenomi"_s, Box{.maxLength = 100, .filter = F::Maiuscolo, .locked = true});
    g3->addWidget(f.label(frame3, u"Denominazione"_s), 3, 0);
    g3->addWidget(m_txtDenomi, 3, 1);
    m_cmbCorrispondenza = f.list(frame3, u"cmbCorrispondenza"_s);
    g3->addWidget(f.label(frame3, u"Componente responsabile della corrispondenza"_s), 4, 0);
    g3->addWidget(m_cmbCorrispondenza, 4, 1);
    l0->addWidget(frame3);

    auto* frame2 = new QGroupBox(
        u" 1.1.2 Legale rappresentante o procuratore firmatario dell'Atto di Adesione "_s, tab0);
    frame2->setObjectName(u"Frame2"_s);
    auto* g2 = new QGridLayout(frame2);
    m_txtLegNome = testo(frame2, u"txtLegNome"_s, 35, F::Maiuscolo);
    g2->addWidget(f.label(frame2, u"Cognome e nome"_s), 0, 0);
    g2->addWidget(m_txtLegNome, 0, 1, 1, 3);
    m_txtcomleg = testo(frame2, u"txtcomleg"_s, 30, F::Maiuscolo);
    m_cmdComuNasc = f.pictureButton(frame2, u"cmdComuNasc"_s, u"Comune"_s, u"imgCerca"_s);
    m_cmdStatoEstero = f.pictureButton(frame2, u"cmdStatoEstero"_s, u"Stato Estero"_s, u"imgCerca"_s);
    // The two look-up buttons show their caption next to the icon.
    for (ui::PictureButton* b : {m_cmdComuNasc, m_cmdStatoEstero})
        b->setCaptionPlacement(ui::PictureButton::Caption::Beside);
    g2->addWidget(f.label(frame2, u"Luogo di nascita"_s), 1, 0);
    g2->addWidget(m_txtcomleg, 1, 1);
    g2->addWidget(m_cmdComuNasc, 1, 2);
    g2->addWidget(m_cmdStatoEstero, 1, 3);
    m_txtProvLeg = f.box(frame2, u"txtProvLeg"_s,
                         Box{.maxLength = 2, .width = 50, .filter = F::Maiuscolo, .locked = true});
    g2->addWidget(f.label(frame2, u"Prov."_s), 2, 0);
    g2->addWidget(m_txtProvLeg, 2, 1, Qt::AlignLeft);
    // Date parts are centred and numeric: day and month take 2 digits, the year 4.
    const auto parteData = [&](const QString& nome, int lunghezza, int larghezza) {
        return f.box(frame2, nome,
                     Box{.maxLength = lunghezza,
                         .width = larghezza,
                         .alignment = Qt::AlignHCenter,
                         .filter = F::Numerico});
    };
    m_txtGGLeg = parteData(u"txtGGLeg"_s, 2, 36);
    m_txtMMLeg = parteData(u"txtMMLeg"_s, 2, 36);
    m_txtAAAALeg = parteData(u"txtAAAALeg"_s, 4, 60);
    auto* data = new QHBoxLayout;
    data->addWidget(f.label(frame2, u"gg"_s));
    data->addWidget(m_txtGGLeg);
    data->addWidget(f.label(frame2, u"/"_s));
    data->addWidget(f.label(frame2, u"mm"_s));
    data->addWidget(m_txtMMLeg);
    data->addWidget(f.label(frame2, u"/"_s));
    data->addWidget(f.label(frame2, u"aaaa"_s));
    data->addWidget(m_txtAAAALeg);
    data->addStretch();
    g2->addWidget(f.label(frame2, u"Data di nascita"_s), 3, 0);
    g2->addLayout(data, 3, 1, 1, 3);
    l0->addWidget(frame2);
    m_SSTab1->addTab(tab0, u"Sezioni 1.1.1 / 1.1.2"_s);

    // Tab 1: bank details, chamber of commerce and economic activity.
    auto* tab1 = new QWidget(m_SSTab1);
    auto* l1 = new QVBoxLayout(tab1);
    auto* frame1 = new QGroupBox(u" 1.1.3 Estremi per il versamento dei contributi "_s, tab1);
    frame1->setObjectName(u"Frame1"_s);
    auto* g1 = new QGridLayout(frame1);
    m_txtIntCC = testo(frame1, u"txtIntCC"_s, 30, F::Maiuscolo);
    m_txtDesBanca = testo(frame1, u"txtDesBanca"_s, 30, F::Maiuscolo);
    m_txtContAge = testo(frame1, u"txtContAge"_s, 5, F::Cancelletto);
    m_txtIndirAge = testo(frame1, u"txtIndirAge"_s, 30, F::Maiuscolo);
    m_txtNumCC = testo(frame1, u"txtNumCC"_s, 15, F::Cancelletto);
    m_txtIBAN = testo(frame1, u"txtIBAN"_s, 27, F::Maiuscolo);
    // Row i of the bank group gets the label in column 0 and the box in column 1, in this order.
    const QList<std::pair<QString, QLineEdit*>> banca = {
        {u"Intest. conto"_s, m_txtIntCC}, {u"Banca"_s, m_txtDesBanca},   {u"Agenzia n."_s, m_txtContAge},
        {u"Indirizzo"_s, m_txtIndirAge},  {u"Numero c/c"_s, m_txtNumCC}, {u"IBAN"_s, m_txtIBAN},
    };
    for (int i = 0; i < banca.size(); ++i) {
        g1->addWidget(f.label(frame1, banca[i].first), i, 0);
        g1->addWidget(banca[i].second, i, 1);
    }
    l1->addWidget(frame1);

    auto* frame8 =
        new QGroupBox(u"1.1.4 dati anagrafici riferiti alla sede legale del soggetto attuatore"_s, tab1);
    frame8->setObjectName(u"Frame8"_s);
    auto* g8 = new QGridLayout(frame8);
    m_txtProvCC = f.box(frame8, u"txtProvCC"_s, Box{.maxLength = 2, .width = 40, .filter = F::Maiuscolo});
    m_txtCodCC =
        f.box(frame8, u"txtCodCC"_s,
              Box{.maxLength = 7, .width = 90, .alignment = Qt::AlignRight, .filter = F::Cancelletto});
    m_txtAnnCC = f.box(frame8, u"txtAnnCC"_s,
                       Box{.maxLength = 4, .width = 60, .alignment = Qt::AlignRight, .filter = F::Numerico});
    auto* cciaa = new QHBoxLayout;
    cciaa->addWidget(f.label(frame8, u"CCIAA"_s));
    cciaa->addWidget(f.label(frame8, u"Prov."_s));
    cciaa->addWidget(m_txtProvCC);
    cciaa->addWidget(f.label(frame8, u"Numero"_s));
    cciaa->addWidget(m_txtCodCC);
    cciaa->addWidget(f.label(frame8, u"Anno iscrizione"_s));
    cciaa->addWidget(m_txtAnnCC);
    cciaa->addStretch();
    g8->addLayout(cciaa, 0, 0, 1, 2);
    m_cmbAEco = f.list(frame8, u"cmbAEco"_s);
    g8->addWidget(f.label(frame8, u"Attività Economica (ISTAT)"_s), 1, 0);
    g8->addWidget(m_cmbAEco, 1, 1);
    l1->addWidget(frame8);
    m_SSTab1->addTab(tab1, u"Sezioni 1.1.3 / 1.1.4"_s);

    // Below the tabs.
    m_chkATS = f.checkBox(this, u"chkATS"_s, u"E' prevista la costituzione di Raggruppamento Temporaneo"_s);
    layout->addWidget(m_chkATS);
    auto* pulsanti = new QHBoxLayout;
    m_CmdATS = f.pictureButton(this, u"CmdATS"_s, u"Sez. 1.5 - Componenti ATS"_s, u"ImgATS"_s, u"ImgATSD"_s);
    m_cmdSedeLeg = f.pictureButton(this, u"cmdSedeLeg"_s, u"Sede Legale"_s, u"imgComponen"_s);
    m_cmdAiuto = f.pictureButton(this, u"cmdAiuto"_s, u"Aiuto"_s, u"imgHelp"_s);
    m_cmdSalva = f.pictureButton(this, u"cmdSalva"_s, u"Salva"_s, u"imgSalva"_s, u"imgSalvaD"_s);
    m_cmdEsci = f.pictureButton(this, u"cmdEsci"_s, u"Esci"_s, u"imgExit"_s);
    pulsanti->addWidget(m_CmdATS);
    pulsanti->addWidget(m_cmdSedeLeg);
    pulsanti->addStretch();
    pulsanti->addWidget(m_cmdAiuto);
    pulsanti->addWidget(m_cmdSalva);
    pulsanti->addWidget(m_cmdEsci);
    layout->addLayout(pulsanti);

    // The bindings capture the widget pointers, so they are built only after every widget exists.
    costruisciLegami();

    // Emptying the birth place clears the province and, unless the application is locked,
    // re-enables it. Typing text leaves the province alone; `txtcomleg_LostFocus` decides it.
    connect(m_txtcomleg, &QLineEdit::textChanged, this, [this](const QString& testo) {
        if (testo.isEmpty()) {
            m_txtProvLeg->clear();
            if (!m_state.DomandaBloccata)
                m_txtProvLeg->setEnabled(true);
        }
    });
    // `eventFilter` watches focus on these three boxes: a look-up for the birth place, zero
    // padding for day and month.
    for (QLineEdit* t : {m_txtcomleg, m_txtGGLeg, m_txtMMLeg})
        t->installEventFilter(this);
    connect(m_cmdComuNasc, &QToolButton::clicked, this, [this] { cmdComuNasc_Click(); });
    connect(m_cmdStatoEstero, &QToolButton::clicked, this, [this] { cmdStatoEstero_Click(); });
    connect(m_chkATS, &QCheckBox::clicked, this, [this] { chkATS_Click(); });
    connect(m_CmdATS, &QToolButton::clicked, this, [this] { CmdATS_Click(); });
    connect(m_cmdSalva, &QToolButton::clicked, this, [this] { cmdSalva_Click(); });
    connect(m_cmdSedeLeg, &QToolButton::clicked, this, [this] { cmdSedeLeg_Click(); });
    connect(m_cmdAiuto, &QToolButton::clicked, this, [this] { cmdAiuto_Click(); });
    connect(m_cmdEsci, &QToolButton::clicked, this, [this] { cmdEsci_Click(); });
    // Any tab click brings the help context back to the implementer sheet.
    connect(m_SSTab1, &QTabWidget::tabBarClicked, this, [this] { IdAiuto = ContestoAiutoAttuatore; });

    // Nothing is usable until the row is loaded.
    m_cmdSalva->setEnabled(false);
    m_CmdATS->setEnabled(false);
    m_cmdSedeLeg->setEnabled(false);
}

// Each binding ties a control to a column: how it loads from a `Record`, what it saves into the
// column values, and when it counts as changed. `DatiModificati`, `LeggiRegistro` and
// `SalvaOperatore` all work from these bindings.
void Operator::costruisciLegami() {
    using ui::Record;
    const auto codice = [](const QString& voce) { return ui::entryCode(voce); };
    // A list code as a 16-bit number: the empty entry gives 0.
    const auto numeroVoce = [codice](const QString& voce) {
        // The code of the entry is parsed with `Val` and then narrowed with `CInt` before it is
        // stored as a 64-bit value.
        return db::Value(qint64(voce.isEmpty() ? 0 : core::CInt(core::Val(codice(voce)))));
    };
    const auto testoBox = [](QLineEdit* t, const QString& colonna) { return ui::textBox(t, colonna); };

    m_legami.add(ui::label(m_lblGrOpe, u"GrupOpe"_s));
    // The operator label is written back as a number: its text goes through `Val` and `CLng`.
    m_legami.add(ui::label(m_lblOpe, u"Operatore"_s).saveWith([this](ui::ColumnValues& out) {
        out.append({u"Operatore"_s, db::Value(qint64(core::CLng(core::Val(m_lblOpe->text()))))});
    }));
    m_legami.add(testoBox(m_txtDenomi, u"DenominazioneOp"_s));
    // A stored type its group's list lacks is shown as its code and written back as stored, not as
    // the empty entry: the list only shows the type, so an untouched sheet must neither count it
    // as changed nor erase it from the application and the registry.
    m_legami.add(ui::codedEntry(m_cmbTOper, u"TipoOper"_s));
    // One caption shows the VAT number or the tax code; the save writes the one it shows.
    ui::Binding codFisc;
    codFisc.column = u"PIVA"_s;
    codFisc.control = m_lblCodFisc;
    // A non-empty VAT number wins. Otherwise a non-Null tax code is shown. With neither, the
    // caption goes back to the generic text and the value is cleared.
    codFisc.load = [this](const Record& r) {
        const db::Value piva = r(u"PIVA");
        if (!piva.isNull() && !piva.toString().isEmpty()) {
            m_lblCodFiscPIva->setText(u"Partita IVA"_s);
            m_lblCodFisc->setText(piva.toString());
        } else if (r(u"CodFisc").isNull()) {
            m_lblCodFiscPIva->setText(u"Codice Fiscale/Partita IVA"_s);
            m_lblCodFisc->clear();
        } else {
            m_lblCodFiscPIva->setText(u"Codice Fiscale"_s);
            m_lblCodFisc->setText(r(u"CodFisc").toString());
        }
    };
    // The caption picks the column: "Partita IVA" writes PIVA, any other caption (the generic one
    // too) writes CodFisc. A null label text is written as an empty string, not Null.
    codFisc.save = [this](ui::ColumnValues& out) {
        const QString t = m_lblCodFisc->text();
        out.append({m_lblCodFiscPIva->text() == u"Partita IVA"_s ? u"PIVA"_s : u"CodFisc"_s,
                    db::Value(t.isNull() ? u""_s : t)});
    };
    m_legami.add(std::move(codFisc));
    m_legami.add(ui::listEntry(
                     m_cmbCorrispondenza, u"Corrispondenza"_s,
                     [](const Record& r) {
                         // Null or a code of 0 or less selects the empty entry. Otherwise the text
                         // is rebuilt from the joined columns in the same layout `CaricaListe`
                         // gives the list entries: code padded to 5, name cut to 35, type,
                         // address.
                         const db::Value corr = r(u"Corrispondenza");
                         if (corr.isNull() || corr.toInt() <= 0)
                             return QString();
                         return core::CompletaSpazi(corr, 5) + u" - "_s +
                                ui::shownText(r(u"CorsiCompo_Denominazione")).left(35) + u" - "_s +
                                ui::shownText(r(u"QryCompo_TipoCompo")) + u" - "_s +
                                ui::shownText(r(u"QryCompo_Indirizzo"));
                     },
                     numeroVoce)
                     .changedWhen([this, codice](const Record& r) {
                         // Null counts as 0, the empty entry.
                         const db::Value corr = r(u"Corrispondenza");
                         // Compares numbers: stored Null against the empty entry is 0 against 0,
                         // so unchanged; stored 7 against an entry coded 7 is also unchanged.
                         return core::Val(codice(ui::shownEntry(m_cmbCorrispondenza))) !=
                                (corr.isNull() ? 0.0 : corr.toDouble());
                     }));
    m_legami.add(testoBox(m_txtLegNome, u"LegNome"_s));
    m_legami.add(testoBox(m_txtcomleg, u"LegComNasc"_s));
    // An enabled province box marks a birth place in Italy, a disabled one abroad.
    m_legami.add(testoBox(m_txtProvLeg, u"LegProvNasc"_s).loadWith([this](const Record& r) {
        // Null clears the box and keeps its enabled state. An empty string disables it (born
        // abroad). Any other text enables it and shows the text.
        const db::Value prov = r(u"LegProvNasc");
        if (prov.isNull()) {
            m_txtProvLeg->clear();
            return;
        }
        m_txtProvLeg->setEnabled(!prov.toString().isEmpty());
        m_txtProvLeg->setText(prov.toString());
    }));
    // Plain text bindings: each box loads and saves its column as text.
    for (const auto& [box, colonna] : std::initializer_list<std::pair<QLineEdit*, QString>>{
             {m_txtGGLeg, u"LegGGNasc"_s},
             {m_txtMMLeg, u"LegMMNasc"_s},
             {m_txtAAAALeg, u"LegAAAANasc"_s},
             {m_txtIBAN, u"ContIBAN"_s},
             {m_txtDesBanca, u"ContDesBanca"_s},
             {m_txtContAge, u"ContAge"_s},
             {m_txtIndirAge, u"ContIndirAge"_s},
             {m_txtNumCC, u"ContNumCC"_s},
             {m_txtIntCC, u"ContIntCC"_s},
             {m_txtProvCC, u"ProvCCIAA"_s},
             {m_txtCodCC, u"CodCCIAA"_s},
             {m_txtAnnCC, u"AnnoCCIAA"_s},
         })
        m_legami.add(testoBox(box, colonna));
    m_legami.add(ui::listEntry(
                     m_cmbAEco, u"AttEcono"_s,
                     [](const Record& r) {
                         // Without a joined description the empty entry is shown, even when a code
                         // is stored. With one, the text follows the list layout from
                         // `CaricaListe`.
                         const db::Value desc = r(u"AttEcono_Descrizione");
                         return desc.isNull()
                                    ? QString()
                                    : core::CompletaSpazi(r(u"AttEcono"), 5) + u" - "_s + ui::shownText(desc);
                     },
                     numeroVoce)
                     .changedWhen([this, codice](const Record& r) {
                         // A stored activity stays when the list shows nothing; with none
                         // stored ("0" or Null) any entry is a change.
                         const db::Value att = r(u"AttEcono");
                         // Stored 12 with the empty entry shown: unchanged. Stored 12 against an
                         // entry coded 15: changed. Stored Null or "0" against any entry: changed.
                         const QString attivita = att.isNull() ? u"0"_s : att.toString();
                         const QString voce = ui::shownEntry(m_cmbAEco);
                         if (attivita != u"0"_s)
                             return !voce.isEmpty() && core::Val(codice(voce)) != att.toDouble();
                         return !voce.isEmpty();
                     }));
    // The switch reaches the row only through "Salva": leaving does not ask about it.
    m_legami.add(
        ui::checkBox(m_chkATS, u"ATIATS"_s, db::Value(u"S"_s), db::Value(u"N"_s)).outsideChangeTest());
}

// The window callbacks arrive after construction, so the buttons are evaluated again here. After a
// failed load of an unlocked application nothing is enabled.
void Operator::setFinestreSedi(FinestreSedi finestre) {
    m_finestre = std::move(finestre);
    if (!ChiudiAllAttivazione && !m_state.DomandaBloccata)
        AbilitaPulsanti();
    else if (m_state.DomandaBloccata)
        BloccaPulsanti();
}

// Opens the shared recordset if needed and filters it to the current application. Each of the
// three failures switches off the wait cursor, shows a box, sets `ChiudiAllAttivazione` and
// returns false.
bool Operator::carica() {
    db::Recordset& rs = m_services.de->rsQryDomande();
    db::Status st;
    if (!rs.isOpen())
        st = rs.open();
    if (st.ok())
        st = rs.setFilter(db::Filter::eq(u"NumDoma"_s, m_state.NumDomaCorrente));
    // Set even when the open or the filter failed.
    rs.setUpdateCriteria(db::Recordset::UpdateCriteria::KeyOnly);
    if (!st.ok()) {
        // A sheet that could not read its row must not offer to save over it.
        m_services.ui->setWaitCursor(false);
        m_services.ui->msgBox(testoErrore(st), ui::Buttons::Ok, ui::Icon::Exclamation, TitoloOperatore);
        ChiudiAllAttivazione = true;
        return false;
    }
    // The filter matched no row for the current application.
    if (rs.recordCount() == 0) {
        m_services.ui->setWaitCursor(false);
        m_services.ui->msgBox(u"Nessun Operatore  \r\nImpossibile gestire la proposta corsi"_s,
                              ui::Buttons::Ok, ui::Icon::Exclamation, TitoloOperatore);
        ChiudiAllAttivazione = true;
        return false;
    }
    // Lists are filled before the controls load, since the list bindings show entries of these
    // lists.
    st = CaricaListe();
    if (!st.ok()) {
        m_services.ui->setWaitCursor(false);
        m_services.ui->msgBox(testoErrore(st), ui::Buttons::Ok, ui::Icon::Exclamation, TitoloOperatore);
        ChiudiAllAttivazione = true;
        return false;
    }
    CaricaDatiOperatore();
    AbilitaPulsanti();
    return true;
}

// Fills the three lists in order and returns the first failing status. Lists after a failure keep
// their earlier items.
db::Status Operator::CaricaListe() {
    db::Connection& conn = m_services.de->CorsiDB();
    // With `colonnaCodice`, each entry carries that column as its code.
    const auto riempi = [&](QComboBox* combo, const QString& sql, const QList<db::Value>& params,
                            const std::function<QString(const db::Recordset&)>& voce,
                            const QString& colonnaCodice = {}) {
        db::Recordset r(&conn);
        db::Status st = r.open(sql, params);
        if (!st.ok())
            return st;
        // Cleared only after the query opened, so a failing query leaves the old items. Entry 0 is
        // always the empty one, so "nothing chosen" can be shown.
        combo->clear();
        combo->addItem(QString());
        for (db::Status mv; mv.ok() && !r.eof(); mv = r.moveNext())
            combo->addItem(voce(r), colonnaCodice.isEmpty() ? QVariant()
                                                            : QVariant(NullInVuoto(r.value(colonnaCodice))));
        r.close();
        return db::Status();
    };
    // Only the type list carries its code as item data, read from TipoOper with Null given as the
    // empty text.
    db::Status st = riempi(
        m_cmbTOper, u"SELECT TipoOper, Descrizione FROM TipoOper WHERE GrupOpe=?"_s,
        {m_state.GrupOpeCorrente},
        [](const db::Recordset& r) {
            return NullInVuoto(r.value(u"TipoOper")) + u" - "_s + NullInVuoto(r.value(u"Descrizione"));
        },
        u"TipoOper"_s);
    // Components come from the current group and operator only.
    if (st.ok())
        st = riempi(m_cmbCorrispondenza,
                    u"SELECT Componente, Denominazione, TipoCompo, Indirizzo FROM CorsiCompo "
                    u"WHERE GrupOpe=? AND Operatore=?"_s,
                    {m_state.GrupOpeCorrente, m_state.OperatoreCorrente}, [](const db::Recordset& r) {
                        return core::CompletaSpazi(r.value(u"Componente"), 5) + u" - "_s +
                               NullInVuoto(r.value(u"Denominazione")).left(35) + u" - "_s +
                               NullInVuoto(r.value(u"TipoCompo")) + u" - "_s +
                               NullInVuoto(r.value(u"Indirizzo"));
                    });
    if (st.ok())
        st = riempi(m_cmbAEco, u"SELECT AttEcono, Descrizione FROM AttEcono"_s, {},
                    [](const db::Recordset& r) {
                        return core::CompletaSpazi(r.value(u"AttEcono"), 5) + u" - "_s +
                               NullInVuoto(r.value(u"Descrizione"));
                    });
    return st;
}

ui::Record Operator::rigaCaricata() const {
    // What the sheet read, not what the shared recordset holds now: a requery after another
    // workstation's save must not make the untouched boxes look changed.
    return [this](QStringView colonna) { return m_vistaLetta.value(colonna.toString().toLower()); };
}

// Takes two snapshots. `m_vistaLetta` holds every field of the recordset, joined ones included,
// keyed in lower case for `rigaCaricata` and `SalvaOperatore`. `m_rigaLetta` holds only the
// columns of the Domande table, with their names as they are; it is passed to the save only when
// the row is inserted again. Without a Domande table in the schema it stays empty.
void Operator::fotografaRiga() {
    const db::Recordset& rs = m_services.de->rsQryDomande();
    m_vistaLetta.clear();
    for (const QString& c : rs.fieldNames())
        m_vistaLetta.insert(c.toLower(), rs.value(c));
    m_rigaLetta.clear();
    if (const data::schema::Table* t = data::schema::findTable(u"Domande"))
        for (const QString& c : t->columnNames())
            m_rigaLetta.insert(c, rs.value(c));
}

// Snapshot first, because the bindings load from it. Then the registry, read for the bound
// columns. The ATS button last, since it depends on the loaded check box.
void Operator::CaricaDatiOperatore() {
    fotografaRiga();
    m_legami.load(rigaCaricata());
    LeggiRegistro();
    aggiornaPulsanteATS();
}

// Each bound column that `ColonnaRegistro` maps to a registry column is read from the single
// CorsiOper row of the current group and operator.
void Operator::LeggiRegistro() {
    m_registroLetto.clear();
    QStringList colonne;
    for (const auto& [colonna, valore] : m_legami.values())
        if (const QString c = ColonnaRegistro(colonna); !c.isEmpty())
            colonne << c;
    db::Rows righe;
    // Unread (no row, or a failing read): the save then finds the row missing or writes as shown.
    if (colonne.isEmpty() ||
        !db::readRows(m_services.de->CorsiDB(),
                      u"SELECT "_s + colonne.join(u", "_s) +
                          u" FROM CorsiOper WHERE GrupOpe=? AND Operatore=?"_s,
                      {m_state.GrupOpeCorrente, m_state.OperatoreCorrente}, righe)
             .ok() ||
        righe.empty())
        return;
    // Position i of the SELECT list is `colonne[i]`, so the values are paired by index.
    for (qsizetype i = 0; i < colonne.size(); ++i)
        m_registroLetto.emplace_back(colonne[i], righe.front()[size_t(i)]);
}

// True when any binding differs from what the sheet read, not from what the recordset holds now.
bool Operator::DatiModificati() const {
    return m_legami.changed(rigaCaricata());
}

// The buttons are not in this list; `AbilitaPulsanti` and `BloccaPulsanti` handle them.
void Operator::AbilitaModifica(bool abilita) {
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_txtDenomi,   m_cmbTOper,   m_cmbCorrispondenza, m_txtLegNome, m_cmdComuNasc, m_cmdStatoEstero,
             m_txtcomleg,   m_txtProvLeg, m_txtGGLeg,          m_txtMMLeg,   m_txtAAAALeg,  m_txtIBAN,
             m_txtDesBanca, m_txtContAge, m_txtIndirAge,       m_txtNumCC,   m_txtIntCC,    m_txtProvCC,
             m_txtCodCC,    m_txtAnnCC,   m_cmbAEco,           m_chkATS})
        w->setEnabled(abilita);
    if (abilita)
        m_cmbTOper->setEnabled(false); // it only shows the type
}

// The legal-seat button needs its window callback; the ATS button follows `aggiornaPulsanteATS`.
void Operator::AbilitaPulsanti() {
    m_cmbTOper->setEnabled(false);
    m_cmdAiuto->setEnabled(true);
    m_cmdSalva->setEnabled(true);
    m_cmdEsci->setEnabled(true);
    m_cmdSedeLeg->setEnabled(bool(m_finestre.Componen));
    aggiornaPulsanteATS();
}

// For a locked application: Save and ATS off, help and exit stay on.
void Operator::BloccaPulsanti() {
    m_cmdSalva->setEnabled(false);
    m_cmdAiuto->setEnabled(true);
    m_cmdEsci->setEnabled(true);
    m_CmdATS->setEnabled(false);
    // The legal-seat window keeps its own read-only state.
    m_cmdSedeLeg->setEnabled(bool(m_finestre.Componen));
}

// Requires all of: the switch checked, the application not locked, a successful load, and both
// window callbacks set.
void Operator::aggiornaPulsanteATS() {
    const bool finestre = m_finestre.SelComp && m_finestre.frmComposizioneATS;
    m_CmdATS->setEnabled(m_chkATS->isChecked() && !m_state.DomandaBloccata && !ChiudiAllAttivazione &&
                         finestre);
}

// The close is queued with a zero timer so that `done` does not run inside the show event itself.
void Operator::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (ChiudiAllAttivazione)
        QTimer::singleShot(0, this, [this] { chiudi(); });
}

void Operator::chiudi() {
    done(QDialog::Accepted);
}

// Hands `RisultatoTermina` to the caller, so a termination reported by a picker closes this sheet
// the same way.
void Operator::termina() {
    m_services.ui->setWaitCursor(false);
    done(RisultatoTermina);
}

// The first call closes the unfiltered recordset and sets `m_chiuso`, so neither a later call nor
// the destructor closes it again.
void Operator::done(int result) {
    if (!m_chiuso) {
        m_chiuso = true;
        db::Recordset& rs = m_services.de->rsQryDomande();
        rs.closeUnfiltered();
    }
    QDialog::done(result);
}

// Escape or the close button: after a failed load it closes at once; otherwise it goes through the
// exit prompt, which can keep the dialog open.
void Operator::reject() {
    if (ChiudiAllAttivazione)
        chiudi();
    else
        cmdEsci_Click();
}

// Every event still goes on to the base class; the handlers only act on the side.
bool Operator::eventFilter(QObject* watched, QEvent* event) {
    const auto tipo = event->type();
    if (tipo != QEvent::FocusIn && tipo != QEvent::FocusOut)
        return QDialog::eventFilter(watched, event);
    // A message box or another window taking over is no leaving of the field.
    const Qt::FocusReason motivo = static_cast<QFocusEvent*>(event)->reason();
    // `m_inVerificaLuogo` is set during the birth-place look-up, so the focus changes caused by
    // its message boxes start no second look-up.
    if (motivo == Qt::ActiveWindowFocusReason || motivo == Qt::PopupFocusReason || m_inVerificaLuogo)
        return QDialog::eventFilter(watched, event);
    if (tipo == QEvent::FocusIn && watched == m_txtcomleg) {
        txtcomleg_GotFocus();
    } else if (tipo == QEvent::FocusOut) {
        if (watched == m_txtcomleg) {
            txtcomleg_LostFocus();
        } else if (watched == m_txtGGLeg || watched == m_txtMMLeg) {
            auto* t = static_cast<QLineEdit*>(watched);
            // Pads a single digit on leaving: "5" becomes "05"; "" and "12" stay as they are.
            t->setText(AggiungiZero(t->text()));
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString Operator::AggiungiZero(const QString& testo) {
    return testo.size() == 1 ? u"0"_s + testo : testo;
}

// Remembers the text on entry, so leaving can tell whether it changed.
void Operator::txtcomleg_GotFocus() {
    TestoLuogoNascita = m_txtcomleg->text();
}

// Italian towns are tried first, then foreign states; the first match wins. A town fills and
// enables the province; a state clears and disables it. With no match the user decides whether to
// keep the name and whether it is foreign.
void Operator::txtcomleg_LostFocus() {
    const QString testo = m_txtcomleg->text();
    const QString nome = testo.trimmed();
    if ((testo == TestoLuogoNascita && !RicontrollaLuogoNascita) || nome.isEmpty())
        return;
    // Stored before the look-up, so leaving again with the same text does not repeat it unless a
    // recheck is flagged.
    TestoLuogoNascita = testo;
    // Restored on every return below.
    const QScopedValueRollback<bool> guardia(m_inVerificaLuogo, true);
    db::Connection& conn = m_services.de->CorsiDB();

    const std::optional<QString> prov = primoConNome(conn, u"Comuni"_s, u"Denominazione"_s, u"Prov"_s, nome);
    if (prov) {
        RicontrollaLuogoNascita = false;
        // The match's Prov value goes through `RecuperaSigProv`, and its result is shown in the
        // province box.
        m_txtProvLeg->setText(data::RecuperaSigProv(*m_services.ui, conn, *prov));
        if (!m_state.DomandaBloccata)
            m_txtProvLeg->setEnabled(true);
        return;
    }
    // Only whether a state of that name exists matters; its value is not used.
    if (primoConNome(conn, u"StatiEsteri"_s, u"DenomStato"_s, u"DenomStato"_s, nome)) {
        RicontrollaLuogoNascita = false;
        m_txtProvLeg->clear();
        m_txtProvLeg->setEnabled(false);
        return;
    }
    const ui::Answer mantieni =
        m_services.ui->msgBox(u"Il comune/stato estero inserito non è stato trovato nell'elenco\r\n"
                              u"dei comuni italiani/stati esteri. Mantenere la denominazione inserita ?"_s,
                              ui::Buttons::YesNo, ui::Icon::Exclamation, TitoloLuogo);
    if (mantieni != ui::Answer::Yes) {
        // Refusing keeps the flag set and the focus on the box, so the next time it is left the
        // check runs again even with the same text.
        RicontrollaLuogoNascita = true;
        m_txtcomleg->setFocus();
        return;
    }
    RicontrollaLuogoNascita = false;
    const ui::Answer estero =
        m_services.ui->msgBox(u"La denominazione inserita corrisponde ad uno stato estero?\r\n"
                              u"Rispondendo NO la denominazione sarà considerata un comune italiano."_s,
                              ui::Buttons::YesNo, ui::Icon::Information, TitoloLuogo);
    if (estero == ui::Answer::Yes) {
        m_txtProvLeg->clear();
        m_txtProvLeg->setEnabled(false);
    } else if (!m_state.DomandaBloccata) {
        m_txtProvLeg->clear();
        m_txtProvLeg->setEnabled(true);
        m_txtProvLeg->setFocus();
    }
}

// The picker returns its choice through `m_state`, which is cleared first. An empty `ComuneScelto`
// afterwards means no choice. The picker lives in its own scope and is destroyed before its result
// is used.
void Operator::cmdComuNasc_Click() {
    m_services.ui->setWaitCursor(true);
    m_state.ComuneScelto.clear();
    m_state.DatiComuneScelto = QStringList{QString(), QString(), QString()};
    {
        TabComu picker(m_state, m_services, this);
        // A picker that terminated while being built, or that ends with `RisultatoTermina`,
        // terminates this sheet too.
        if (picker.terminato() || m_services.ui->showModal(&picker) == TabComu::RisultatoTermina) {
            termina();
            return;
        }
    }
    if (m_state.ComuneScelto.isEmpty())
        return;
    m_txtcomleg->setText(m_state.DatiComuneScelto.value(0));
    m_txtProvLeg->setText(m_state.DatiComuneScelto.value(1));
    // Chosen, not typed: no look-up follows.
    TestoLuogoNascita = m_txtcomleg->text();
    RicontrollaLuogoNascita = false;
    m_services.ui->processEvents();
    if (!m_state.DomandaBloccata)
        m_txtProvLeg->setEnabled(true);
}

// Same flow as the town picker: the chosen state fills the birth place, and the province is
// cleared and disabled.
void Operator::cmdStatoEstero_Click() {
    m_state.CodStatoScelto.clear();
    m_state.DesStatoScelto.clear();
    {
        TabNaz picker(m_state, m_services, this);
        if (picker.terminato() || m_services.ui->showModal(&picker) == TabNaz::RisultatoTermina) {
            termina();
            return;
        }
    }
    if (m_state.CodStatoScelto.isEmpty())
        return;
    m_txtcomleg->setText(m_state.DesStatoScelto);
    m_txtProvLeg->clear();
    TestoLuogoNascita = m_txtcomleg->text();
    RicontrollaLuogoNascita = false;
    m_services.ui->processEvents();
    m_txtProvLeg->setEnabled(false);
}

int Operator::EsistonoComponentiRT() const {
    return int(m_services.de->CorsiDB()
                   .scalar(u"SELECT COUNT(*) FROM CorsiOperAtt WHERE NumDoma=?"_s, {m_state.NumDomaCorrente})
                   .toInt());
}

// Counts the group members of this application flagged as lead (Capofila not 0).
int Operator::ContaCapofila() const {
    return int(m_services.de->CorsiDB()
                   .scalar(u"SELECT COUNT(*) FROM CorsiOperAtt WHERE NumDoma=? AND Capofila<>0"_s,
                           {m_state.NumDomaCorrente})
                   .toInt());
}

// A failed deletion is reported but does not stop the refresh of the ATS recordset, which happens
// only if it is open.
void Operator::CancellaComponentiRT() {
    const db::Status st = CancellaComposizioneATS(m_services.de->CorsiDB(), m_state.NumDomaCorrente);
    if (!st.ok())
        m_services.ui->msgBox(testoErrore(st), ui::Buttons::Ok, ui::Icon::Critical);
    db::Recordset& ats = m_services.de->rsQryATSAtt();
    if (ats.isOpen()) {
        if (const db::Status rq = ats.requery(); !rq.ok())
            m_services.ui->msgBox(testoErrore(rq), ui::Buttons::Ok, ui::Icon::Critical);
    }
}

// Checking only updates the ATS button. Unchecking disables it and, if members exist, asks before
// deleting them. Refusing checks the box again and calls this again, because `setChecked` does not
// emit `clicked`.
void Operator::chkATS_Click() {
    if (m_chkATS->isChecked()) {
        aggiornaPulsanteATS();
        return;
    }
    m_CmdATS->setEnabled(false);
    if (EsistonoComponentiRT() <= 0)
        return;
    const ui::Answer a =
        m_services.ui->msgBox(u"Per questa domanda era stata compilata la sezione 1.1.5.\r\n"
                              u"Confermando l'operazione le Componenti R.T. precedentemente specificate \r\n"
                              u"verranno rimosse. Procedere con la cancellazione?"_s,
                              ui::Buttons::YesNo, ui::Icon::None, u"Raggruppamento Temporaneo."_s);
    if (a == ui::Answer::Yes) {
        CancellaComponentiRT();
    } else {
        m_chkATS->setChecked(true);
        chkATS_Click();
    }
}

db::Status Operator::CopiaOperatoreInAnagrafe() {
    return applicant::CopiaOperatoreInAnagrafe(m_services.de->CorsiDB(), m_state.GrupOpeCorrente,
                                               m_state.OperatoreCorrente);
}

// The selection window reads its inputs from `m_state` and leaves the chosen seat in
// `ComponenteSelezione`; an empty value there means no seat was chosen. The ATS recordset is read
// once and closed whatever the outcome. Returns true only when the lead row was inserted.
bool Operator::InserisciCapofila() {
    m_state.GrupOpeSelezione = m_state.GrupOpeCorrente;
    m_state.OperatoreSelezione = m_state.OperatoreCorrente;
    m_state.ChiamanteSelezione = u"frmComposizioneATS"_s;
    m_state.ComponenteSelezione.clear();
    if (m_finestre.SelComp)
        m_finestre.SelComp(this);

    bool aggiunta = false;
    if (!m_state.ComponenteSelezione.isEmpty()) {
        // The operator code is trimmed and parsed as a number; text that is not a number gives 0.
        const db::Status st =
            InserisciCapofilaATS(m_services.de->CorsiDB(), m_state.NumDomaCorrente, m_state.GrupOpeCorrente,
                                 qint32(m_state.OperatoreCorrente.trimmed().toLongLong()),
                                 ValoreSede(m_state.ComponenteSelezione));
        if (!st.ok())
            m_services.ui->msgBox(testoErrore(st), ui::Buttons::Ok, ui::Icon::Critical);
        aggiunta = st.ok();
    } else {
        m_services.ui->msgBox(u"E' necessario indicare la sede accreditata.\r\n\r\nInserimento annullato."_s,
                              ui::Buttons::Ok, ui::Icon::Critical);
    }
    db::Recordset& ats = m_services.de->rsQryATSAtt();
    const db::Status letto = ats.isOpen() ? ats.requery() : ats.open();
    ats.close();
    if (!letto.ok())
        m_services.ui->msgBox(testoErrore(letto), ui::Buttons::Ok, ui::Icon::Critical);
    return aggiunta;
}

// Copies the operator into the registry first, then makes sure a lead member exists, then reopens
// both ATS recordsets. Any failure stops before the composition window opens.
void Operator::CmdATS_Click() {
    if (!m_finestre.SelComp || !m_finestre.frmComposizioneATS)
        return;
    const db::Status st = CopiaOperatoreInAnagrafe();
    if (!st.ok()) {
        m_services.ui->msgBox(testoErrore(st), ui::Buttons::Ok, ui::Icon::Critical);
        return;
    }
    // A locked application gets no grouping row: its window opens read-only.
    if (ContaCapofila() == 0 && !m_state.DomandaBloccata && !InserisciCapofila())
        return;
    for (db::Recordset* rp : {&m_services.de->rsCorsiOperAtt(), &m_services.de->rsQryATSAtt()}) {
        db::Recordset& r = *rp;
        r.close();
        if (const db::Status aperto = r.open(); !aperto.ok()) {
            m_services.ui->msgBox(testoErrore(aperto), ui::Buttons::Ok, ui::Icon::Critical);
            return;
        }
    }
    m_finestre.frmComposizioneATS(this);
}

void Operator::cmdSedeLeg_Click() {
    if (!m_finestre.Componen)
        return;
    // The seat writes into the application's row only columns the sheet does not write. Nothing is
    // read again afterwards: a reading taken now would hide another workstation's change to what
    // the screen still shows from before.
    m_finestre.Componen(this);
}

// Opens the help for the context last set: at load, on a tab click, or wherever `IdAiuto` is
// changed.
void Operator::cmdAiuto_Click() {
    core::MostraAiuto(*m_services.ui, m_state, IdAiuto);
}

// Collects the values the checks need, including whether the province box is enabled, since that
// marks a birth place in Italy.
CampiOperatore Operator::campi() const {
    CampiOperatore c;
    c.txtDenomi = m_txtDenomi->text();
    c.txtIBAN = m_txtIBAN->text();
    c.cmbCorrispondenza = ui::shownEntry(m_cmbCorrispondenza);
    c.txtLegNome = m_txtLegNome->text();
    c.txtcomleg = m_txtcomleg->text();
    c.txtProvLeg = m_txtProvLeg->text();
    c.txtProvLegAbilitato = m_txtProvLeg->isEnabled();
    c.txtProvCC = m_txtProvCC->text();
    c.txtCodCC = m_txtCodCC->text();
    c.txtAnnCC = m_txtAnnCC->text();
    c.txtGGLeg = m_txtGGLeg->text();
    c.txtMMLeg = m_txtMMLeg->text();
    c.txtAAAALeg = m_txtAAAALeg->text();
    c.cmbAEco = ui::shownEntry(m_cmbAEco);
    return c;
}

// On failure it shows the checker's message and title, moves to the tab it names and focuses the
// widget found by the object name it gives, if there is one.
bool Operator::VerificaDatiOperatore() {
    const EsitoVerificaOperatore e = applicant::VerificaDatiOperatore(campi());
    if (e.ok())
        return true;
    m_services.ui->setWaitCursor(false);
    m_services.ui->msgBox(e.messaggio, ui::Buttons::Ok, ui::Icon::Critical, e.titolo);
    // The tab first: a field on a hidden tab cannot take the focus.
    m_SSTab1->setCurrentIndex(e.scheda);
    if (auto* campo = findChild<QWidget*>(e.campo))
        campo->setFocus();
    return false;
}

// True only when the checks pass and the save reports `Salvato`.
bool Operator::VerificaESalva() {
    if (!VerificaDatiOperatore())
        return false;
    return SalvaOperatore() == ui::EsitoSalvataggio::Salvato;
}

void Operator::cmdSalva_Click() {
    VerificaESalva();
}

// An unchanged sheet closes without asking. Cancel, or failing checks after Yes, keeps it open.
// Yes closes after `Salvato` or `NonSalvato` but not after `Fermato`.
void Operator::cmdEsci_Click() {
    if (!DatiModificati()) {
        chiudi();
        return;
    }
    const ui::Answer a = m_services.ui->msgBox(
        u"Sono stati modificati uno o più dati dell' OPERATORE\r\nSalvare le modifiche ?"_s,
        ui::Buttons::YesNoCancel, ui::Icon::Information, TitoloOperatore);
    if (a == ui::Answer::No) {
        chiudi();
    } else if (a == ui::Answer::Yes) {
        if (!VerificaDatiOperatore())
            return;
        // Refused for another workstation's change, the sheet stays on the row read again or on what
        // was typed; Cancel in the save's error box keeps it open with what was typed.
        if (SalvaOperatore() != ui::EsitoSalvataggio::Fermato)
            chiudi();
    }
}

// Repeats the write until it succeeds or an outcome ends it. Success takes a new snapshot. A row
// changed elsewhere offers a re-read. A locked application stops with `NonSalvato`. A deleted
// application row offers to insert it again, then loops. Any other error asks whether to retry.
ui::EsitoSalvataggio Operator::SalvaOperatore() {
    db::Recordset& rs = m_services.de->rsQryDomande();
    bool reinserisci = false;
    int tentativiDebug = 0;
    const ui::ColumnValues colonne = m_legami.values();
    db::Fields domandaLetta;
    // The values the sheet read for the same columns, looked up in lower case in the snapshot.
    for (const auto& [colonna, valore] : colonne)
        domandaLetta.emplace_back(colonna, m_vistaLetta.value(colonna.toLower()));
    // Built once, so every retry and the reinsertion write the same values.
    const DatiOperatore dati{m_state.GrupOpeCorrente, m_state.OperatoreCorrente, colonne, domandaLetta,
                             m_registroLetto};
    for (;;) {
        const EsitoScritturaOperatore esito =
            ScriviOperatore(m_services.de->CorsiDB(), rs, dati, reinserisci ? &m_rigaLetta : nullptr);
        const db::Status& st = esito.status;
        const bool latoDomande = esito.latoDomande;
        if (st.ok()) {
            // What this save wrote is the new reading: the row as written, read back inside the
            // save's transaction, and the registry as the save left it, never read afterwards.
            fotografaRiga();
            m_registroLetto = esito.registroLetto;
            if (reinserisci)
                m_services.ui->msgBox(u"Operatore reinserito."_s, ui::Buttons::Ok, ui::Icon::Information,
                                      ui::TitoloConcorrente);
            return ui::EsitoSalvataggio::Salvato;
        }
        // The counter is per call: after 10 repeats under Debug, each shown as a "RESUME" box, the
        // error goes on to the usual handling.
        if (m_state.Debug && tentativiDebug < TentativiDebug) {
            ++tentativiDebug;
            m_services.ui->msgBox(u"RESUME"_s);
            continue;
        }
        // Another workstation stored the application again while the user was asked: theirs stays.
        const bool registrataAltrove = reinserisci && latoDomande && st.code == db::ErrorCode::DuplicateKey;
        if (st.code == db::ErrorCode::RowChangedElsewhere || registrataAltrove) {
            // Sì reads both rows again; No keeps what was typed on screen, not saved.
            const auto rileggi = [this, &rs] {
                if (const db::Status rq = rs.requery(); !rq.ok())
                    m_services.ui->msgBox(testoErrore(rq), ui::Buttons::Ok, ui::Icon::Critical);
                CaricaDatiOperatore();
            };
            // The outcome of the refusal dialog is returned as it stands; `rileggi` runs only when
            // the user asks for the re-read.
            return registrataAltrove
                       ? ui::salvataggioRifiutato(
                             *m_services.ui,
                             ui::messaggioRegistrataDiNuovo(u"la domanda "_s +
                                                            QString::number(m_state.NumDomaCorrente)),
                             ui::TitoloConcorrente, rileggi)
                       : ui::salvataggioRifiutato(*m_services.ui, ui::TitoloConcorrente, rileggi);
        }
        // The status text itself is the message for a locked application.
        if (esito.bloccata) {
            m_services.ui->msgBox(st.text, ui::Buttons::Ok, ui::Icon::Critical, TitoloScheda);
            return ui::EsitoSalvataggio::NonSalvato;
        }
        // Only a deletion on the application side, and only before a reinsertion; a further
        // failure while reinserting goes on to the retry question.
        if (st.code == db::ErrorCode::RowDeletedElsewhere && latoDomande && !reinserisci) {
            if (ui::chiediReinserimento(*m_services.ui, ui::TitoloConcorrente)) {
                reinserisci = true;
                continue;
            }
            // Declining the reinsertion reads the rows again and reloads the sheet.
            if (const db::Status rq = rs.requery(); !rq.ok())
                m_services.ui->msgBox(testoErrore(rq), ui::Buttons::Ok, ui::Icon::Critical);
            CaricaDatiOperatore();
            return ui::EsitoSalvataggio::NonSalvato;
        }
        // Yes loops with the same data; No returns `Fermato`, which keeps the sheet open in
        // `cmdEsci_Click`.
        if (!ui::chiediRiprovaAggiornamento(*m_services.ui, testoErrore(st), ui::TitoloConcorrente))
            return ui::EsitoSalvataggio::Fermato;
    }
}

} // namespace applicant
