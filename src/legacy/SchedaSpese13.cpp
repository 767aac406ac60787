/*
 * Builds the expense tab of the earlier course-edition sheet and drives it through the storage
 * functions in SpeseCorsi13. Every read and write is keyed by the edition taken from the shared
 * AppState at the moment of the call. The grid is refilled only by CaricaGrigliaSpese. The
 * master-fee edit always ends with it, and so does AggiornaSpese after a committed recomputation,
 * so the screen then shows what is stored. The ceiling panel FraSpese is filled cell by cell
 * through ImpostaCampoPannello, and its row totals are summed into lblTotale whenever the panel
 * signals a changed row. Storage failures are shown in a message box, and the writes offer a retry
 * for failures a retry may mend.
 */
#include "legacy/SchedaSpese13.h"
#include "data/DomandaBloccata.h"

#include "legacy/SpeseCorsi13.h"

#include "core/AppState.h"
#include "core/General.h"
#include "core/Services.h"
#include "core/VbConv.h"
#include "courses/SpeseLavoro.h"
#include "data/DE.h"
#include "data/Lookups.h"
#include "platform/ui/ErroreComune.h"
#include "platform/ui/Ui.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace legacy {

namespace {

// Title of the message and input boxes raised by the master-fee edit.
const QString kTitoloQuota = u"Modifica importo"_s;

// Headings and shares of the grid's width (in 120ths); the first is the fixed column's.
constexpr std::pair<const char16_t*, int> kColonne[] = {
    {u"", 3},     {u"Gr.", 5},         {u"Cod", 5},    {u"descrizione", 40}, {u"Sett", 10},
    {u"ore", 10}, {u"dest/tutor", 10}, {u"param", 10}, {u"Totale spesa", 20}};

} // namespace

SchedaSpese13::SchedaSpese13(core::AppState& state, core::Services& services, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_services(services) {
    setObjectName(u"SchedaSpese13"_s);
    auto* layout = new QVBoxLayout(this);
    SpeseFlexGrid = new QTableWidget(this);
    SpeseFlexGrid->setObjectName(u"SpeseFlexGrid"_s);
    // Cells are read-only and never selected: SpeseFlexGrid_Click colours the clicked cell and its
    // row itself.
    SpeseFlexGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SpeseFlexGrid->setSelectionMode(QAbstractItemView::NoSelection);
    // The headings and the first, empty column are the grid's headers: they stay in place when the
    // lines scroll and never become the current cell.
    for (QHeaderView* h : {SpeseFlexGrid->horizontalHeader(), SpeseFlexGrid->verticalHeader()}) {
        h->setSectionsClickable(false);
        h->setHighlightSections(false);
        // Fixed sections, so the column widths come only from the shares CaricaGrigliaSpese
        // applies.
        h->setSectionResizeMode(QHeaderView::Fixed);
    }
    layout->addWidget(SpeseFlexGrid, 1);

    auto* riga = new QHBoxLayout;
    cmdModificaIscrMaster = new QPushButton(u"Modifica spesa di iscrizione al master..."_s, this);
    cmdModificaIscrMaster->setObjectName(u"cmdModificaIscrMaster"_s);
    cmdModificaIscrMaster->hide();
    riga->addWidget(cmdModificaIscrMaster);
    riga->addStretch();
    riga->addWidget(new QLabel(u"Totale Azione"_s, this));
    lblTotale = new QLabel(u"0"_s, this);
    lblTotale->setObjectName(u"lblTotale"_s);
    lblTotale->setMinimumWidth(110);
    lblTotale->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    riga->addWidget(lblTotale);
    layout->addLayout(riga);

    FraSpese = new courses::PannelloSpese(*m_services.ui, m_services.de->CorsiDB(), this);
    layout->addWidget(FraSpese);

    // The widget counts from 0 and the handler from 1, so cell (0,0) arrives as (1,1).
    connect(SpeseFlexGrid, &QTableWidget::cellClicked, this,
            [this](int r, int c) { SpeseFlexGrid_Click(r + 1, c + 1); });
    connect(cmdModificaIscrMaster, &QPushButton::clicked, this, [this] { cmdModificaIscrMaster_Click(); });
    // Every change of a panel row total re-sums the panel into lblTotale.
    connect(FraSpese, &courses::PannelloSpese::totaleRigaCambiato, this, [this] { lblTot_Change(); });
}

void SchedaSpese13::mostraErrore(const db::Status& st) {
    m_services.ui->msgBox(st.text, ui::Buttons::Ok, ui::Icon::None);
}

// Both the lines and the total are read before the grid is touched. If either read fails, the
// message is shown and the grid and total keep the previous load.
void SchedaSpese13::CaricaGrigliaSpese() {
    db::Connection& db = m_services.de->CorsiDB();
    const EdizioneSpese13 ed = edizioneCorrente(m_state);
    std::vector<RigaGriglia13> righe;
    double totale = 0;
    db::Status st = LeggiGrigliaSpese13(db, ed, righe);
    if (st.ok())
        st = LeggiTotaleEdizione(db, ed, totale);
    if (!st.ok()) {
        mostraErrore(st);
        return;
    }
    // clear() removes the items and the headings, so both are rebuilt below.
    SpeseFlexGrid->clear();
    SpeseFlexGrid->setColumnCount(8);
    SpeseFlexGrid->setRowCount(int(righe.size()));
    QStringList titoli;
    // kColonne[0] is the row header's share, so the eight headings are entries 1 to 8.
    for (int c = 1; c < 9; ++c)
        titoli << QString::fromUtf16(kColonne[c].first);
    SpeseFlexGrid->setHorizontalHeaderLabels(titoli);
    // Empty row headings keep the first column blank instead of numbering the rows.
    SpeseFlexGrid->setVerticalHeaderLabels(QStringList(qsizetype(righe.size()), QString()));
    bool master = false;
    for (size_t i = 0; i < righe.size(); ++i) {
        for (int c = 0; c < 8; ++c) {
            // value(c) gives an empty cell when a line carries fewer than eight texts.
            auto* item = new QTableWidgetItem(righe[i].celle.value(c));
            // Column 2, the description, keeps the default left alignment; every other column is
            // right-aligned.
            if (c != 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            SpeseFlexGrid->setItem(int(i), c, item);
        }
        // Any line with centre 42 and item 12 makes the fee button visible.
        master = master || (righe[i].centro == 42 && righe[i].spesa == 12);
    }
    // The shares take about 94% of the grid's width between them.
    const int larghezza = qMax(SpeseFlexGrid->viewport()->width(), 600);
    // The shares sum to 113. With a 600-pixel viewport (also the floor), the row header gets
    // round(600×3/120)=15, the description 200 and the total column 100.
    const auto quota = [&](int c) { return qRound(double(larghezza) * kColonne[c].second / 120.0); };
    SpeseFlexGrid->verticalHeader()->setFixedWidth(quota(0));
    for (int c = 1; c < 9; ++c)
        SpeseFlexGrid->setColumnWidth(c - 1, quota(c));
    // The total uses testoNumero, a comma decimal with no grouping, unlike the panel sums'
    // formatted text.
    lblTotale->setText(testoNumero(totale));
    cmdModificaIscrMaster->setVisible(master);
}

// One pass over all cells, 1-based. The clicked cell takes the palette highlight with
// base-coloured text, the rest of its row goes pale yellow, and every other cell goes back to the
// base colour. This undoes the previous click's colours. Cells without an item are skipped.
void SchedaSpese13::SpeseFlexGrid_Click(int riga, int colonna) {
    const QPalette p = SpeseFlexGrid->palette();
    for (int c = 1; c <= SpeseFlexGrid->columnCount(); ++c)
        for (int r = 1; r <= SpeseFlexGrid->rowCount(); ++r) {
            QTableWidgetItem* item = SpeseFlexGrid->item(r - 1, c - 1);
            if (!item)
                continue;
            if (r == riga && c == colonna) {
                item->setBackground(p.color(QPalette::Highlight));
                item->setForeground(p.color(QPalette::Base));
            } else if (r == riga) {
                item->setBackground(QColor(255, 255, 192));
                item->setForeground(Qt::black);
            } else {
                item->setBackground(p.color(QPalette::Base));
                item->setForeground(Qt::black);
            }
        }
    // The current cell is set in widget coordinates, from 0.
    SpeseFlexGrid->setCurrentCell(riga - 1, colonna - 1);
}

void SchedaSpese13::cmdModificaIscrMaster_Click() {
    // A locked application is refused before anything is read.
    if (m_state.DomandaBloccata) {
        m_services.ui->msgBox(messaggioDomandaBloccata(), ui::Buttons::Ok, ui::Icon::Information,
                              kTitoloQuota);
        return;
    }
    db::Connection& db = m_services.de->CorsiDB();
    const EdizioneSpese13 ed = edizioneCorrente(m_state);
    std::optional<qint64> quota;
    if (db::Status st = LeggiQuotaMaster(db, ed, quota); !st.ok()) {
        mostraErrore(st);
        return;
    }
    // The edition has no 42-12 line, so there is nothing to edit and no message.
    if (!quota)
        return;
    const std::optional<QString> risposta =
        m_services.ui->inputBox(u"Inserire il parametro UCS dell'iscrizione al master (max 3200)."_s,
                                kTitoloQuota, QString::number(*quota));
    if (!risposta)
        return;
    // Text that is not a number becomes 0, which ScriviQuotaMaster rejects as out of range. That
    // refusal is then shown once by the BadValue branch below.
    const auto n = core::numeroDaTesto(risposta->trimmed());
    const qint64 nuova = n ? arrotondaPari(*n) : 0;
    for (;;) {
        double totale = 0;
        // *quota is the fee as read: the write refuses when another workstation has stored a third
        // value since.
        const db::Status st = ScriviQuotaMaster(db, ed, *quota, nuova, m_state.DomandaBloccata, totale);
        if (st.ok()) {
            // The signal carries the edition total recomputed inside the write, for the sheet's
            // CostoTotale.
            emit costoTotaleScritto(totale);
            break;
        }
        // No retry mends these: said once, and the grid below shows what is stored.
        if (st.code == db::ErrorCode::BadValue || st.code == db::ErrorCode::RowDeletedElsewhere ||
            st.code == db::ErrorCode::RowChangedElsewhere) {
            m_services.ui->msgBox(st.text, ui::Buttons::Ok, ui::Icon::Exclamation, kTitoloQuota);
            break;
        }
        // Other failures ask whether to retry. Each retry writes again against the same fee as
        // read.
        if (!ui::chiediRiprova(*m_services.ui, st, u"cmdModificaIscrMaster_Click"_s))
            break;
    }
    // Reached on every outcome after the input, so the grid shows the stored fee whether or not
    // the write succeeded.
    CaricaGrigliaSpese();
}

namespace {

// The sum of the panel's row totals; nothing when a caption is not a number.
std::optional<double> sommaTotali(const courses::PannelloSpese& p) {
    // Labels 1 to 20 that the panel lacks are skipped. A single caption that is not a number
    // discards the whole sum.
    double s = 0;
    for (int i = 1; i <= 20; ++i)
        if (const QLabel* l = p.lblTot(i)) {
            const auto v = core::numeroDaTesto(l->text().trimmed());
            if (!v)
                return std::nullopt;
            s += *v;
        }
    return s;
}

} // namespace

void SchedaSpese13::lblTot_Change() {
    if (const auto s = sommaTotali(*FraSpese))
        lblTotale->setText(core::formatNumber(*s, u"###,##0.00"));
}

void SchedaSpese13::CalcolaTotalePannello() {
    if (const auto s = sommaTotali(*FraSpese))
        lblTotale->setText(core::formatNumber(*s, u"##,##0.00"));
}

void SchedaSpese13::PulisciPannelloSpese() {
    FraSpese->PulisciPannelloSpese();
}

void SchedaSpese13::NascondiPannelloSpese() {
    // Frames 0 to 20, one more than the totals' 1 to 20; missing frames are skipped.
    for (int i = 0; i <= 20; ++i)
        if (QFrame* f = FraSpese->FraSpesa(i))
            f->hide();
}

void SchedaSpese13::CalcolaTotaleRiga(int riga) {
    FraSpese->CalcolaTotaleRiga(riga);
}

db::Status SchedaSpese13::CodSpesaPosizione(const QString& chiaveAzione, int posizione, int& codSpesa) {
    return courses::LeggiCodSpesaPosizione(m_services.de->CorsiDB(), chiaveAzione, posizione, codSpesa);
}

void SchedaSpese13::ImpostaCampoPannello(QLineEdit* campo, const QString& tipo, const QString& valore,
                                         int posizione, const courses::SchedaPannello& scheda) {
    // The title is reset on each attempt because impostaCampo may have set it to "IniCert" on the
    // previous one. The loop ends on success or when the user declines a retry.
    for (;;) {
        QString titolo = u"AggControl"_s;
        const db::Status st = impostaCampo(titolo, campo, tipo, valore, posizione, scheda);
        if (st.ok() || !ui::chiediRiprova(*m_services.ui, st, titolo))
            return;
    }
}

db::Status SchedaSpese13::impostaCampo(QString& titolo, QLineEdit* campo, const QString& tipo,
                                       const QString& valore, int posizione,
                                       const courses::SchedaPannello& scheda) {
    using courses::Cella;
    using courses::ModoCella;
    // The country used for the travel amounts is the first space-separated word of scheda.paese.
    const QString paese = core::ElementoLista(scheda.paese, u" "_s, 0).trimmed();
    db::Connection& db = m_services.de->CorsiDB();
    switch (courses::modoCella(tipo)) {
    case ModoCella::Fonte:
        // A source value is shown as given and cannot be edited.
        campo->setEnabled(false);
        campo->setText(valore);
        break;
    case ModoCella::Calcolata: {
        // Starts at "0" and stays there when posizione is not positive or the panel has no factors
        // for the reference item.
        campo->setText(u"0"_s);
        if (posizione > 0) {
            int r = 0;
            // A failed look-up returns before the field is disabled, leaving its text at "0".
            if (db::Status st = CodSpesaPosizione(scheda.chiaveAzione, posizione, r); !st.ok()) {
                titolo = u"IniCert"_s;
                return st;
            }
            if (const auto f = FraSpese->fattoriRiferimento(r))
                campo->setText(QString::number(TrentaPerCentoPari(f->sett, f->dest, f->ore)));
        }
        campo->setEnabled(false);
        break;
    }
    case ModoCella::Libera:
        // Enabled only when neither the panel's sheet nor the application is locked; otherwise the
        // enabled state is left as it was.
        if (!scheda.bloccata && !m_state.DomandaBloccata)
            campo->setEnabled(true);
        campo->setText(valore);
        break;
    case ModoCella::Fissa:
        campo->setEnabled(false);
        campo->setText(valore);
        break;
    case ModoCella::ImportoSettimane: {
        const QString durata = scheda.durataOre.value(0);
        // Without a duration the field is left as it was, text and enabled state.
        if (durata.isEmpty())
            break;
        // A duration that is not a number counts as 0, which matches no branch below and keeps the
        // field's text.
        const double d = core::numeroDaTesto(durata.trimmed()).value_or(0.0);
        const qint64 n = arrotondaPari(d);
        const auto importo = [&](const QString& c) {
            return double(data::RecuperaSpesaViaggio(*m_services.ui, db, paese, c));
        };
        // Example: duration 4 gives n 4 and the amount (4−2)×ImpSettE + ImpSett2. The extra weeks
        // use d itself, not the rounded n.
        if (n == 1)
            campo->setText(testoNumero(importo(u"ImpSett1"_s)));
        else if (n == 2)
            campo->setText(testoNumero(importo(u"ImpSett2"_s)));
        else if (n > 2)
            campo->setText(testoNumero((d - 2) * importo(u"ImpSettE"_s) + importo(u"ImpSett2"_s)));
        // The text that results, whichever branch set it, is reformatted with grouping and two
        // decimals when it is numeric.
        if (const auto v = core::numeroDaTesto(campo->text().trimmed()))
            campo->setText(core::formatNumber(*v, u"###,##0.00"));
        campo->setEnabled(false);
        break;
    }
    case ModoCella::ImportoViaggio:
        campo->setText(core::formatNumber(
            double(data::RecuperaSpesaViaggio(*m_services.ui, db, paese, u"ImpViaggio"_s)), u"###,##0.00"));
        campo->setEnabled(false);
        break;
    case ModoCella::Nessuno:
        break;
    }
    // Every kind ends here with success; only the Calcolata look-up can fail.
    return {};
}

bool SchedaSpese13::AggiornaSpese(const QStringList& numAll, const QString& chiaveAzione,
                                  const courses::ScritturaEdizioneLetta& nellaLetta) {
    // A locked application is refused with no write and no message.
    if (m_state.DomandaBloccata)
        return false;
    const QString titolo = u"AggiornaGrigliaSpese"_s;
    bool eseguito = false;
    const auto scrivi = [&] {
        return AggiornaGrigliaSpese(m_services.de->CorsiDB(), edizioneCorrente(m_state), numAll, chiaveAzione,
                                    &eseguito);
    };
    // With nellaLetta the write runs only through it and counts only when it reports Scritta.
    // Without it, riprovaFinche runs the write with data::RifiutoDomandaBloccata.
    const bool scritte =
        nellaLetta ? nellaLetta(titolo, scrivi) == courses::EsitoNellaLetta::Scritta
                   : ui::riprovaFinche(*m_services.ui, titolo, scrivi, &data::RifiutoDomandaBloccata).ok();
    // eseguito stays false when the participant boxes cannot be read or the edition is not stored.
    // That is a success with no write, so the grid is not refilled.
    if (!scritte || !eseguito)
        return false;
    CaricaGrigliaSpese();
    return true;
}

bool SchedaSpese13::CopiaSeVuota() {
    if (m_state.DomandaBloccata)
        return false;
    db::Connection& db = m_services.de->CorsiDB();
    const EdizioneSpese13 ed = edizioneCorrente(m_state);
    if (!ed.registrata())
        return false;
    bool vuota = false;
    // Count and copy form one retried step, so a retry counts again before it copies.
    const db::Status st = ui::riprovaFinche(
        *m_services.ui, u"CopiaSpeseMacrocorso"_s,
        [&] {
            db::Status s = ContaSpeseCorso(db, ed, vuota);
            if (s.ok() && vuota)
                s = CopiaSpeseMacrocorso(db, ed);
            return s;
        },
        &data::RifiutoDomandaBloccata);
    // True only when the edition was empty and the copy committed.
    return st.ok() && vuota;
}

void SchedaSpese13::setModificabile(bool modificabile) {
    // Only the fee button is switched here, and it also needs an unlocked application.
    m_modificabile = modificabile;
    cmdModificaIscrMaster->setEnabled(modificabile && !m_state.DomandaBloccata);
}

} // namespace legacy
