/*
 * Builds and drives an estimate panel with one row per cost item, 6 to 20, laid out from kRighe.
 * Each row has optional weeks, hours, persons and unit-cost boxes and a total caption. The
 * constructor creates every row hidden and wires box edits to recompute that row's total.
 * MostraPannelloSpese shows and orders the rows an action uses, read from QryAzioneSpese.
 * CaricaPannelloSpese fills the boxes from QryAzioneMassimali, where each box's mode code picks
 * how impostaCella fills it. Row totals are products of the box values, and a changed caption
 * emits totaleRigaCambiato.
 */
#include "courses/PannelloSpese.h"

#include "core/General.h"
#include "core/VbConv.h"
#include "courses/SpeseLavoro.h"
#include "data/Lookups.h"
#include "platform/db/Connection.h"
#include "platform/ui/ErroreComune.h"
#include "platform/ui/FormBuilder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace courses {

namespace {

// The four flags say which boxes the row gets. persone is the caption before the persons box and
// is empty for rows without one.
struct DescrizioneRiga {
    int riga;
    const char16_t* descrizione;
    bool sett, ore, dest, ucs;
    const char16_t* persone; // the caption of the persons' cell
};

// Rows 6..20 and the cells each one has.
constexpr DescrizioneRiga kRighe[] = {
    {6, u"Tutoring/Mentoring per att. di stage/tirocinio", true, true, true, true, u"n.tutor"},
    {7, u"Tutoring/Mentoring per le attività corsuali", true, true, true, true, u"n.Dest"},
    {8, u"Tutoring/Mentoring per lo scambio", true, true, true, true, u"n.Dest"},
    {9, u"Tutoring/Mentoring per lo scambio", true, true, true, true, u"n.Dest"},
    {10, u"Attività Formativa", true, true, true, true, u"n.Dest"},
    {11, u"Sostegno al rientro", false, true, true, true, u"n.Dest"},
    {12, u"Isrizioni al master", false, false, true, true, u"n.Dest"},
    {13, u"Sussistenza destinatari", true, false, true, true, u"Num.Dest"},
    {14, u"Viaggi destinatari", false, false, true, true, u"n.Dest"},
    {15, u"Viaggi tutor complessivi", false, false, true, true, u"n.tutor"},
    {16, u"Viaggi tutor per destinari c/bisogni speciali", false, false, true, true, u"n.tutor"},
    {17, u"Tutoring/Mentoring per il Master", true, true, true, true, u"n.Dest"},
    {18, u"Attività di back office", false, true, false, true, u""},
    {19, u"Attività di back office per il Master/scambio", false, true, false, true, u""},
    {20, u"Attività di back office per lo scambio", false, true, false, true, u""},
};

// Row 13 shows its weeks beside the persons without multiplying them.
constexpr int kRigaSettimaneMostrate = 13;

// For this action key, rows 6 and 13 take their weeks from the duration boxes directly, and a "TS"
// cell counts both durations together.
const QString kAzioneMaster = u"V.M.03.14"_s;

QString formato(double v) {
    return core::formatNumber(v, u"###,##0.00");
}

// The sheet box a numeric reference names, or the reference itself.
db::Status valoreRiferimento(const QString& riferimento, const QStringList& caselle, QString& out) {
    // A reference that parses as a number is rounded to an index into caselle. With two boxes, "1"
    // picks the second, while "1.6" rounds to 2 and is an error. Text such as "C" passes through
    // unchanged, so the caller can still use it as a mode code.
    const auto n = core::numeroDaTesto(riferimento.trimmed());
    if (!n) {
        out = riferimento;
        return {};
    }
    const qint64 i = qint64(std::nearbyint(*n));
    if (i < 0 || i >= caselle.size())
        return db::Status::error(db::ErrorCode::UnknownField, db::errnum::BadArgument,
                                 u"La scheda non ha la casella "_s + QString::number(i) + u'.');
    out = caselle.at(int(i));
    return {};
}

// Hours typed in a box, read as a field is read: no whole number gives 0.
qint64 interoDaTesto(const QString& testo) {
    return core::NumeroDaCampo(db::Value(testo));
}

} // namespace

ModoCella modoCella(const QString& codice) {
    // The letter codes are tested before the range, so a code like "C" never reaches it. Worked
    // cases: "3" and "45" both sort between "0" and "5" and give Fonte. "50" sorts after "5" and
    // an empty code sorts before "0", so both give Nessuno.
    if (codice == u"C"_s)
        return ModoCella::Calcolata;
    if (codice == u"L"_s)
        return ModoCella::Libera;
    if (codice == u"F"_s)
        return ModoCella::Fissa;
    if (codice == u"TS"_s)
        return ModoCella::ImportoSettimane;
    if (codice == u"TV"_s)
        return ModoCella::ImportoViaggio;
    // Texts from "0" to "5" in character order: "0".."4" followed by anything, or "5" alone.
    if (QString::compare(codice, u"0"_s) >= 0 && QString::compare(codice, u"5"_s) <= 0)
        return ModoCella::Fonte;
    return ModoCella::Nessuno;
}

double valoreCella(const QLineEdit* cella) {
    // Returning 1 for an absent box keeps the product in CalcolaTotaleRiga from being zeroed by a
    // box the row does not have.
    if (!cella)
        return 1;
    return core::numeroDaTesto(cella->text().trimmed()).value_or(0.0);
}

std::optional<double> importoSettimane(qint64 n, double sett1, double sett2, double settE) {
    // Example with sett1 100, sett2 180 and settE 70. n 1 gives 100, n 2 gives 180, n 4 gives 180
    // + 2*70 = 320, and n 0 gives nothing.
    if (n < 1)
        return std::nullopt;
    if (n == 1)
        return sett1;
    return sett2 + double(n - 2) * settE;
}

qint64 trentaPerCento(double sett, double dest, double ore) {
    // The product is rounded to a whole number first, then 30 per cent is taken and floored. Weeks
    // 3, persons 5 and hours 7 give 105, then 31.5, then 31.
    const double w = std::nearbyint(sett * dest * ore);
    return qint64(std::floor(w / 100.0 * 30.0));
}

PannelloSpese::PannelloSpese(ui::Ui& ui, db::Connection& db, QWidget* parent)
    : QFrame(parent)
    , m_ui(ui)
    , m_db(db) {
    setObjectName(u"FraSpese"_s);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(4, 4, 4, 4);
    m_layout->setSpacing(2);
    const ui::FormBuilder f(m_ui);
    auto* titolo = new QLabel(u"PREVENTIVO DI SPESA"_s, this);
    m_layout->addWidget(titolo);
    // One frame per kRighe entry is built. Its boxes are named through FormBuilder::indexed with
    // the row number, and its total label is named lblTot_ plus the row number.
    for (const DescrizioneRiga& d : kRighe) {
        Riga r;
        r.frame = new QFrame(this);
        r.frame->setObjectName(u"FraSpesa_"_s + QString::number(d.riga));
        auto* h = new QHBoxLayout(r.frame);
        h->setContentsMargins(0, 0, 0, 0);
        auto* descr = new QLabel(QString::fromUtf16(d.descrizione), r.frame);
        descr->setObjectName((d.riga == 13 ? u"lblDescrSpesaS_"_s : u"lblDescrSpesa_"_s) +
                             QString::number(d.riga));
        descr->setMinimumWidth(260);
        h->addWidget(descr);
        // Captions are added only when non-empty, so the unit-cost box, with no leading caption,
        // sits directly after the previous "x".
        auto didascalia = [&](const QString& testo) {
            if (!testo.isEmpty())
                h->addWidget(new QLabel(testo, r.frame));
        };
        // Each factor's cell after its caption, then "x" up to the unit cost, then "=" and the total.
        auto nuova = [&](bool c, const QString& nome, const QString& prima,
                         const QString& dopo) -> QLineEdit* {
            if (!c)
                return nullptr;
            didascalia(prima);
            QLineEdit* e =
                f.box(r.frame, ui::FormBuilder::indexed(nome, d.riga), {.alignment = Qt::AlignRight});
            e->setFixedWidth(70);
            h->addWidget(e);
            didascalia(dopo);
            return e;
        };
        // Row 13's weeks box gets no trailing "x", since CalcolaTotaleRiga does not multiply by
        // those weeks.
        r.sett =
            nuova(d.sett, u"txtSett"_s, u"Sett"_s, d.riga == kRigaSettimaneMostrate ? QString() : u"x"_s);
        r.ore = nuova(d.ore, u"txtOre"_s, u"n.Ore"_s, u"x"_s);
        r.dest = nuova(d.dest, u"txtDest"_s, QString::fromUtf16(d.persone), u"x"_s);
        r.ucs = nuova(d.ucs, u"txtUCS"_s, QString(), u"="_s);
        r.totale = new QLabel(u"0"_s, r.frame);
        r.totale->setObjectName(u"lblTot_"_s + QString::number(d.riga));
        r.totale->setMinimumWidth(90);
        r.totale->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        h->addWidget(r.totale);
        // Rows stay hidden until MostraPannelloSpese shows the ones the action uses.
        r.frame->hide();
        m_layout->addWidget(r.frame);
        const int riga = d.riga;
        // Weeks, hours and persons edits recompute the total directly. A unit-cost edit goes
        // through txtUCS_Change, which reformats the text first.
        for (QLineEdit* e : {r.sett, r.ore, r.dest})
            if (e)
                connect(e, &QLineEdit::textChanged, this, [this, riga] { CalcolaTotaleRiga(riga); });
        if (r.ucs)
            connect(r.ucs, &QLineEdit::textChanged, this, [this, riga] { txtUCS_Change(riga); });
        // Rows are keyed by cost-item number; lookups of other numbers return an empty Riga whose
        // pointers are all null.
        m_righe.insert(d.riga, r);
    }
    m_layout->addStretch();
}

QLineEdit* PannelloSpese::cella(Cella c, int riga) const {
    // Riga is copied out by value; for an unknown row every member is null, so the result is
    // nullptr.
    const Riga r = m_righe.value(riga);
    switch (c) {
    case Cella::Sett:
        return r.sett;
    case Cella::Ore:
        return r.ore;
    case Cella::Dest:
        return r.dest;
    case Cella::UCS:
        return r.ucs;
    }
    return nullptr;
}

QList<int> PannelloSpese::righeMostrate() const {
    QList<int> out;
    // The walk follows layout order, not hash order, so the reordering done by MostraPannelloSpese
    // shows here. The heading label matches no row and is skipped.
    for (int i = 0; i < m_layout->count(); ++i) {
        QWidget* w = m_layout->itemAt(i)->widget();
        if (!w || w->isHidden())
            continue;
        for (auto it = m_righe.cbegin(); it != m_righe.cend(); ++it)
            if (it->frame == w)
                out << it.key();
    }
    return out;
}

db::Status PannelloSpese::vociAzione(const QString& chiaveAzione, const QString& colonne, QSqlQuery& q) {
    // Hiding comes first, so an action with no cost items leaves every row hidden. The key is
    // matched against the three codes joined with dots.
    for (const Riga& r : std::as_const(m_righe))
        r.frame->hide();
    q.setForwardOnly(true);
    if (!q.prepare(u"SELECT "_s + colonne +
                   u" FROM QryAzioneSpese WHERE CodAsse || '.' || CodMisura || '.' || CodAzione = ? "
                   u"ORDER BY Pos"_s))
        return db::Connection::statusFromError(q.lastError());
    q.addBindValue(chiaveAzione);
    if (!q.exec())
        return db::Connection::statusFromError(q.lastError());
    return {};
}

db::Status PannelloSpese::MostraPannelloSpese(const QString& chiaveAzione) {
    // An empty key returns success without calling vociAzione, so the rows keep their current
    // visibility.
    if (chiaveAzione.isEmpty())
        return {};
    QSqlQuery q(m_db.database());
    if (db::Status st = vociAzione(chiaveAzione, u"CodSpesa"_s, q); !st.ok())
        return st;
    // Index 0 of the layout is the heading. Each shown row is reinserted right after the previous
    // one, so rows follow the query's Pos order and hidden rows sink below them.
    int posizione = 1; // after the heading
    while (q.next()) {
        const Riga r = m_righe.value(q.value(0).toInt());
        // Cost items with no panel row, outside 6 to 20, are skipped.
        if (!r.frame)
            continue;
        // Stacked in the order of the items.
        m_layout->removeWidget(r.frame);
        m_layout->insertWidget(posizione++, r.frame);
        r.frame->show();
    }
    return {};
}

db::Status PannelloSpese::LeggiSpeseAzione(const QString& chiaveAzione) {
    if (chiaveAzione.isEmpty())
        return {};
    QSqlQuery q(m_db.database());
    if (db::Status st = vociAzione(chiaveAzione, u"*"_s, q); !st.ok())
        return st;
    while (q.next()) {
    }
    // A failure while fetching ends q.next() as if the rows were exhausted, so lastError is
    // checked afterwards.
    if (q.lastError().isValid())
        return db::Connection::statusFromError(q.lastError());
    return {};
}

std::optional<FattoriRiferimento> PannelloSpese::fattoriRiferimento(int riga) const {
    const Riga r = m_righe.value(riga);
    // Rows without a weeks box (11, 12, 14 to 16, 18 to 20) or a persons box (18 to 20) yield
    // nothing. So do rows where either box is empty.
    if (!r.dest || !r.sett || r.dest->text().isEmpty() || r.sett->text().isEmpty())
        return std::nullopt;
    // A row without an hours cell has no hours to count: 0, not the row total's neutral 1.
    return FattoriRiferimento{valoreCella(r.sett), valoreCella(r.dest), r.ore ? valoreCella(r.ore) : 0.0};
}

bool PannelloSpese::CaricaPannelloSpese(const SchedaPannello& scheda) {
    // With no edition shown, or no action, the boxes are left untouched. Each retry reruns the
    // whole fill from its first row.
    if (!scheda.mostraEdizione || scheda.chiaveAzione.isEmpty())
        return true;
    for (;;) {
        const db::Status st = caricaUnaVolta(scheda);
        if (st.ok())
            return true;
        if (!ui::chiediRiprova(m_ui, st, u"AggControl"_s))
            return false;
    }
}

db::Status PannelloSpese::caricaUnaVolta(const SchedaPannello& scheda) {
    QSqlQuery q(m_db.database());
    q.setForwardOnly(true);
    // Columns 2 to 5 are each box's mode code, and the weeks and persons codes also act as
    // references. Columns 6 and 7 are the hours and unit-cost ceilings.
    if (!q.prepare(u"SELECT CodSpesa, Pos, Sett, Ore, UCS, Dest, OreMax, UCSMax FROM QryAzioneMassimali "
                   u"WHERE CodAsse || '.' || CodMisura || '.' || CodAzione = ? "
                   u"ORDER BY CodAsse, CodMisura, CodAzione, Pos"_s))
        return db::Connection::statusFromError(q.lastError());
    q.addBindValue(scheda.chiaveAzione);
    if (!q.exec())
        return db::Connection::statusFromError(q.lastError());
    const bool master = scheda.chiaveAzione == kAzioneMaster;
    while (q.next()) {
        const int i = q.value(0).toInt();
        const int pos = q.value(1).toInt();
        const Riga r = m_righe.value(i);
        if (!r.frame)
            continue;
        QString fonte;
        if (r.sett) {
            // For the master action, rows 6 and 13 ignore the weeks reference. The mode code still
            // comes from the Sett column.
            if (master && i == 6) {
                fonte = scheda.durataOre.value(1);
            } else if (master && i == 13) {
                fonte = QString::number(interoDaTesto(scheda.durataOre.value(0)) +
                                        interoDaTesto(scheda.durataOre.value(1)));
            } else if (db::Status st = valoreRiferimento(q.value(2).toString(), scheda.durataOre, fonte);
                       !st.ok()) {
                return st;
            }
            // The weeks box is passed pos 0, so a computed weeks box stays at "0". The hours and
            // unit-cost boxes get the row's Pos.
            if (db::Status st = impostaCella(r.sett, q.value(2).toString(), fonte, 0, scheda); !st.ok())
                return st;
        }
        if (r.ore)
            if (db::Status st =
                    impostaCella(r.ore, q.value(3).toString(), q.value(6).toString(), pos, scheda);
                !st.ok())
                return st;
        if (r.ucs)
            if (db::Status st =
                    impostaCella(r.ucs, q.value(4).toString(), q.value(7).toString(), pos, scheda);
                !st.ok())
                return st;
        if (r.dest) {
            // The persons reference resolves against the numAll boxes. fonte is reused,
            // overwritten here.
            if (db::Status st = valoreRiferimento(q.value(5).toString(), scheda.numAll, fonte); !st.ok())
                return st;
            if (db::Status st = impostaCella(r.dest, q.value(5).toString(), fonte, 0, scheda); !st.ok())
                return st;
        }
    }
    if (q.lastError().isValid())
        return db::Connection::statusFromError(q.lastError());
    return {};
}

db::Status PannelloSpese::impostaCella(QLineEdit* cella, const QString& codice, const QString& fonte, int pos,
                                       const SchedaPannello& scheda) {
    // Only the country text's first word is used as the country code for the travel amounts.
    const QString paese = core::ElementoLista(scheda.paese, u" "_s, 0);
    switch (modoCella(codice)) {
    case ModoCella::Fonte:
    case ModoCella::Fissa:
        cella->setEnabled(false);
        cella->setText(fonte);
        break;
    case ModoCella::Calcolata: {
        cella->setText(u"0"_s);
        // pos is the position of this cost item in the action. LeggiCodSpesaPosizione turns it
        // into the row whose factors feed the 30 per cent; without factors the box keeps "0".
        if (pos > 0) {
            int k = 0;
            if (db::Status st = LeggiCodSpesaPosizione(m_db, scheda.chiaveAzione, pos, k); !st.ok())
                return st;
            if (const auto f = fattoriRiferimento(k))
                cella->setText(QString::number(trentaPerCento(f->sett, f->dest, f->ore)));
        }
        cella->setEnabled(false);
        break;
    }
    case ModoCella::Libera:
        // On a locked sheet the box is not enabled here, and it keeps whatever enabled state it
        // already had.
        if (!scheda.bloccata)
            cella->setEnabled(true);
        cella->setText(fonte);
        break;
    case ModoCella::ImportoSettimane: {
        const QString durata = scheda.durataOre.value(0);
        // With the first duration empty, the box's text and enabled state are left as they were.
        if (durata.isEmpty())
            break;
        qint64 n = interoDaTesto(durata);
        if (scheda.chiaveAzione == kAzioneMaster)
            n = interoDaTesto(scheda.durataOre.value(0)) + interoDaTesto(scheda.durataOre.value(1));
        const auto imp = importoSettimane(n, data::RecuperaSpesaViaggio(m_ui, m_db, paese, u"ImpSett1"_s),
                                          data::RecuperaSpesaViaggio(m_ui, m_db, paese, u"ImpSett2"_s),
                                          data::RecuperaSpesaViaggio(m_ui, m_db, paese, u"ImpSettE"_s));
        // When n is below 1, no amount is computed and any numeric text already in the box is just
        // reformatted.
        if (imp)
            cella->setText(formato(*imp));
        else if (const auto v = core::numeroDaTesto(cella->text().trimmed()))
            cella->setText(formato(*v));
        cella->setEnabled(false);
        break;
    }
    case ModoCella::ImportoViaggio:
        cella->setText(formato(data::RecuperaSpesaViaggio(m_ui, m_db, paese, u"ImpViaggio"_s)));
        cella->setEnabled(false);
        break;
    case ModoCella::Nessuno:
        break;
    }
    return {};
}

void PannelloSpese::PulisciPannelloSpese() {
    // Clearing a box that had text emits textChanged, so the connected slots recompute each
    // affected total from empty boxes, giving 0.
    for (const Riga& r : std::as_const(m_righe))
        for (QLineEdit* e : {r.sett, r.ore, r.dest, r.ucs})
            if (e)
                e->clear();
}

void PannelloSpese::txtUCS_Change(int riga) {
    QLineEdit* e = m_righe.value(riga).ucs;
    // Setting the formatted text emits textChanged and re-enters this method. m_inFormato makes
    // that nested call skip formatting and only recompute the total.
    if (e && !m_inFormato && !e->text().isEmpty()) {
        if (const auto v = core::numeroDaTesto(e->text().trimmed())) {
            m_inFormato = true;
            e->setText(core::formatNumber(*v, u"#,##0.00"));
            m_inFormato = false;
        }
    }
    CalcolaTotaleRiga(riga);
}

void PannelloSpese::CalcolaTotaleRiga(int riga) {
    const Riga r = m_righe.value(riga);
    if (!r.totale)
        return;
    // Row 13 shows its weeks but does not multiply by them.
    const double sett = riga == 13 ? 1.0 : valoreCella(r.sett);
    const double totale = sett * valoreCella(r.ore) * valoreCella(r.dest) * valoreCella(r.ucs);
    const QString prima = r.totale->text();
    r.totale->setText(formato(totale));
    // The signal fires only when the formatted caption differs, so retyping the same value emits
    // nothing.
    if (r.totale->text() != prima)
        emit totaleRigaCambiato(riga);
}

double PannelloSpese::totalePannello() const {
    double s = 0;
    // Hidden rows are summed too; a caption that does not parse counts 0.
    for (const Riga& r : std::as_const(m_righe))
        s += core::numeroDaTesto(r.totale->text()).value_or(0.0);
    return s;
}

} // namespace courses
