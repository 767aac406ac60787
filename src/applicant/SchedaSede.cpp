/*
 * Runs the window for an operator's sites, either the legal seat (Componen) or the operational
 * sites (SediOperative), both built on SchedaSede, with NavigatoreSedi stepping through the list
 * of site numbers. The base constructor builds the controls and the binding table. The subclass
 * constructor then calls apri, which loads the site types and the site list and shows the first
 * site; any failure there sets ChiudiSubito, and showEvent turns that into a close. Every move
 * saves first through salva and then reloads with CaricaSede, which fills m_riga, m_compo and, for
 * a legal seat, m_domandaLetta. salva writes only when something changed since that reading, and
 * afterwards makes the written values the new reading.
 */
#include "applicant/SchedaSede.h"

#include "applicant/FrmEleSedi.h"
#include "core/AppState.h"
#include "core/Controlli.h"
#include "core/General.h"
#include "core/Services.h"
#include "data/DE.h"
#include "data/DomandaBloccata.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ErroreComune.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/Immagini.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/Ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace applicant {

namespace {

// Used by applica for each of the five navigation buttons.
void abilita(ui::PictureButton* b, bool on) {
    b->setEnabled(on);
}

} // namespace

// --- Navigator

NavigatoreSedi::NavigatoreSedi(ui::PictureButton* primo, ui::PictureButton* precedente,
                               ui::PictureButton* successivo, ui::PictureButton* ultimo,
                               ui::PictureButton* vai, Azioni azioni)
    : m_primo(primo)
    , m_precedente(precedente)
    , m_successivo(successivo)
    , m_ultimo(ultimo)
    , m_vai(vai)
    , m_azioni(std::move(azioni)) {}

// With one site or none the state is Nessuno, so applica disables the arrows and Go alike. With
// three sites: pos 0 gives Primo, 1 gives Interno, 2 gives Ultimo.
NavigatoreSedi::Stato NavigatoreSedi::statoDa(int pos) const {
    if (m_sedi.size() <= 1)
        return Stato::Nessuno;
    if (pos <= 0)
        return Stato::Primo;
    if (pos >= m_sedi.size() - 1)
        return Stato::Ultimo;
    return Stato::Interno;
}

void NavigatoreSedi::imposta(QList<int> sedi, int posizione) {
    m_sedi = std::move(sedi);
    // An empty list gives -1; otherwise the requested position is clamped into range. For example,
    // 7 with three sites becomes 2.
    m_pos = m_sedi.isEmpty() ? -1 : std::clamp(posizione, 0, int(m_sedi.size()) - 1);
    applica(statoDa(m_pos));
}

void NavigatoreSedi::applica(Stato stato) {
    m_stato = stato;
    // Back is allowed when not on the first site and forward when not on the last; Interno allows
    // both.
    const bool indietro = stato == Stato::Interno || stato == Stato::Ultimo;
    const bool avanti = stato == Stato::Interno || stato == Stato::Primo;
    abilita(m_primo, indietro);
    abilita(m_precedente, indietro);
    abilita(m_successivo, avanti);
    abilita(m_ultimo, avanti);
    abilita(m_vai, stato != Stato::Nessuno);
}

// Each arrow passes muovi its code; the switch maps the codes to positions.
void NavigatoreSedi::cmdFirst_Click() {
    muovi(-2);
}
void NavigatoreSedi::cmdPrevious_Click() {
    muovi(-1);
}
void NavigatoreSedi::cmdNext_Click() {
    muovi(1);
}
void NavigatoreSedi::cmdLast_Click() {
    muovi(2);
}

// -2 first, -1 previous, 1 next, 2 last.
void NavigatoreSedi::muovi(int verso) {
    // With no sites there is nothing to save or load.
    if (m_sedi.isEmpty())
        return;
    // Saving comes before moving, so edits to the site being left are written (without the checks,
    // because azioni.salva turns ControlliAttivi off). Only Fermato keeps the sheet where it is;
    // NonSalvato and Salvato both let the move go on.
    if (m_azioni.salva() == ui::EsitoSalvataggio::Fermato)
        return;
    // m_pos is -1 only for an empty list, which is excluded above; the floor keeps the arithmetic
    // from starting below 0.
    int pos = std::max(m_pos, 0);
    const int ultimo = int(m_sedi.size()) - 1;
    switch (verso) {
    case -2:
        pos = 0;
        break;
    case -1:
        // Previous on the first site stays at 0, and next on the last stays at the last; for
        // example, next from 2 of 3 sites stays 2.
        pos = std::max(pos - 1, 0);
        break;
    case 1:
        pos = std::min(pos + 1, ultimo);
        break;
    // Any other code, 2 included, goes to the last site.
    default:
        pos = ultimo;
        break;
    }
    // State and buttons follow the new position before the site is loaded, and the load runs even
    // when the position did not change.
    m_pos = std::clamp(pos, 0, ultimo);
    applica(statoDa(m_pos));
    m_azioni.carica(corrente());
}

void NavigatoreSedi::cmdVai_Click() {
    if (m_sedi.isEmpty())
        return;
    // Taken before the save, so the list can fall back on the site that was on screen when Go was
    // pressed.
    const int lasciata = corrente();
    // Refused, the sheet stays on what the box said and no list opens.
    if (m_azioni.salva() == ui::EsitoSalvataggio::Fermato)
        return;
    // No choice from the list means the search is for the site left.
    const std::optional<int> scelta = m_azioni.scegli(lasciata);
    const int cercata = scelta.value_or(lasciata);
    // The list is read again so that sites added or removed elsewhere show up. An empty re-read,
    // whether a failed read or no rows, keeps the old list.
    QList<int> sedi = m_azioni.rileggi();
    if (sedi.isEmpty())
        sedi = m_sedi;
    // A site no longer among the rows: the search stops and the site left stays shown.
    int pos = sedi.indexOf(cercata);
    // When neither the chosen site nor the site left is in the list, the index stays -1 and the
    // floor below moves to the first site.
    if (pos < 0)
        pos = sedi.indexOf(lasciata);
    imposta(std::move(sedi), std::max(pos, 0));
    // The site is reloaded even when it is the same one, so the sheet shows the stored row as it
    // is now.
    m_azioni.carica(corrente());
}

// --- Sheet

SchedaSede::SchedaSede(core::AppState& state, core::Services& services, Tipo tipo, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , m_services(services)
    , m_tipo(tipo) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    // The title also heads the error boxes of CaricaSede and salva.
    m_titolo = tipo == Tipo::Legale ? u"Sede Legale"_s : u"Sez. 1 - Sedi Operative Interessate"_s;
    setWindowTitle(m_titolo);
    costruisci();
    costruisciLegami();
    // Kept in a member so that azioni.scegli, bound in costruisci before this assignment, calls
    // whatever is stored here when Go is pressed. The list window is modal and reports the site
    // picked, if any.
    m_apriElenco = [this](QWidget* parent, int corrente) -> std::optional<int> {
        FrmEleSedi elenco(m_state, m_services, corrente, parent);
        m_services.ui->showModal(&elenco);
        return elenco.scelto();
    };
}

SchedaSede::~SchedaSede() = default;

void SchedaSede::costruisci() {
    const ui::FormBuilder f(*m_services.ui);
    using F = ui::FiltroTasti;
    using Box = ui::FormBuilder::Box;
    // One builder serves both sheets; legale decides captions, row order, the foreign-address rows
    // and the second tab.
    const bool legale = m_tipo == Tipo::Legale;
    auto* layout = new QVBoxLayout(this);

    auto* testa = new QGroupBox(u" Domanda selezionata"_s, this);
    auto* lt = new QHBoxLayout(testa);
    lt->addWidget(f.label(testa, legale ? u"Domanda"_s : u"Dom."_s));
    // The header repeats the current application and operator from the shared state; nothing
    // reloads it when the site changes.
    lt->addWidget(f.label(testa, QString::number(m_state.NumDomaCorrente), u"lblProposta"_s));
    lt->addWidget(f.label(testa, m_state.GrupOpeCorrente, u"lblGrOpePres"_s));
    lt->addWidget(f.label(testa, m_state.OperatoreCorrente.trimmed(), u"lblOpePres"_s));
    lt->addWidget(f.label(testa, m_state.DenominazioneOPCorrente, u"lblDenOpePres"_s), 1);
    QLabel* prov = f.label(testa, {}, u"lblProvincia"_s);
    prov->setVisible(false);
    layout->addWidget(testa);

    m_SSTab1 = new QTabWidget(this);
    m_SSTab1->setObjectName(u"SSTab1"_s);
    layout->addWidget(m_SSTab1);
    auto* tab0 = new QWidget(m_SSTab1);
    auto* l0 = new QVBoxLayout(tab0);
    auto* frame = new QGroupBox(legale ? u"Dati anagrafici riferiti alla sede legale"_s
                                       : u" 2.1 Dati anagrafici riferiti alla sede operativa interessata del "
                                         u"Soggetto Attuatore"_s,
                                tab0);
    frame->setObjectName(u"Frame1"_s);
    auto* g = new QGridLayout(frame);
    // Registry fields shown read-only: uppercase filter, locked and disabled, so only the contact
    // boxes can be typed into.
    const auto bloccato = [&](const QString& nome, int lunghezza) {
        QLineEdit* b =
            f.box(frame, nome, Box{.maxLength = lunghezza, .filter = F::Maiuscolo, .locked = true});
        b->setEnabled(false);
        return b;
    };
    int r = 0;
    // Caption in column 0 and control in column 1; r moves down one row per call, so the call
    // order sets the row order.
    const auto riga = [&](const QString& didascalia, QWidget* w) {
        g->addWidget(f.label(frame, didascalia), r, 0);
        g->addWidget(w, r++, 1);
    };
    m_lblComponente = f.label(frame, {}, u"lblComponente"_s);
    riga(legale ? u"Progressivo  anagrafico regionale della sede legale"_s
                : u"Progressivo anagrafico regionale della sede operativa interessata"_s,
         m_lblComponente);
    m_txtDenominazione = bloccato(u"txtDenominazione"_s, 100);
    riga(u"Denominazione"_s, m_txtDenominazione);
    m_cmbTipoCompo = f.list(frame, u"cmbTipoCompo"_s);
    m_cmbTipoCompo->setEnabled(false);
    riga(u"Tipo Sede"_s, m_cmbTipoCompo);
    m_txtComDes = bloccato(u"txtComDes"_s, 30);
    riga(u"Comune"_s, m_txtComDes);
    m_lblCodComune = f.label(frame, {}, u"lblCodComune"_s);
    riga(u"codice istat"_s, m_lblCodComune);
    m_lblProv = f.label(frame, {}, u"lblProv"_s);
    riga(u"Prov."_s, m_lblProv);
    m_txtCap = f.box(frame, u"txtCap"_s, Box{.maxLength = 5, .filter = F::Numerico});
    riga(u"C.A.P."_s, m_txtCap);
    m_txtIndirizzo = bloccato(u"txtIndirizzo"_s, 50);
    riga(u"Indirizzo"_s, m_txtIndirizzo);
    m_txtTel =
        f.box(frame, u"txtTel"_s, Box{.maxLength = 20, .alignment = Qt::AlignRight, .filter = F::Numerico});
    riga(u"Telefono"_s, m_txtTel);
    m_txtFax =
        f.box(frame, u"txtFax"_s, Box{.maxLength = 20, .alignment = Qt::AlignRight, .filter = F::Numerico});
    riga(u"Fax"_s, m_txtFax);
    // Created on both sheets because costruisciLegami binds them unconditionally; on the sites
    // sheet they exist but stay hidden.
    m_txtStatoEstero = bloccato(u"txtStatoEstero"_s, 30);
    m_txtCittaEstero = bloccato(u"txtCittaEstero"_s, 30);
    if (legale) {
        riga(u"Stato Estero"_s, m_txtStatoEstero);
        riga(u"Città Estera"_s, m_txtCittaEstero);
    } else {
        m_txtStatoEstero->setVisible(false);
        m_txtCittaEstero->setVisible(false);
    }
    m_txtRiferimento = f.box(frame, u"txtRiferimento"_s, Box{.maxLength = 30, .filter = F::Maiuscolo});
    m_txtPostaElettronica = f.box(frame, u"txtPostaElettronica"_s, Box{.maxLength = 80});
    m_txtPEC = f.box(frame, u"txtPEC"_s, Box{.maxLength = 80});
    // The legal sheet puts e-mail before the reference person, and the sites sheet does the
    // reverse; both end with the PEC row.
    if (legale) {
        riga(u"Indirizzo di posta elettronica"_s, m_txtPostaElettronica);
        riga(u"Persone di riferimento"_s, m_txtRiferimento);
    } else {
        riga(u"Persone di riferimento"_s, m_txtRiferimento);
        riga(u"Indirizzo di posta elettronica"_s, m_txtPostaElettronica);
    }
    riga(u"P.E.C. Indirizzo Posta Elettronica Certificata"_s, m_txtPEC);
    // A "#" that reached these boxes (pasted) becomes "SHARP" when the box is left.
    for (QLineEdit* b : {m_txtRiferimento, m_txtPostaElettronica, m_txtPEC})
        connect(b, &QLineEdit::editingFinished, this, [b] {
            const QString t = core::SostituisciTesto(b->text(), u"#"_s, u"SHARP"_s);
            if (t != b->text())
                b->setText(t);
        });
    l0->addWidget(frame);
    m_SSTab1->addTab(tab0, legale ? u"Sede Legale"_s : u"Sez. 1.1"_s);

    // Only the sites sheet creates the accreditation checkbox. The later null tests of
    // m_chkSez22_Acc_A are what handle the legal sheet.
    if (!legale) {
        auto* tab1 = new QWidget(m_SSTab1);
        auto* l1 = new QVBoxLayout(tab1);
        auto* acc = new QGroupBox(u" Accreditamento"_s, tab1);
        auto* la = new QVBoxLayout(acc);
        QLabel* intro =
            f.label(acc, u"(Solo per gli organismi formativi accreditati ai sensi della normativa "
                         u"regionale vigente)"_s);
        intro->setWordWrap(true);
        la->addWidget(intro);
        m_chkSez22_Acc_A =
            f.checkBox(acc, u"chkSez22_Acc_A"_s,
                       u"L'operatore dichiara che la sede operativa interessata è accreditata per "
                       u"l'Orientamento - Macroarea \"Sostegno all'inserimento al lavoro\" "_s);
        la->addWidget(m_chkSez22_Acc_A);
        la->addWidget(f.label(acc, u" ai sensi delle disposizioni regionali vigenti in materia di "
                                   u"accreditamento delle sedi formative."_s));
        l1->addWidget(acc);
        l1->addStretch();
        m_SSTab1->addTab(tab1, u"Sez. 1.2"_s);
    }

    auto* pulsanti = new QHBoxLayout;
    auto* cmdFirst = f.pictureButton(this, u"cmdFirst"_s, {}, u"imgPrimo"_s, u"imgPrimoD"_s);
    auto* cmdPrevious = f.pictureButton(this, u"cmdPrevious"_s, {}, u"imgDietro"_s, u"imgDietroD"_s);
    auto* cmdNext = f.pictureButton(this, u"cmdNext"_s, {}, u"imgAvanti"_s, u"imgAvantiD"_s);
    auto* cmdLast = f.pictureButton(this, u"cmdLast"_s, {}, u"imgUltimo"_s, u"imgUltimoD"_s);
    auto* cmdVai = f.pictureButton(this, u"cmdVai"_s, u"Vai al Modulo"_s, u"imgVai"_s, u"imgVaiD"_s);
    m_cmdAiuto = f.pictureButton(this, u"cmdAiuto"_s, u"Aiuto"_s, u"imgHelp"_s, u"imgHelpD"_s);
    m_cmdSalva = f.pictureButton(this, u"cmdSalva"_s, u"Salva"_s, u"imgSalva"_s, u"imgSalvaD"_s);
    m_cmdEsci = f.pictureButton(this, u"cmdEsci"_s, u"Esci"_s, u"imgExit"_s, u"imgExitD"_s);
    for (ui::PictureButton* b : {cmdFirst, cmdPrevious, cmdNext, cmdLast, cmdVai}) {
        pulsanti->addWidget(b);
        // The legal seat carries the buttons but does not show them.
        b->setVisible(!legale);
    }
    pulsanti->addStretch();
    for (ui::PictureButton* b : {m_cmdAiuto, m_cmdSalva, m_cmdEsci})
        pulsanti->addWidget(b);
    layout->addLayout(pulsanti);

    NavigatoreSedi::Azioni azioni;
    // Moves never run the field checks: ControlliAttivi off makes verifica pass, and salva(false)
    // skips it anyway. The flag stays off until Salva or the Yes in Esci sets it again.
    azioni.salva = [this] {
        ControlliAttivi = false;
        return salva(false);
    };
    azioni.carica = [this](int c) { CaricaSede(c); };
    // The read status is ignored; an empty answer makes cmdVai keep its current list.
    azioni.rileggi = [this] {
        db::Status st;
        // Go brings in every site of the operator, on the legal seat's sheet too.
        return leggiSedi(false, &st);
    };
    azioni.scegli = [this](int corrente) { return m_apriElenco(this, corrente); };
    // The navigator only points to the buttons; the dialog owns them as their parent.
    m_nav =
        std::make_unique<NavigatoreSedi>(cmdFirst, cmdPrevious, cmdNext, cmdLast, cmdVai, std::move(azioni));
    connect(cmdFirst, &QToolButton::clicked, this, [this] { m_nav->cmdFirst_Click(); });
    connect(cmdPrevious, &QToolButton::clicked, this, [this] { m_nav->cmdPrevious_Click(); });
    connect(cmdNext, &QToolButton::clicked, this, [this] { m_nav->cmdNext_Click(); });
    connect(cmdLast, &QToolButton::clicked, this, [this] { m_nav->cmdLast_Click(); });
    connect(cmdVai, &QToolButton::clicked, this, [this] { m_nav->cmdVai_Click(); });
    connect(m_cmdSalva, &QToolButton::clicked, this, [this] { cmdSalva_Click(); });
    connect(m_cmdEsci, &QToolButton::clicked, this, [this] { cmdEsci_Click(); });
    connect(m_cmdAiuto, &QToolButton::clicked, this, [this] { cmdAiuto_Click(); });
    // F1 opens what the help button opens: the legal seat's topic; the sites have none.
    auto* f1 = new QShortcut(QKeySequence::HelpContents, this);
    connect(f1, &QShortcut::activated, this, [this] { cmdAiuto_Click(); });
}

void SchedaSede::costruisciLegami() {
    // Display-only boxes: loaded from the row and flagged notSaved and outsideChangeTest.
    const auto mostra = [](QLineEdit* b, const QString& col) {
        return ui::textBox(b, col).notSaved().outsideChangeTest();
    };
    m_legami.add(ui::label(m_lblComponente, u"Componente"_s).notSaved());
    m_legami.add(mostra(m_txtDenominazione, u"CorsiCompo_Denominazione"_s));
    // The entry is shown as code, two spaces, description, the same format CaricaTipiSede gives
    // its items. A null description shows the empty entry. On save the first two characters are
    // the code: entry "AB  X" gives "AB".
    m_legami.add(ui::listEntry(
                     m_cmbTipoCompo, u"TipoCompo"_s,
                     [](const ui::Record& r) {
                         const db::Value d = r(u"TipoCompo_Descrizione");
                         return d.isNull() ? QString()
                                           : ui::shownText(r(u"TipoCompo")) + u"  "_s + d.toString();
                     },
                     [](const QString& voce) { return db::Value(voce.left(2)); })
                     .notSaved()
                     .outsideChangeTest());
    m_legami.add(ui::label(m_lblCodComune, u"CodComune"_s).notSaved());
    m_legami.add(mostra(m_txtComDes, u"QryComuniProv_Denominazione"_s));
    m_legami.add(ui::label(m_lblProv, u"SIGPROV"_s).notSaved());
    // The contact boxes are the only text boxes written back; the order of the add calls is the
    // order the table keeps.
    m_legami.add(ui::textBox(m_txtCap, u"Cap"_s));
    m_legami.add(mostra(m_txtIndirizzo, u"Indirizzo"_s));
    m_legami.add(ui::textBox(m_txtTel, u"Tel"_s));
    m_legami.add(ui::textBox(m_txtFax, u"Fax"_s));
    m_legami.add(mostra(m_txtStatoEstero, u"StatoEstero"_s));
    m_legami.add(mostra(m_txtCittaEstero, u"CittaEstero"_s));
    m_legami.add(ui::textBox(m_txtRiferimento, u"Riferimento"_s));
    m_legami.add(ui::textBox(m_txtPostaElettronica, u"Email"_s));
    m_legami.add(ui::textBox(m_txtPEC, u"PEC"_s));
    // A hand-made binding for the checkbox, with load, save and changed steps all reading or
    // writing Sez22_Acc_A as a bool.
    if (m_chkSez22_Acc_A) {
        QCheckBox* chk = m_chkSez22_Acc_A;
        m_legami.add(ui::Binding{
            u"Sez22_Acc_A"_s, chk,
            [chk](const ui::Record& r) { chk->setChecked(r(u"Sez22_Acc_A").toBool()); },
            [chk](ui::ColumnValues& v) {
                v.append({u"Sez22_Acc_A"_s, chk->isChecked()});
            },
            [chk](const ui::Record& r) { return r(u"Sez22_Acc_A").toBool() != chk->isChecked(); }});
    }
}

// Called by the subclass constructors, before the dialog is shown. Every early return leaves
// ChiudiSubito set, and showEvent acts on it.
void SchedaSede::apri() {
    ui::Immagini::applyBackground(this);
    // Reset first, so a sheet opened again does not close because of an earlier failure.
    ChiudiSubito = false;
    m_SSTab1->setCurrentIndex(0);
    const bool legale = m_tipo == Tipo::Legale;
    if (!CaricaTipiSede()) {
        ChiudiSubito = true;
        return;
    }
    db::Status st;
    // The legal sheet lists only the legal seat; the sites sheet lists every site.
    const QList<int> sedi = leggiSedi(legale, &st);
    if (!st.ok()) {
        m_services.ui->msgBox(u"Errore in "_s + objectName() + u".Load - "_s + QString::number(st.number) +
                                  u" - "_s + st.text,
                              ui::Buttons::Ok, ui::Icon::Critical, ui::Title::empty());
        ChiudiSubito = true;
        return;
    }
    if (sedi.isEmpty()) {
        // The wait cursor is turned off before the box, so the user is not left with it while
        // reading.
        m_services.ui->setWaitCursor(false);
        if (legale)
            m_services.ui->msgBox(
                u"Nessuna Sede Legale per l'Operatore selezionato.\r\nImpossibile gestire la "
                u"proposta corsi"_s,
                ui::Buttons::Ok, ui::Icon::Critical, u"Sede Legale"_s);
        else
            m_services.ui->msgBox(u"Nessun Componente per l'Operatore selezionato.\r\nImpossibile gestire la "
                                  u"Sezione 1"_s,
                                  ui::Buttons::Ok, ui::Icon::Critical,
                                  u"Sezione 1 - Sedi Operative Interessate"_s);
        ChiudiSubito = true;
        return;
    }
    // The navigator starts on the first site and the sheet loads that same site.
    m_nav->imposta(sedi, 0);
    CaricaSede(sedi.first());
    m_services.ui->setWaitCursor(false);
    // A transmitted application stays viewable: Save is disabled and the contact fields are
    // locked. Navigation and Esci still work.
    if (m_state.DomandaBloccata) {
        if (legale)
            core::AvvisoDomandaBloccata(*m_services.ui, u"Sezione 1.4 - Sede Legale"_s);
        else
            m_services.ui->msgBox(
                u"Domanda già inviata alla Provincia\r\nNon sarà possibile modificare i dati "
                u"della Sezione 1"_s,
                ui::Buttons::Ok, ui::Icon::Exclamation, u"Sezione 1 - Sedi Interessate"_s);
        PulsantiSolaLettura();
        AbilitaContatti(false);
    }
}

QList<int> SchedaSede::leggiSedi(bool soloLegale, db::Status* st) const {
    // The operator code is trimmed before conversion. A code that is not numeric converts to 0
    // (QString::toLongLong) before the 32-bit cast.
    return ComponentiOperatore(m_services.de->CorsiDB(), m_state.GrupOpeCorrente,
                               qint32(m_state.OperatoreCorrente.trimmed().toLongLong()), st, soloLegale);
}

// Fills the type list used by the cmbTipoCompo binding. A false result also sets ChiudiSubito, so
// apri stops.
bool SchedaSede::CaricaTipiSede() {
    m_cmbTipoCompo->clear();
    // The leading empty item is what a type without description shows.
    m_cmbTipoCompo->addItem(QString());
    db::Recordset r(&m_services.de->CorsiDB());
    const db::Status st = ui::riprovaFinche(*m_services.ui, {}, [&] {
        return r.open(u"SELECT TipoCompo, Descrizione FROM TipoCompo ORDER BY rowid"_s);
    });
    if (!st.ok()) {
        ChiudiSubito = true;
        return false;
    }
    // The loop ends at the end of the rows or at the first failed move, and the types read so far
    // stay in the list. A failed move still returns true.
    for (db::Status s; s.ok() && !r.eof(); s = r.moveNext())
        m_cmbTipoCompo->addItem(ui::shownText(r.value(u"TipoCompo")) + u"  "_s +
                                ui::shownText(r.value(u"Descrizione")));
    return true;
}

// Everything is cleared before the read, so a failed read leaves m_caricata false and no stale row
// that salva or SedeNonModificata could use.
void SchedaSede::CaricaSede(int componente) {
    m_SSTab1->setCurrentIndex(0);
    m_caricata = false;
    m_riga.clear();
    m_compo.clear();
    m_domandaLetta.clear();
    // The sheet shows the very row its save compares with.
    LetturaSede l;
    db::Status st =
        LeggiSede(m_services.de->CorsiDB(),
                  ChiaveSede{m_state.GrupOpeCorrente,
                             qint32(m_state.OperatoreCorrente.trimmed().toLongLong()), componente},
                  l);
    // A read that succeeds but finds no row counts as an error, with a message naming the site
    // number.
    if (st.ok() && l.riga.empty())
        st = db::Status::error(db::ErrorCode::NoCurrentRow, db::errnum::Generic,
                               u"La sede "_s + QString::number(componente) + u" non è più presente."_s);
    if (st.ok()) {
        // m_riga is the view the controls show, looked up by lower-case names. m_compo is the
        // stored row that the save sends back for comparison.
        m_riga = std::move(l.vista);
        m_compo = std::move(l.riga);
    }
    // Only a legal seat whose type is SL with a description takes its contacts from the
    // application's row instead of the site's.
    if (st.ok() && m_tipo == Tipo::Legale && sedeLegaleMostrata()) {
        // The legal seat shows the application's own copy of its contacts.
        db::Recordset d(&m_services.de->CorsiDB());
        st = d.open(u"SELECT Cap, Tel, Fax, EMail, Riferimento, PECSL FROM Domande WHERE NumDoma=?"_s,
                    {qint64(m_state.NumDomaCorrente)});
        if (st.ok() && d.eof())
            st = db::Status::error(db::ErrorCode::NoCurrentRow, db::errnum::Generic,
                                   u"La domanda corrente non è più presente nella base dati."_s);
        if (st.ok()) {
            for (const auto& [col, da] : {std::pair{u"cap"_s, u"Cap"_s},
                                          {u"tel"_s, u"Tel"_s},
                                          {u"fax"_s, u"Fax"_s},
                                          {u"email"_s, u"EMail"_s},
                                          {u"riferimento"_s, u"Riferimento"_s},
                                          {u"pec"_s, u"PECSL"_s}}) {
                // These override the site's values in the view. m_domandaLetta keeps the
                // application's column names and values for SalvaSedeLegale to compare with.
                m_riga.insert(col, d.value(da));
                m_domandaLetta.emplace_back(da, d.value(da));
            }
        }
    }
    // Save stays off and m_caricata stays false until a later site loads, so nothing typed on this
    // sheet is written.
    if (!st.ok()) {
        // Nothing of a site that did not load is ever written back.
        m_services.ui->msgBox(ui::testoErrore(st), ui::Buttons::Ok, ui::Icon::Critical, m_titolo);
        m_cmdSalva->setEnabled(false);
        return;
    }
    // The shared state records the site shown only after a successful load.
    m_state.SedeCorrente = QString::number(componente);
    const auto riga = m_riga;
    // Column names from the binding table are lower-cased to match the view's keys; a column
    // missing from the view gives the empty value of QHash::value.
    m_legami.load([riga](QStringView col) { return riga.value(col.toString().toLower()); });
    m_caricata = true;
    // On a transmitted application, Save stays as PulsantiSolaLettura left it.
    if (!m_state.DomandaBloccata)
        m_cmdSalva->setEnabled(true);
}

// Decides whether the application's copy of the contacts is read and saved instead of the site's
// copy.
bool SchedaSede::sedeLegaleMostrata() const {
    return m_riga.value(u"tipocompo"_s).toString() == u"SL" &&
           !m_riga.value(u"tipocompo_descrizione"_s).isNull();
}

bool SchedaSede::SedeNonModificata() const {
    // A site that did not load counts as unchanged, so Esci closes without asking and a move goes
    // on without writing.
    if (!m_caricata)
        return true;
    const auto riga = m_riga;
    // Compares the controls with m_riga, which salva updates after each write, so a save followed
    // by Esci does not ask again.
    return !m_legami.changed([riga](QStringView col) { return riga.value(col.toString().toLower()); });
}

ContattiSede SchedaSede::contatti() const {
    ContattiSede c;
    c.cap = m_txtCap->text();
    c.tel = m_txtTel->text();
    c.fax = m_txtFax->text();
    c.email = m_txtPostaElettronica->text();
    c.pec = m_txtPEC->text();
    c.riferimento = m_txtRiferimento->text();
    // The legal sheet has no checkbox; the stored value is carried through, so its save never
    // changes accreditation.
    c.accreditata =
        m_chkSez22_Acc_A ? m_chkSez22_Acc_A->isChecked() : m_riga.value(u"sez22_acc_a"_s).toBool();
    return c;
}

bool SchedaSede::verifica() {
    // Off during moves, as set by azioni.salva.
    if (!ControlliAttivi)
        return true;
    const ContattiSede c = contatti();
    const EsitoVerificaSede e = m_tipo == Tipo::Legale ? VerificaDatiSedeLegale(c) : VerificaDatiSede(c);
    // The shared EmailValida flag is set by every run of the checks, whether they pass or fail.
    m_state.EmailValida = !e.erroreEmail;
    if (e.ok())
        return true;
    m_services.ui->msgBox(e.messaggio, ui::Buttons::Ok, e.icona, e.titolo);
    m_SSTab1->setCurrentIndex(e.scheda);
    // Ticks the box for the user only when the check asks for it and the box can be edited.
    if (e.spuntaAccreditamento && m_chkSez22_Acc_A && m_chkSez22_Acc_A->isEnabled())
        m_chkSez22_Acc_A->setChecked(true);
    // e.campo is an object name given in costruisci, such as txtCap; focus moves only if that
    // control exists and is enabled.
    if (QWidget* w = findChild<QWidget*>(e.campo); w && w->isEnabled())
        w->setFocus();
    return false;
}

ui::EsitoSalvataggio SchedaSede::salva(bool conControlli) {
    using E = ui::EsitoSalvataggio;
    // A locked application and a site that did not load are never written; a move goes on.
    if (!m_caricata || m_state.DomandaBloccata)
        return E::NonSalvato;
    if (conControlli && !verifica())
        return E::NonSalvato;
    // Nothing typed since the reading: nothing is written, so nothing of another workstation's
    // comes back to an old value.
    if (SedeNonModificata())
        return E::Salvato;
    // Read from the controls once, so the write and the updated reading use the same values.
    const ContattiSede c = contatti();
    const ChiaveSede k{m_state.GrupOpeCorrente, qint32(m_state.OperatoreCorrente.trimmed().toLongLong()),
                       int(m_riga.value(u"componente"_s).toInt())};
    // A type without description shows the empty entry: the stored type stays.
    QString tipo = ui::shownEntry(m_cmbTipoCompo).left(2).trimmed();
    if (tipo.isEmpty())
        tipo = ui::shownText(m_riga.value(u"tipocompo"_s));
    const bool legale = m_tipo == Tipo::Legale && sedeLegaleMostrata();
    bool reinserisci = false;
    // The loop runs again only when the user agrees to reinsert a deleted site or to retry after
    // an error. Every other outcome returns.
    for (;;) {
        const ScritturaSede sc{k, m_compo, tipo, c};
        const db::Status st =
            legale ? SalvaSedeLegale(m_services.de->CorsiDB(), m_state.NumDomaCorrente, sc, m_domandaLetta,
                                     reinserisci)
                   : SalvaSede(m_services.de->CorsiDB(), m_state.NumDomaCorrente, sc, reinserisci);
        if (st.ok()) {
            // The sheet now shows what is stored.
            for (const auto& [col, v] : {std::pair{u"cap"_s, c.cap},
                                         {u"tel"_s, c.tel},
                                         {u"fax"_s, c.fax},
                                         {u"email"_s, c.email},
                                         {u"pec"_s, c.pec},
                                         {u"riferimento"_s, c.riferimento}})
                m_riga.insert(col, v);
            m_riga.insert(u"sez22_acc_a"_s, c.accreditata);
            m_riga.insert(u"tipocompo"_s, tipo);
            // What is stored now is the new reading.
            aggiornaLettura(tipo, c);
            if (reinserisci)
                m_services.ui->msgBox(u"Componente reinserito."_s, ui::Buttons::Ok, ui::Icon::Information,
                                      ui::TitoloConcorrente);
            return E::Salvato;
        }
        if (data::RifiutoDomandaBloccata(st)) {
            // Transmitted by another workstation after the opening: trying again cannot help.
            m_services.ui->msgBox(st.text, ui::Buttons::Ok, ui::Icon::Information, m_titolo);
            done(QDialog::Rejected);
            return E::Fermato;
        }
        // Another workstation stored the site again while the user was asked: theirs stays.
        const bool registrataAltrove = reinserisci && st.code == db::ErrorCode::DuplicateKey;
        if (st.code == db::ErrorCode::RowChangedElsewhere || registrataAltrove) {
            // On refusal the site is read again, so the user sees the other workstation's values.
            const auto rileggi = [this, &k] { CaricaSede(k.componente); };
            return registrataAltrove
                       ? ui::salvataggioRifiutato(
                             *m_services.ui,
                             ui::messaggioRegistrataDiNuovo(u"la sede "_s + QString::number(k.componente)),
                             ui::TitoloConcorrente, rileggi)
                       : ui::salvataggioRifiutato(*m_services.ui, ui::TitoloConcorrente, rileggi);
        }
        // Only the first deletion asks to reinsert; a deletion found during the reinsert falls
        // through to the retry question.
        if (st.code == db::ErrorCode::RowDeletedElsewhere && !reinserisci) {
            if (ui::chiediReinserimento(*m_services.ui, ui::TitoloConcorrente)) {
                reinserisci = true;
                continue;
            }
            db::Status letto;
            // Reads again with the same filter apri used, so the legal sheet still lists only the
            // legal seat.
            const QList<int> sedi = leggiSedi(m_tipo == Tipo::Legale, &letto);
            // The sheet leaves the site the user typed into: say so, or the next "Salva" on the
            // site now shown (unchanged, so nothing is written) reads as a save that did nothing.
            m_services.ui->msgBox(u"La sede "_s + QString::number(k.componente) +
                                      u" è stata cancellata da un'altra postazione: i dati digitati non sono "
                                      u"stati salvati.\r\n"_s +
                                      (sedi.isEmpty()
                                           ? u"Non resta alcuna sede da mostrare: la finestra viene chiusa."_s
                                           : u"La scheda mostra ora le sedi rimaste."_s),
                                  ui::Buttons::Ok, ui::Icon::Information, m_titolo);
            if (sedi.isEmpty()) {
                done(QDialog::Rejected);
                return E::Fermato;
            }
            // The way that saved stops there, on the first of them.
            m_nav->imposta(sedi, 0);
            CaricaSede(sedi.first());
            return E::Fermato;
        }
        // Any other failure asks whether to retry. No closes the sheet without writing, and the
        // caller stops.
        if (!ui::chiediRiprovaAggiornamento(*m_services.ui, st, ui::TitoloConcorrente)) {
            done(QDialog::Rejected);
            return E::Fermato;
        }
    }
}

// Updates the saved readings in place. A column is matched without regard to case and replaced, or
// appended when absent, so names like EMail and Email in other spellings do not create duplicates.
void SchedaSede::aggiornaLettura(const QString& tipo, const ContattiSede& c) {
    const auto imposta = [](db::Fields& f, const QString& nome, const db::Value& v) {
        for (auto& [n, val] : f)
            if (n.compare(nome, Qt::CaseInsensitive) == 0) {
                val = v;
                return;
            }
        f.emplace_back(nome, v);
    };
    // m_compo travels in each ScritturaSede, so updating it keeps the next comparison in step with
    // what was just written.
    for (const auto& [n, v] : db::Fields{{u"TipoCompo"_s, tipo},
                                         {u"Cap"_s, c.cap},
                                         {u"Tel"_s, c.tel},
                                         {u"Fax"_s, c.fax},
                                         {u"Email"_s, c.email},
                                         {u"PEC"_s, c.pec},
                                         {u"Riferimento"_s, c.riferimento},
                                         {u"Sez22_Acc_A"_s, c.accreditata}})
        imposta(m_compo, n, v);
    // Filled only by CaricaSede for a legal seat that shows the application's contacts; the sites
    // sheet skips this step.
    if (!m_domandaLetta.empty())
        for (const auto& [n, v] : db::Fields{{u"Cap"_s, c.cap},
                                             {u"Tel"_s, c.tel},
                                             {u"Fax"_s, c.fax},
                                             {u"EMail"_s, c.email},
                                             {u"Riferimento"_s, c.riferimento},
                                             {u"PECSL"_s, c.pec}})
            imposta(m_domandaLetta, n, v);
}

bool SchedaSede::VerificaESalva() {
    // The checks run here whatever ControlliAttivi was before, because callers that want them set
    // it to true.
    return salva(true) == ui::EsitoSalvataggio::Salvato;
}

void SchedaSede::cmdSalva_Click() {
    // Mirrors the disabled Save button for calls that reach here without a click.
    if (!m_caricata || m_state.DomandaBloccata)
        return;
    ControlliAttivi = true;
    VerificaESalva();
}

void SchedaSede::cmdEsci_Click() {
    if (SedeNonModificata()) {
        done(QDialog::Accepted);
        return;
    }
    const ui::Answer a = m_services.ui->msgBox(
        u"Sono stati modificati uno o più dati del COMPONENTE\r\nSalvare le modifiche ?"_s,
        ui::Buttons::YesNoCancel, ui::Icon::Information, u"Anagrafica Componenti"_s);
    // No closes and drops the edits; Cancel leaves the sheet open.
    if (a == ui::Answer::No) {
        done(QDialog::Accepted);
    } else if (a == ui::Answer::Yes) {
        ControlliAttivi = true;
        // A sheet that done has already closed writes nothing.
        if (m_chiuso)
            return;
        // The sheet closes only on a save that wrote or found nothing to write. A failed check
        // keeps it open, and Fermato has already called done when it closes.
        if (salva(true) == ui::EsitoSalvataggio::Salvato)
            done(QDialog::Accepted);
    }
}

void SchedaSede::cmdAiuto_Click() {
    // Only the legal seat has a help topic; on the sites sheet both the button and F1 do nothing.
    if (m_tipo == Tipo::Legale)
        core::MostraAiuto(*m_services.ui, m_state, 17000);
}

void SchedaSede::AbilitaContatti(bool abilita) {
    // Only the contact boxes and the checkbox; the registry fields stay disabled from costruisci.
    for (QWidget* w : std::initializer_list<QWidget*>{m_txtCap, m_txtTel, m_txtFax, m_txtRiferimento,
                                                      m_txtPostaElettronica, m_txtPEC})
        w->setEnabled(abilita);
    if (m_chkSez22_Acc_A)
        m_chkSez22_Acc_A->setEnabled(abilita);
}

void SchedaSede::PulsantiSolaLettura() {
    // Help and Esci are re-enabled on purpose: a read-only sheet can still be left and its help
    // opened.
    m_cmdSalva->setEnabled(false);
    m_cmdAiuto->setEnabled(true);
    m_cmdEsci->setEnabled(true);
}

void SchedaSede::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Queued so the close runs after the show has finished. apri ran in the constructor, before
    // the dialog could be closed.
    if (ChiudiSubito)
        QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); });
}

void SchedaSede::reject() {
    // The close box asks the same question as "Esci".
    if (ChiudiSubito)
        done(QDialog::Rejected);
    else
        cmdEsci_Click();
}

void SchedaSede::done(int result) {
    // Set on every path out, so cmdEsci_Click can tell a sheet already closed.
    m_chiuso = true;
    QDialog::done(result);
}

SediOperative::SediOperative(core::AppState& state, core::Services& services, QWidget* parent)
    : SchedaSede(state, services, Tipo::Operative, parent) {
    setObjectName(u"SediOperative"_s);
    // The object name is set before apri so that its load error names this sheet.
    apri();
}

Componen::Componen(core::AppState& state, core::Services& services, QWidget* parent)
    : SchedaSede(state, services, Tipo::Legale, parent) {
    setObjectName(u"Componen"_s);
    // Same order as SediOperative: the name first, then the load, with the legal-seat filter.
    apri();
}

} // namespace applicant
