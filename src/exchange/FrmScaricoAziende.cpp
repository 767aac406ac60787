/*
 * Lets the user build a list of operators, each a group letter and a code, then turns that list
 * into the parameters of a download request. Entries are added one at a time or as a range of
 * codes into a sorted list capped at MassimoVoci, and are removed by selecting them. The progress
 * bar shows how full the list is. On confirmation ComponiSelezioneAziende packs the list's texts,
 * in list order, into m_parametri, and stato.EsitoDialogo is set to "aziende"; cancelling sets
 * "annulla". VoceOperatore, GruppoVoce and CodiceVoce build a list entry and split it back.
 */
#include "exchange/FrmScaricoAziende.h"

#include "core/AppState.h"
#include "core/General.h"
#include "core/Services.h"
#include "exchange/ScaricoOperatori.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/Immagini.h"
#include "platform/ui/Ui.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace exchange {

using namespace Qt::StringLiterals;

namespace {

// The value of a code's leading digits; 0 when there are none.
qint64 valoreCodice(const QString& codice) {
    // Digits are read until the first other character: "00123A" gives 123 and an empty code gives
    // 0. Once the value passes 1e9 reading stops, so it stays below about 1e10 and cannot
    // overflow.
    qint64 v = 0;
    for (const QChar ch : codice.trimmed()) {
        if (!ch.isDigit() || v > 1'000'000'000)
            break;
        v = v * 10 + ch.digitValue();
    }
    return v;
}

} // namespace

// Entries that follow one another in the given order, share a group and have codes exactly 1 apart
// are merged into a range. Worked example: A1, A2, A3, A7 give the range "&grda=A&da=1&a=3" and
// the single "&g=A&c=7". Singles come first and the leading "&" is dropped, giving
// "g=A&c=7&grda=A&da=1&a=3". The range bounds keep the codes' own text, not their numeric value.
SelezioneAziende ComponiSelezioneAziende(const QStringList& voci) {
    QString singoli, range;
    int nSingoli = 0, nRange = 0;
    std::optional<qsizetype> inizio;
    for (qsizetype k = 0; k < voci.size(); ++k) {
        const QString gruppo = GruppoVoce(voci[k]);
        const qint64 valore = valoreCodice(CodiceVoce(voci[k]));
        const bool segue = k + 1 < voci.size() && GruppoVoce(voci[k + 1]) == gruppo &&
                           valoreCodice(CodiceVoce(voci[k + 1])) == valore + 1;
        if (segue) {
            if (!inizio)
                inizio = k;
            continue;
        }
        if (inizio) {
            range +=
                u"&grda="_s + gruppo + u"&da="_s + CodiceVoce(voci[*inizio]) + u"&a="_s + CodiceVoce(voci[k]);
            ++nRange;
            inizio.reset();
        } else {
            singoli += u"&g="_s + gruppo + u"&c="_s + CodiceVoce(voci[k]);
            ++nSingoli;
        }
    }
    SelezioneAziende out;
    // The range limit is checked before the singles limit, and either one leaves parametri unset.
    // An empty list gives neither parameters nor a warning.
    if (nRange > 50)
        out.avviso = u"Il numero di range indicati è superiore a 50, si prega di unire uno o più range in un "
                     u"singolo range."_s;
    else if (nSingoli > 100)
        out.avviso = u"Il numero di operatori singoli indicato è superiore a 100, impossibile continuare."_s;
    else if (!singoli.isEmpty() || !range.isEmpty())
        out.parametri = (singoli + range).mid(1);
    return out;
}

// The single-mode group and the range group each take one capital letter, and every code takes up
// to five digits. Buttons are not auto-default, so Enter in a field does not press Conferma; Enter
// in the operator field or in the range's "a" field inserts instead.
FrmScaricoAziende::FrmScaricoAziende(core::AppState& stato, core::Services& servizi, QWidget* parent)
    : QDialog(parent)
    , m_stato(stato)
    , m_servizi(servizi) {
    setObjectName(u"FrmScaricoAziende"_s);
    setWindowTitle(u"Form1"_s);
    setProperty("helpContext", 18000);
    ui::Immagini::applyBackground(this);

    const ui::FormBuilder fb(*m_servizi.ui);
    const auto campo = [&](const QString& nome, int lunghezza, ui::FiltroTasti filtro) {
        return fb.box(this, nome, {.maxLength = lunghezza, .filter = filtro});
    };
    m_txtGrup = campo(u"TxtGrup"_s, 1, ui::FiltroTasti::Maiuscolo);
    m_txtOper = campo(u"TxtOper"_s, 5, ui::FiltroTasti::Numerico);
    m_txtGr1 = campo(u"TxtGr1"_s, 1, ui::FiltroTasti::Maiuscolo);
    m_txtda1 = campo(u"Txtda1"_s, 5, ui::FiltroTasti::Numerico);
    m_txta1 = campo(u"Txta1"_s, 5, ui::FiltroTasti::Numerico);
    m_lstElenco = new QListWidget(this);
    m_lstElenco->setObjectName(u"LstElenco"_s);
    m_lstElenco->setSortingEnabled(true);
    m_lstElenco->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QFont fisso(u"Courier New"_s);
    fisso.setStyleHint(QFont::Monospace);
    m_lstElenco->setFont(fisso);
    m_prgBar = new QProgressBar(this);
    m_prgBar->setObjectName(u"PrgBar"_s);
    m_prgBar->setRange(0, MassimoVoci);
    m_prgBar->setValue(0);
    m_prgBar->setToolTip(u"Indica quante aziende sono state inserite"_s);
    const auto pulsante = [this](const char16_t* nome, const QString& testo) {
        auto* b = new QPushButton(testo, this);
        b->setObjectName(QString::fromUtf16(nome));
        b->setAutoDefault(false);
        return b;
    };
    auto* cmdIns = pulsante(u"CmdIns", u"Inserisci"_s);
    auto* cmdCanc = pulsante(u"CmdCanc", u"Cancella"_s);
    auto* cmdOk = pulsante(u"CmdOk", u"Conferma"_s);
    auto* cmdEsci = pulsante(u"CmdEsci", u"Annulla"_s);

    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(u"Indicare gli operatori da scaricare:"_s, this));
    l->addWidget(new QLabel(u"1 . Modalità Singolo Operatore"_s, this));
    auto* nota1 =
        new QLabel(u"Indicare il gruppo e il codice del singolo operatore da scaricare.E' possibile "
                   u"indicare massimo 100 operatori singoli."_s,
                   this);
    nota1->setWordWrap(true);
    l->addWidget(nota1);
    auto* g1 = new QGridLayout;
    g1->addWidget(new QLabel(u"Gruppo: "_s, this), 0, 0);
    g1->addWidget(m_txtGrup, 0, 1);
    g1->addWidget(new QLabel(u"Operatore:"_s, this), 0, 2);
    g1->addWidget(m_txtOper, 0, 3);
    l->addLayout(g1);
    l->addWidget(new QLabel(u"2 . Modalità Range di Operatori"_s, this));
    auto* nota2 =
        new QLabel(u"Indicare un gruppo e un intervallo di operatori da scaricare.E' possibile indicare "
                   u"un massimo di 50 intervalli diversi."_s,
                   this);
    nota2->setWordWrap(true);
    l->addWidget(nota2);
    auto* g2 = new QGridLayout;
    g2->addWidget(new QLabel(u"Gruppo: "_s, this), 0, 0);
    g2->addWidget(m_txtGr1, 0, 1);
    g2->addWidget(new QLabel(u"da:"_s, this), 0, 2);
    g2->addWidget(m_txtda1, 0, 3);
    g2->addWidget(new QLabel(u"a:"_s, this), 0, 4);
    g2->addWidget(m_txta1, 0, 5);
    l->addLayout(g2);
    auto* riga = new QHBoxLayout;
    riga->addWidget(cmdIns);
    riga->addWidget(cmdCanc);
    l->addLayout(riga);
    l->addWidget(m_lstElenco);
    l->addWidget(new QLabel(u"Il numero di operatori da scaricare deve essere inferiore a 5000."_s, this));
    l->addWidget(m_prgBar);
    auto* fondo = new QHBoxLayout;
    fondo->addStretch();
    fondo->addWidget(cmdOk);
    fondo->addWidget(cmdEsci);
    l->addLayout(fondo);

    connect(cmdIns, &QPushButton::clicked, this, &FrmScaricoAziende::CmdIns_Click);
    connect(cmdCanc, &QPushButton::clicked, this, &FrmScaricoAziende::CmdCanc_Click);
    connect(cmdOk, &QPushButton::clicked, this, &FrmScaricoAziende::CmdOk_Click);
    connect(cmdEsci, &QPushButton::clicked, this, &FrmScaricoAziende::CmdEsci_Click);
    connect(m_lstElenco, &QListWidget::itemClicked, this, [this] { LstElenco_Click(); });
    // Filling one mode empties the other, so CmdIns_Click can tell the modes apart by the single
    // group alone. textChanged also fires on setText, so clicking a list item clears the range
    // fields too. textEdited reacts only to typing.
    connect(m_txtGrup, &QLineEdit::textChanged, this, [this] {
        m_txtGr1->clear();
        m_txtda1->clear();
        m_txta1->clear();
    });
    connect(m_txtGr1, &QLineEdit::textEdited, this, [this] {
        m_txtGrup->clear();
        m_txtOper->clear();
    });
    connect(m_txtOper, &QLineEdit::returnPressed, this, &FrmScaricoAziende::CmdIns_Click);
    connect(m_txta1, &QLineEdit::returnPressed, this, &FrmScaricoAziende::CmdIns_Click);
}

QStringList FrmScaricoAziende::voci() const {
    QStringList out;
    for (int i = 0; i < m_lstElenco->count(); ++i)
        out << m_lstElenco->item(i)->text();
    return out;
}

// Only an entry with the exact same text, case included, counts as a duplicate.
void FrmScaricoAziende::aggiungi(const QString& voce) {
    if (m_lstElenco->findItems(voce, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty())
        m_lstElenco->addItem(voce);
}

void FrmScaricoAziende::limite() {
    m_servizi.ui->msgBox(u"E' stato raggiunto il limite massimo di operatori scaricabili da Internet"_s,
                         ui::Buttons::Ok, ui::Icon::Information, u"Attenzione"_s);
}

void FrmScaricoAziende::aggiornaConteggio() {
    m_prgBar->setValue(qMin(m_lstElenco->count(), MassimoVoci));
}

void FrmScaricoAziende::CmdIns_Click() {
    if (!m_txtGrup->text().isEmpty()) {
        // The cap is checked before adding, so the list stops at MassimoVoci entries.
        if (m_lstElenco->count() >= MassimoVoci) {
            limite();
            return;
        }
        aggiungi(VoceOperatore(m_txtGrup->text(), m_txtOper->text().trimmed()));
        m_txtOper->clear();
        m_txtGrup->clear();
    } else {
        if (m_txtGr1->text().isEmpty() || m_txtda1->text().trimmed().isEmpty() ||
            m_txta1->text().trimmed().isEmpty())
            return;
        bool okDa = false, okA = false;
        const qint64 da = m_txtda1->text().trimmed().toLongLong(&okDa);
        const qint64 a = m_txta1->text().trimmed().toLongLong(&okA);
        // The fields accept only digits, but both bounds are still read as numbers here; a bound
        // that is not a whole number, or is negative, is refused.
        if (!okDa || !okA || da < 0 || a < 0) {
            m_servizi.ui->msgBox(u"Gli estremi dell'intervallo devono essere numeri interi."_s,
                                 ui::Buttons::Ok, ui::Icon::Exclamation, u"Attenzione"_s);
            return;
        }
        // The check counts every code in the range, including those already in the list. With 10
        // places left, a range from 5 to 20 (16 codes) is refused even if most of them are
        // present. When a is below da, nothing is added.
        if (m_lstElenco->count() + qMax<qint64>(0, a - da + 1) > MassimoVoci) {
            limite();
            return;
        }
        {
            ui::WaitCursor attesa(*m_servizi.ui);
            // One look-up set instead of a search of the list for every code.
            QSet<QString> presenti;
            for (int i = 0; i < m_lstElenco->count(); ++i)
                presenti.insert(m_lstElenco->item(i)->text());
            // Sorting is turned off during the bulk insert, so the list is sorted once at the end
            // rather than after every added item.
            m_lstElenco->setSortingEnabled(false);
            for (qint64 c = da; c <= a; ++c) {
                // Codes are rebuilt from the number, so "007" is added as "7".
                const QString voce = VoceOperatore(m_txtGr1->text(), QString::number(c));
                if (!presenti.contains(voce)) {
                    presenti.insert(voce);
                    m_lstElenco->addItem(voce);
                }
            }
            m_lstElenco->setSortingEnabled(true);
            m_lstElenco->sortItems();
        }
        m_txtda1->clear();
        m_txta1->clear();
        m_txtGr1->clear();
    }
    aggiornaConteggio();
}

void FrmScaricoAziende::CmdCanc_Click() {
    m_txtOper->clear();
    m_txtGrup->clear();
    // Deleting an item also removes it from the list widget, so the count below is already
    // updated.
    qDeleteAll(m_lstElenco->selectedItems());
    aggiornaConteggio();
}

void FrmScaricoAziende::LstElenco_Click() {
    const QListWidgetItem* item = m_lstElenco->currentItem();
    if (!item)
        return;
    // The copied texts are trimmed, so that inserting them again finds the same item.
    m_txtGrup->setText(GruppoVoce(item->text()));
    m_txtOper->setText(CodiceVoce(item->text()));
}

void FrmScaricoAziende::CmdOk_Click() {
    const SelezioneAziende s = ComponiSelezioneAziende(voci());
    // On a warning or an empty list the dialog stays open, so the user can correct the list.
    if (!s.parametri) {
        if (!s.avviso.isEmpty())
            m_servizi.ui->msgBox(s.avviso, ui::Buttons::Ok, ui::Icon::Exclamation, u"Attenzione"_s);
        return;
    }
    m_parametri = *s.parametri;
    m_stato.EsitoDialogo = u"aziende"_s;
    QDialog::accept();
}

// The list is emptied, so voci() returns nothing after a cancel; m_parametri keeps its previous
// value.
void FrmScaricoAziende::CmdEsci_Click() {
    m_stato.EsitoDialogo = u"annulla"_s;
    m_lstElenco->clear();
    aggiornaConteggio();
    QDialog::reject();
}

} // namespace exchange
