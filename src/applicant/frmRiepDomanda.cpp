/*
 * Shows a read-only summary of the current application: its operator codes, number and province,
 * the totals of its course editions, a hidden attachment checklist and Help/Ok buttons. The
 * constructor builds every widget first and then calls carica. carica reopens the applications
 * recordset, filtered on the current application number, and then fills the totals. Each of those
 * steps is retried until it succeeds or the user gives up. A failed load only sets a flag, which
 * showEvent acts on once the window is on screen. done cleans the applications recordset through
 * ComandoPulito on every close.
 */
#include "applicant/frmRiepDomanda.h"

#include "core/AppState.h"
#include "core/Controlli.h"
#include "core/Services.h"
#include "core/VbConv.h"
#include "data/DE.h"
#include "data/Lookups.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ErroreComune.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/Immagini.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/Ui.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace applicant {

namespace {

// Help context number passed to core::MostraAiuto when Aiuto is clicked.
constexpr int ContestoAiutoRiepilogo = 3000;

} // namespace

// All widgets exist before carica runs, so a failed load still leaves a complete window. The early
// return skips the wait-cursor reset and the locked-application notice.
frmRiepDomanda::frmRiepDomanda(core::AppState& state, core::Services& services, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , m_services(services)
    , m_domandePulite(std::make_unique<data::ComandoPulito>(services.de->rsQryDomande())) {
    setObjectName(u"frmRiepDomanda"_s);
    setWindowTitle(u"Riepilogo dati della domanda (schede allegate)"_s);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    ui::Immagini::applyBackground(this);
    auto* layout = new QVBoxLayout(this);

    auto* pres = new QGroupBox(u"Domanda selezionata"_s, this);
    pres->setObjectName(u"frmOperPres"_s);
    auto* gp = new QGridLayout(pres);
    // Gives each label an object name so it can be found later by name. lblProv is looked up this
    // way once the layout is built.
    const auto etichetta = [&](const QString& nome, const QString& testo) {
        auto* l = new QLabel(testo, pres);
        l->setObjectName(nome);
        return l;
    };
    gp->addWidget(etichetta(u"lblGrOpePres"_s, m_state.GrupOpeCorrente), 0, 0);
    gp->addWidget(etichetta(u"lblOpePres"_s, m_state.OperatoreCorrente.trimmed()), 0, 1);
    gp->addWidget(etichetta(u"lblDenOpePres"_s, m_state.DenominazioneOPCorrente), 0, 2, 1, 3);
    gp->addWidget(new QLabel(u"Domanda"_s, pres), 1, 0);
    gp->addWidget(etichetta(u"lblProposta"_s, QString::number(m_state.NumDomaCorrente)), 1, 1);
    gp->addWidget(new QLabel(u"Prov."_s, pres), 1, 2);
    // Left empty here; the province abbreviation is looked up and set after the layout is
    // complete.
    gp->addWidget(etichetta(u"lblProv"_s, {}), 1, 3);
    layout->addWidget(pres);

    auto* totali = new QGroupBox(u"Dati Complessivi della comunicazione di avvio edizioni"_s, this);
    auto* gt = new QGridLayout(totali);
    const ui::FormBuilder f(*m_services.ui);
    const ui::BoxSpec totale{.width = 140, .alignment = Qt::AlignRight};
    m_txtTotCorsi = f.box(totali, u"txtTotCorsi"_s, totale);
    m_txtTotAllievi = f.box(totali, u"txtTotAllievi"_s, totale);
    m_txtTotSpesaCorsi = f.box(totali, u"txtTotSpesaCorsi"_s, totale);
    // Each tuple is one grid row: a prefix label, the total's box and its caption. The list index
    // i is used as the grid row.
    const QList<std::tuple<QString, QLineEdit*, QString>> righe = {
        {u"N."_s, m_txtTotCorsi, u"Totale Edizioni"_s},
        {u"N."_s, m_txtTotAllievi, u"Totale Destinatari"_s},
        {u"E."_s, m_txtTotSpesaCorsi, u"Totale Spese"_s},
    };
    for (int i = 0; i < righe.size(); ++i) {
        gt->addWidget(new QLabel(std::get<0>(righe[i]), totali), i, 0);
        gt->addWidget(std::get<1>(righe[i]), i, 1);
        gt->addWidget(new QLabel(std::get<2>(righe[i]), totali), i, 2);
    }
    layout->addWidget(totali);

    // The attachment check list is kept but never shown; its values are not stored.
    auto* allegati = new QFrame(this);
    allegati->setObjectName(u"fraAllegati"_s);
    auto* ga = new QVBoxLayout(allegati);
    const QStringList testi = {
        u"Originale del formulario prodotto dalla procedura informatizzata di presentazione della richiesta "
        u"di "
        u"attivazione edizioni"_s,
        u"Copia conforme dell'atto costitutivo del R.T. (per i soli R.T. in fase di costituzione all'atto di "
        u"presentazione del ZKT)"_s,
        u"Schema del progetto individuale di tirocinio/formazione/scambio"_s,
        u"Dichiarazione delle imprese interessate all'inserimento occupazionale (solo per l'azione V.m.3.14 "
        u"- "
        u"master)"_s,
        u"Eventuali altri accordi di partenariato relativi agli impegni assunti da soggetti intermediari "
        u"aggregati "
        u"successivamente all'approvazione del ZKT"_s,
        u"Eventuali altre lettere di intenti di partner aggregati successivamente all'approvazione del ZKT"_s,
    };
    // The count of six matches both the size of m_chk and the six texts above.
    for (int i = 0; i < 6; ++i) {
        m_chk[i] = new QCheckBox(testi[i], allegati);
        m_chk[i]->setObjectName(u"chk"_s + QString::number(i + 1));
        ga->addWidget(m_chk[i]);
    }
    // The last two boxes are hidden and disabled here. AbilitaAllegati touches only the first
    // four, so nothing re-enables these two.
    m_chk[4]->setEnabled(false);
    m_chk[4]->setVisible(false);
    m_chk[5]->setEnabled(false);
    m_chk[5]->setVisible(false);
    allegati->setVisible(false);
    layout->addWidget(allegati);

    auto* pulsanti = new QHBoxLayout;
    auto* cmdAiuto = new ui::PictureButton(u"Aiuto"_s, u"imgHelp"_s, this);
    cmdAiuto->setObjectName(u"cmdAiuto"_s);
    m_cmdConferma = new ui::PictureButton(u"Ok"_s, u"imgConferma"_s, this);
    m_cmdConferma->setObjectName(u"cmdConferma"_s);
    pulsanti->addWidget(cmdAiuto);
    pulsanti->addStretch();
    pulsanti->addWidget(m_cmdConferma);
    layout->addLayout(pulsanti);
    connect(cmdAiuto, &QToolButton::clicked, this,
            [this] { core::MostraAiuto(*m_services.ui, m_state, ContestoAiutoRiepilogo); });
    connect(m_cmdConferma, &QToolButton::clicked, this, [this] { accept(); });

    // Finds the label by the object name given at creation, so renaming it in either place breaks
    // this call.
    findChild<QLabel*>(u"lblProv"_s)
        ->setText(data::RecuperaSigProv(*m_services.ui, m_services.de->CorsiDB(), m_state.ProvCorrente));
    // A dialog cannot close itself from inside its own constructor, so the flag defers the close
    // to showEvent.
    if (!carica()) {
        m_terminaAllAttivazione = true;
        return;
    }
    m_services.ui->setWaitCursor(false);
    // A transmitted application gets a warning, and the checklist is disabled after carica had
    // enabled it.
    if (m_state.DomandaBloccata) {
        m_services.ui->msgBox(u"Comunicazione già TRASMESSA\r\nNon sarà possibile modificarne i dati"_s,
                              ui::Buttons::Ok, ui::Icon::Exclamation, u"Riepilogo Dati"_s);
        AbilitaAllegati(false);
    }
}

frmRiepDomanda::~frmRiepDomanda() = default;

// Returns false as soon as a step is abandoned. The checklist is enabled only when both steps
// succeed.
bool frmRiepDomanda::carica() {
    db::Recordset& rs = m_services.de->rsQryDomande();
    // Each step is tried again on Retry; Cancel ends the program.
    const auto passo = [&](auto&& f) { return ui::riprovaFinche(*m_services.ui, ui::ProgramTitle, f).ok(); };
    // Closing first makes the recordset reopen from scratch. The filter is set only if the open
    // worked, and the returned status is what decides whether to retry.
    if (!passo([&] {
            rs.close();
            db::Status st = rs.open();
            if (st.ok())
                st = rs.setFilter(db::Filter::eq(u"NumDoma"_s, m_state.NumDomaCorrente));
            return st;
        }))
        return false;
    if (!passo([&] { return CaricaTotali(); }))
        return false;
    AbilitaAllegati(true);
    return true;
}

// Reads the three totals in order and returns the first failing status. The boxes are filled only
// after all three reads succeed, so any failure leaves every box empty. The cost uses a pattern
// with grouped thousands and two decimals.
db::Status frmRiepDomanda::CaricaTotali() {
    db::Connection& db = m_services.de->CorsiDB();
    const qint32 n = m_state.NumDomaCorrente;
    // A total that cannot be read shows nothing rather than a plausible 0.
    m_txtTotCorsi->clear();
    m_txtTotAllievi->clear();
    m_txtTotSpesaCorsi->clear();
    const data::Totale<qint64> corsi = data::ContaCorsi(db, n);
    if (!corsi.ok())
        return corsi.stato;
    const data::Totale<qint64> allievi = data::TotaleAllievi(db, n);
    if (!allievi.ok())
        return allievi.stato;
    const data::Totale<double> costo = data::TotaleCostoCorsi(db, n);
    if (!costo.ok())
        return costo.stato;
    m_txtTotCorsi->setText(QString::number(corsi.valore));
    m_txtTotAllievi->setText(QString::number(allievi.valore));
    m_txtTotSpesaCorsi->setText(core::formatNumber(costo.valore, u"##,##0.00"));
    return {};
}

void frmRiepDomanda::AbilitaAllegati(bool abilita) {
    // Only the four visible boxes are switched; indexes 4 and 5 stay disabled.
    for (int i = 0; i < 4; ++i)
        m_chk[i]->setEnabled(abilita);
}

// The inner GROUP BY leaves one row per distinct CodBacino, and COUNT(*) counts those rows. For
// example, sheets with basins A, A and B give 2. Rows with a NULL CodBacino form one group and
// count once.
int frmRiepDomanda::ContaBaciniSchede() const {
    return int(
        m_services.de->CorsiDB()
            .scalar(
                u"SELECT COUNT(*) FROM (SELECT CodBacino FROM U_SchedeSedi WHERE NumDoma=? GROUP BY CodBacino)"_s,
                {m_state.NumDomaCorrente})
            .toInt());
}

void frmRiepDomanda::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_terminaAllAttivazione) {
        // A zero-delay single shot runs done from the event loop after this show event returns,
        // not during it.
        QTimer::singleShot(0, this, [this] { done(RisultatoTermina); });
        return;
    }
    m_cmdConferma->setFocus();
}

// accept, reject and RisultatoTermina all pass through done, so the recordset is cleaned whichever
// way the window closes.
void frmRiepDomanda::done(int result) {
    m_domandePulite->pulisci();
    QDialog::done(result);
}

} // namespace applicant
