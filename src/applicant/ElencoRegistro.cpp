/*
 * Two registry pickers share one dialog body. The base builds the group options, the search boxes
 * and a grid bound to a shared recordset. Each subclass supplies the group filters, the columns,
 * the empty-list rule and what confirming hands back. A subclass constructor calls carica, which
 * opens the recordset and binds the grid; a failed load sets m_chiudiSubito, so showEvent cancels
 * the dialog as soon as it appears. Searches move forward from the current row, and done unbinds
 * the grid and closes the recordset unfiltered on every exit, since accept and reject both end in
 * done.
 */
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

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace applicant {

namespace {

// Order matters: opzione finds a group's radio button by its index here, which matches the order
// in which the constructor appends to m_opzioni.
const QStringList Gruppi = {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"F"_s, u"Tutti"_s};
} // namespace

ElencoRegistro::ElencoRegistro(core::AppState& state, core::Services& services, db::Recordset& registro,
                               bool partitaIVA, const QString& etichettaCodice, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , m_services(services)
    , m_registro(registro) {
    setWindowTitle(u"Elenco Operatori"_s);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    const ui::FormBuilder f(*m_services.ui);
    auto* layout = new QVBoxLayout(this);

    auto* filtro = new QGroupBox(u"Filtra per Gruppo Operatore"_s, this);
    filtro->setObjectName(u"fraFiltro"_s);
    auto* hf = new QHBoxLayout(filtro);
    for (const QString& g : Gruppi) {
        auto* o = new QRadioButton(g, filtro);
        o->setObjectName(u"opt"_s + g);
        hf->addWidget(o);
        m_opzioni << o;
        // The group is captured by value, so each button filters by its own letter.
        connect(o, &QRadioButton::clicked, this, [this, g] { Filtra(g); });
    }
    hf->addStretch();
    layout->addWidget(filtro);

    auto* ricerche = new QGridLayout;
    const auto ricerca = [&](int riga, const QString& etichetta, const QString& nome,
                             const QString& nomeCerca, ui::BoxSpec spec) {
        const ui::FormBuilder::Ricerca r = f.ricerca(this, etichetta, nome, nomeCerca, spec);
        ricerche->addWidget(r.etichetta, riga, 0);
        ricerche->addWidget(r.box, riga, 1);
        ricerche->addWidget(r.cerca, riga, 2);
        return std::pair{r.box, r.cerca};
    };
    const auto [txtOper, cmdCerca] = ricerca(0, u"Denominazione Operatore"_s, u"txtRicOper"_s, u"cmdCerca"_s,
                                             {.filter = ui::FiltroTasti::Maiuscolo});
    const auto [txtCod, cmdCercaCod] = ricerca(1, etichettaCodice, u"txtRicCod"_s, u"cmdCercaCod"_s,
                                               {.maxLength = 16, .filter = ui::FiltroTasti::Maiuscolo});
    m_txtRicOper = txtOper;
    m_txtRicCod = txtCod;
    connect(cmdCerca, &QToolButton::clicked, this, [this] { cmdCerca_Click(); });
    connect(m_txtRicOper, &QLineEdit::returnPressed, this, [this] { cmdCerca_Click(); });
    connect(cmdCercaCod, &QToolButton::clicked, this, [this] { cmdCercaCod_Click(); });
    // Return in the code box always searches for an exact code, while the button next to it
    // depends on the picker (see cmdCercaCod_Click).
    connect(m_txtRicCod, &QLineEdit::returnPressed, this, [this] { txtRicCod_Invio(); });
    // Only the company picker passes partitaIVA; otherwise m_txtRicPartitaIVA stays null, which
    // cmdCercaPartitaIVA_Click checks.
    if (partitaIVA) {
        const auto [txtIva, cmdIva] =
            ricerca(2, u"Partita IVA"_s, u"txtRicPartitaIVA"_s, u"cmdCercaPartitaIVA"_s,
                    {.maxLength = 11, .filter = ui::FiltroTasti::Numerico});
        m_txtRicPartitaIVA = txtIva;
        connect(cmdIva, &QToolButton::clicked, this, [this] { cmdCercaPartitaIVA_Click(); });
        // The numeric filter drops Enter: the box searches on its own Return.
        connect(m_txtRicPartitaIVA, &QLineEdit::returnPressed, this, [this] { cmdCercaPartitaIVA_Click(); });
    }
    layout->addLayout(ricerche);

    m_grdOper = f.grid(this, u"grdOper"_s);
    m_grdOper->setMinimumSize(800, 320);
    layout->addWidget(m_grdOper, 1);
    // A double-click on a row confirms exactly as the Conferma button does.
    connect(m_grdOper->view(), &QTableView::doubleClicked, this, [this] { cmdConferma_Click(); });

    const auto [conferma, annulla] = f.confermaAnnulla(this, layout, u"cmdConferma"_s, u"cmdAnnulla"_s);
    connect(conferma, &QToolButton::clicked, this, [this] { cmdConferma_Click(); });
    connect(annulla, &QToolButton::clicked, this, [this] { cmdAnnulla_Click(); });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    // contestoAiuto is virtual but is only called when F1 fires, after the subclass is built, so
    // the subclass's help context is the one used.
    connect(f1, &QShortcut::activated, this,
            [this] { core::MostraAiuto(*m_services.ui, m_state, contestoAiuto()); });
}

QRadioButton* ElencoRegistro::opzione(const QString& gruppo) const {
    const int i = Gruppi.indexOf(gruppo);
    // An unknown group gives null.
    return i >= 0 ? m_opzioni[i] : nullptr;
}

// It must run from the subclass constructor body, not from the base one, because it calls the pure
// virtual filtroGruppo.
bool ElencoRegistro::carica(const QList<Colonna>& colonne) {
    opzione(u"Tutti"_s)->setChecked(true);
    // Each attempt closes the recordset and sets sort, filter and open again from scratch, so a
    // retry never starts from a half-applied state; a nullopt for "Tutti" falls back to an empty
    // filter.
    const db::Status st = ui::riprovaFinche(*m_services.ui, {}, [&] {
        m_registro.close();
        db::Status s = m_registro.setSort(u"GrupOpe,Operatore"_s);
        if (s.ok())
            s = m_registro.setFilter(filtroGruppo(u"Tutti"_s).value_or(db::Filter()));
        if (s.ok())
            s = m_registro.open();
        return s;
    });
    QList<ui::GridColumn> cols;
    // Widths go through pixel before reaching the grid.
    for (const Colonna& c : colonne)
        cols << colonna(c.campo, c.titolo, pixel(c.larghezza));
    m_grdOper->bind(&m_registro, cols);
    adattaIntestazioni(m_grdOper);
    m_services.ui->setWaitCursor(false);
    // Both subclass constructors ignore the return value; this flag is what makes a failed load
    // close the dialog.
    m_chiudiSubito = !st.ok();
    return st.ok();
}

void ElencoRegistro::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The cancel is queued with a zero timer instead of being called here, so it runs after the
    // show has finished, from the dialog's event loop.
    if (m_chiudiSubito)
        QTimer::singleShot(0, this, [this] { cmdAnnulla_Click(); });
}

void ElencoRegistro::done(int result) {
    // Unbinding first keeps the grid from reading the recordset once it is closed.
    m_grdOper->bind(nullptr);
    // The registry is shared: no group filter stays behind for its next reader.
    m_registro.closeUnfiltered();
    QDialog::done(result);
}

bool ElencoRegistro::listaVuota() const {
    // A closed recordset counts as empty, so a failed load also blocks confirming.
    return !m_registro.isOpen() || m_registro.recordCount() == 0;
}

void ElencoRegistro::Filtra(const QString& gruppo) {
    // Checking the option here keeps the radio buttons in step when Filtra is called from code
    // rather than by a click; with a nullopt filter the option is still checked but the list stays
    // as it was.
    if (QRadioButton* o = opzione(gruppo))
        o->setChecked(true);
    const std::optional<db::Filter> filtro = filtroGruppo(gruppo);
    if (!filtro)
        return;
    // A failed filter is reported, yet the grid is refreshed anyway.
    if (const db::Status st = m_registro.setFilter(*filtro); !st.ok())
        m_services.ui->msgBox(ui::testoErrore(st), ui::Buttons::Ok, ui::Icon::Critical);
    m_grdOper->refresh();
}

void ElencoRegistro::CercaOperatore(const db::Filter& criterio) {
    // The guard keeps the busy cursor for the whole search; it is switched off around the message
    // and back on after it, so the user can answer the box.
    ui::WaitCursor attesa(*m_services.ui);
    if (avvisaListaVuota())
        return;
    // When no row is current (closed or empty list, before the first or past the last row) nothing
    // is searched and the no-match message is shown.
    const bool suRiga = m_registro.isOpen() && !m_registro.bof() && !m_registro.eof();
    const db::Recordset::Bookmark segno = suRiga ? m_registro.bookmark() : 0;
    bool trovato = false;
    if (suRiga) {
        // The search starts after the current row and does not wrap. Example: five rows, current
        // row 2, matches on rows 2 and 4: moveNext lands on 3 and find stops on 4. Pressing again
        // from 4 moves to 5, find reaches EOF, the bookmark restores row 4 and the message shows.
        db::Status st = m_registro.moveNext();
        if (st.ok() && !m_registro.eof())
            st = m_registro.find(criterio);
        trovato = st.ok() && !m_registro.eof();
    }
    if (!trovato) {
        if (suRiga)
            (void)m_registro.setBookmark(segno);
        m_services.ui->setWaitCursor(false);
        m_services.ui->msgBox(u"Nessun Operatore trovato."_s, ui::Buttons::Ok, ui::Icon::Exclamation,
                              u"Ricerca Operatore"_s);
        m_services.ui->setWaitCursor(true);
    }
    // The grid follows the recordset's current row, whether found or restored.
    m_grdOper->follow();
}

void ElencoRegistro::cmdCerca_Click() {
    const QString testo = m_txtRicOper->text();
    // The party picker ignores blank text; the company picker searches it too.
    if (!cercaTestoVuoto() && testo.trimmed().isEmpty())
        return;
    // The text is put between asterisks and matched on Denominazione.
    CercaOperatore(db::Filter::like(u"Denominazione"_s, u"*"_s + testo + u"*"_s));
}

void ElencoRegistro::cmdCercaCod_Click() {
    const QString testo = m_txtRicCod->text();
    // The company picker's button matches the code exactly, even when blank; the party picker's
    // button matches part of the code and ignores blank text.
    if (cercaTestoVuoto()) {
        CercaOperatore(db::Filter::eq(u"CodFisc"_s, testo));
        return;
    }
    if (testo.trimmed().isEmpty())
        return;
    CercaOperatore(db::Filter::like(u"CodFisc"_s, u"*"_s + testo + u"*"_s));
}

void ElencoRegistro::txtRicCod_Invio() {
    // Enter searches for an exact code in both pickers, even with blank text.
    CercaOperatore(db::Filter::eq(u"CodFisc"_s, m_txtRicCod->text()));
}

void ElencoRegistro::cmdCercaPartitaIVA_Click() {
    // The box is null in the party picker, which has no VAT search.
    if (m_txtRicPartitaIVA)
        CercaOperatore(db::Filter::eq(u"PartitaIVA"_s, m_txtRicPartitaIVA->text()));
}

// --- Party picker

frmElencoOperatori::frmElencoOperatori(core::AppState& state, core::Services& services, QWidget* parent)
    : ElencoRegistro(state, services, services.de->rsPromotoriSostenitori_Oper(), false,
                     u"Codice fiscale / Partita IVA"_s, parent) {
    setObjectName(u"frmElencoOperatori"_s);
    ui::Immagini::applyBackground(this);
    // carica's result is not checked here: a failed load has already set m_chiudiSubito, and
    // showEvent closes the dialog.
    carica({{u"GrupOpe"_s, u"Gr"_s, 400},
            {u"Operatore"_s, u"Op"_s, 800},
            {u"Denominazione"_s, u"Denominazione"_s, 3600},
            {u"TipoOper"_s, u"Tipo"_s, 600},
            {u"CodFisc"_s, u"Codice Fiscale"_s, 2400},
            {u"ProgrSedeLeg"_s, u"SL"_s, 500}});
}

std::optional<db::Filter> frmElencoOperatori::filtroGruppo(const QString& gruppo) const {
    // "Tutti" is an empty filter, so every group including F shows; any other letter filters on
    // GrupOpe.
    if (gruppo == u"Tutti")
        return db::Filter();
    return db::Filter::eq(u"GrupOpe"_s, gruppo);
}

void frmElencoOperatori::showEvent(QShowEvent* event) {
    ElencoRegistro::showEvent(event);
    // A failed load has already queued the cancel in the base showEvent; returning here avoids a
    // second message.
    if (m_chiudiSubito)
        return;
    // The registry may have been emptied while the picker was away.
    m_registro.close();
    db::Status st = m_registro.open();
    m_grdOper->refresh();
    // The dialog stays open only when the reopen succeeded and the count found at least one row
    // without error; any failure or zero rows gives the message and the close.
    if (st.ok() && m_registro.count({}, &st) > 0 && st.ok())
        return;
    m_services.ui->msgBox(
        u"NESSUNA AZIENDA DISPONIBILE in base dati.\r\nNessun Operatore selezionabile. E' "
        u"necessario uscire dalla compilazione della Sezione 2 BIS ed acquisire una o più "
        u"aziende committenti con la funzione AGGIORNA BASE DATI dalla schermata principale."_s,
        ui::Buttons::Ok, ui::Icon::Critical, u"Soggetti Promotori/Attuatori"_s);
    // Any later show then takes the early-cancel path instead of reopening.
    m_chiudiSubito = true;
    QTimer::singleShot(0, this, [this] { cmdAnnulla_Click(); });
}

void frmElencoOperatori::cmdConferma_Click() {
    // With an empty list or no row selected, the dialog stays open with a warning.
    if (listaVuota() || m_grdOper->row() < 0) {
        m_services.ui->msgBox(u"Selezionare un Operatore oppure Uscire"_s, ui::Buttons::Ok,
                              ui::Icon::Exclamation, ui::Title::empty());
        return;
    }
    GrupOpeToAdd = m_registro.value(u"GrupOpe").toString();
    OperatoreToAdd = qint32(m_registro.value(u"Operatore").toInt());
    // The choice is stored before the check because ControllaPromotoreDuplicato reads it; on a
    // duplicate it is cleared and the dialog stays open.
    if (ControllaPromotoreDuplicato())
        accept();
}

// Counts this party's rows in SchedePromotoriSostenitori for NumDomaCorrente. It returns true only
// when the query succeeds with zero; a query error also refuses, with its own message.
bool frmElencoOperatori::ControllaPromotoreDuplicato() {
    db::Status st;
    const qint64 n = m_services.de->CorsiDB()
                         .scalar(u"SELECT COUNT(*) FROM SchedePromotoriSostenitori WHERE NumDoma=? AND "
                                 u"GrupOpe=? AND Operatore=?"_s,
                                 {m_state.NumDomaCorrente, GrupOpeToAdd, OperatoreToAdd}, &st)
                         .toInt();
    if (!st.ok()) {
        m_services.ui->msgBox(ui::testoErrore(st), ui::Buttons::Ok, ui::Icon::Critical,
                              u"Selezione operatore"_s);
    } else if (n > 0) {
        m_services.ui->msgBox(u"L'operatore è già stata selezionato per la domanda in compilazione."_s,
                              ui::Buttons::Ok, ui::Icon::Critical, u"Selezione operatore"_s);
    } else {
        return true;
    }
    // Clearing leaves the "" and 0 of no choice, so a caller never reads a refused party.
    GrupOpeToAdd.clear();
    OperatoreToAdd = 0;
    return false;
}

void frmElencoOperatori::cmdAnnulla_Click() {
    reject();
}

// Annulla, Escape, the close box and the failed-load cancel all pass through here, so none of them
// leaves a choice behind.
void frmElencoOperatori::reject() {
    GrupOpeToAdd.clear();
    OperatoreToAdd = 0;
    ElencoRegistro::reject();
}

// --- Company picker

frmElencoAziende::frmElencoAziende(core::AppState& state, core::Services& services, QWidget* parent)
    : ElencoRegistro(state, services, services.de->rsOperatori(), true, u"Codice fiscale"_s, parent) {
    setObjectName(u"frmElencoAziende"_s);
    // The help context is 2500 when ChiamanteSelezione is frmComposizioneATS and 16000 otherwise;
    // F1 reads it through contestoAiuto.
    m_aiuto = m_state.ChiamanteSelezione == u"frmComposizioneATS" ? 2500 : 16000;
    carica({{u"GrupOpe"_s, u"Gr"_s, 400},
            {u"Operatore"_s, u"Op"_s, 800},
            {u"Denominazione"_s, u"Denominazione"_s, 3200},
            {u"TipoOper"_s, u"Tipo"_s, 600},
            {u"CodFisc"_s, u"Codice Fiscale"_s, 2400},
            {u"PartitaIVA"_s, u"Partita IVA"_s, 1800}});
}

std::optional<db::Filter> frmElencoAziende::filtroGruppo(const QString& gruppo) const {
    // "F" changes nothing: clicking it only checks the option and keeps the shown list. "Tutti"
    // ORs the groups A to D, so rows of group F never reach this picker.
    if (gruppo == u"F")
        return std::nullopt;
    if (gruppo != u"Tutti")
        return db::Filter::eq(u"GrupOpe"_s, gruppo);
    db::Filter f;
    for (const char16_t* g : {u"A", u"B", u"C", u"D"})
        f = f.or_(db::Filter::eq(u"GrupOpe"_s, QString::fromUtf16(g)));
    return f;
}

bool frmElencoAziende::avvisaListaVuota() {
    if (!listaVuota())
        return false;
    // It is called from inside CercaOperatore's busy cursor, so the cursor goes off before the
    // message; true tells the caller to stop.
    m_services.ui->setWaitCursor(false);
    m_services.ui->msgBox(
        u"Nessuna azienda presente in griglia.\r\n\r\nE' opportuno verificare i criteri di "
        u"ricerca inseriti o effettuare lo scarico delle aziende tramite la funzione 'Aggiorna "
        u"base dati' -> 'Aggiorna aziende interessate'."_s,
        ui::Buttons::Ok, ui::Icon::Exclamation, u"Elenco Aziende"_s);
    return true;
}

void frmElencoAziende::cmdConferma_Click() {
    if (avvisaListaVuota())
        return;
    if (m_grdOper->row() < 0) {
        m_services.ui->msgBox(u"Selezionare un Operatore oppure Uscire"_s, ui::Buttons::Ok,
                              ui::Icon::Exclamation, ui::Title::empty());
        return;
    }
    const auto testo = [this](const char16_t* campo) { return m_registro.value(campo).toString(); };
    GrupOpeAziendaScelta = testo(u"GrupOpe");
    OperatoreAziendaScelta = testo(u"Operatore");
    // The order must match the header's Denominazione, TipoOper, CodFisc, PartitaIVA,
    // ProgrSedeLeg; each value is the field's text, so a Null becomes empty.
    DatiAziendaScelta = {testo(u"Denominazione"), testo(u"TipoOper"), testo(u"CodFisc"), testo(u"PartitaIVA"),
                         testo(u"ProgrSedeLeg")};
    accept();
}

void frmElencoAziende::cmdAnnulla_Click() {
    reject();
}

void frmElencoAziende::reject() {
    // An empty GrupOpeAziendaScelta is what the caller reads as no company.
    GrupOpeAziendaScelta.clear();
    OperatoreAziendaScelta.clear();
    DatiAziendaScelta.clear();
    ElencoRegistro::reject();
}

} // namespace applicant
