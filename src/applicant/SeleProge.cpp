/*
 * Dialog that lets the user pick an approved plan and records the choice in the shared AppState.
 * The constructor builds the widgets and then calls IniComboPiani. IniComboPiani reads the data
 * environment's rsMacrocorsiProp recordset, keeps the operator's rows of kind "P" that carry a
 * decision number, and lists them with their IdAttivita as item data. Choosing an entry writes
 * IdProgettoCorrente and DenomPFPScelta at once. cmdConfer accepts only when IdProgettoCorrente is
 * non-zero, so a value left over from before the dialog opened would let it through without a
 * choice.
 */
#include "applicant/SeleProge.h"

#include "core/AppState.h"
#include "core/General.h"
#include "core/Services.h"
#include "data/DE.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ErroreComune.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/Ui.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace applicant {

SeleProge::SeleProge(core::AppState& stato, core::Services& servizi, QWidget* parent)
    : QDialog(parent)
    , m_stato(stato)
    , m_servizi(servizi) {
    setObjectName(QStringLiteral("SeleProge"));
    setWindowTitle(QStringLiteral("Selezione del Piano"));

    auto* lblDescri = new QLabel(QStringLiteral("Selezionare il Piano per la gestione delle Edizioni"), this);
    lblDescri->setObjectName(QStringLiteral("lblDescri"));
    auto* label1 = new QLabel(QStringLiteral("N. Protocollo domanda HW58VREL - Progressivo - Denominazione - "
                                             "Obiettivo Specifico - Identificativo"),
                              this);
    label1->setObjectName(QStringLiteral("Label1"));
    m_cmbPiano = new QComboBox(this);
    m_cmbPiano->setObjectName(QStringLiteral("cmbPiano"));
    m_cmbPiano->setMinimumWidth(560);
    auto* label4 = new QLabel(
        QStringLiteral(
            "(L'elenco comprende unicamente i Piani che hanno una determina di approvazione associata)."),
        this);
    label4->setObjectName(QStringLiteral("Label4"));

    // Phase and counter of the call: laid out but never shown nor filled.
    auto* label2 = new QLabel(QStringLiteral("Selezionare la Fase"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    m_cmbFase = new QComboBox(this);
    m_cmbFase->setObjectName(QStringLiteral("cmbFase"));
    auto* label3 = new QLabel(QStringLiteral("Selezionare lo sportello"), this);
    label3->setObjectName(QStringLiteral("Label3"));
    m_cmbSportello = new QComboBox(this);
    m_cmbSportello->setObjectName(QStringLiteral("cmbSportello"));
    for (QWidget* w : {static_cast<QWidget*>(label2), static_cast<QWidget*>(m_cmbFase),
                       static_cast<QWidget*>(label3), static_cast<QWidget*>(m_cmbSportello)})
        w->setVisible(false);

    auto* cmdConfer = new ui::PictureButton(QString(), QStringLiteral("imgConferma"), this);
    cmdConfer->setObjectName(QStringLiteral("cmdConfer"));
    cmdConfer->setToolTip(QStringLiteral("Conferma"));
    cmdConfer->setCaptionPlacement(ui::PictureButton::Caption::None);
    auto* cmdAnnul = new ui::PictureButton(QString(), QStringLiteral("imgAnnulla"), this);
    cmdAnnul->setObjectName(QStringLiteral("cmdAnnul"));
    cmdAnnul->setToolTip(QStringLiteral("Annulla"));
    cmdAnnul->setCaptionPlacement(ui::PictureButton::Caption::None);

    // activated is emitted only on user interaction, so the setCurrentIndex(-1) in IniComboPiani
    // never writes IdProgettoCorrente. The lambdas drop the index argument because the handlers
    // read the combo themselves.
    connect(m_cmbPiano, &QComboBox::activated, this, [this] { cmbPiano_Click(); });
    connect(m_cmbFase, &QComboBox::activated, this, [this] { cmbFase_Click(); });
    connect(cmdConfer, &ui::PictureButton::clicked, this, &SeleProge::cmdConfer_Click);
    connect(cmdAnnul, &ui::PictureButton::clicked, this, &SeleProge::cmdAnnul_Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdConfer);
    buttons->addWidget(cmdAnnul);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblDescri);
    layout->addWidget(label1);
    layout->addWidget(m_cmbPiano);
    layout->addWidget(label4);
    layout->addWidget(label2);
    layout->addWidget(m_cmbFase);
    layout->addWidget(label3);
    layout->addWidget(m_cmbSportello);
    layout->addLayout(buttons);

    IniComboPiani();
}

// Rebuilds the list from scratch on each call. On a database failure it shows the error text in a
// critical box and leaves the list empty.
void SeleProge::IniComboPiani() {
    m_cmbPiano->clear();
    db::Recordset& rs = m_servizi.de->rsMacrocorsiProp();
    // Closing first means the filter and sort set below are applied to a freshly opened recordset.
    if (rs.isOpen())
        rs.close();
    db::Status st = rs.open();
    // Each step runs only if the previous one succeeded, so the first failure's status is the one
    // shown. The filter combines the operator's own filter text from AppState with TipoAttivita =
    // "P".
    if (st.ok())
        st = rs.setFilter(db::Filter::text(m_stato.FiltroOperatore)
                              .and_(db::Filter::eq(QStringLiteral("TipoAttivita"), QStringLiteral("P"))));
    if (st.ok())
        st = rs.setSort(QStringLiteral("IdAttivita"));
    // An empty result skips moveFirst.
    if (st.ok() && rs.recordCount() > 0)
        st = rs.moveFirst();
    if (!st.ok()) {
        rs.closeUnfiltered();
        m_servizi.ui->msgBox(ui::testoErrore(st), ui::Buttons::Ok, ui::Icon::Critical);
        return;
    }
    // Rows without a NumDetermina are skipped, which is what Label4 tells the user. A failed
    // moveNext ends the loop early and keeps the entries added so far, without reporting the
    // error.
    while (!rs.eof()) {
        if (!core::StringaDaCampo(rs.value(QStringLiteral("NumDetermina"))).isEmpty()) {
            const db::Value id = rs.value(QStringLiteral("IdAttivita"));
            // The parts follow the column order announced by Label1. For example, protocol 120,
            // progressive 3, name Corso, axis 1, measure 2 and id 45 give "120 - 3 - Corso - 1.2 -
            // 45".
            const QString voce =
                core::StringaDaCampo(rs.value(QStringLiteral("NumProtocollo"))) + QStringLiteral(" - ") +
                core::StringaDaCampo(rs.value(QStringLiteral("ProgrAttivita"))) + QStringLiteral(" - ") +
                core::StringaDaCampo(rs.value(QStringLiteral("DenCorso"))) + QStringLiteral(" - ") +
                core::StringaDaCampo(rs.value(QStringLiteral("CodAsse"))) + QStringLiteral(".") +
                core::StringaDaCampo(rs.value(QStringLiteral("CodMisura"))) + QStringLiteral(" - ") +
                core::StringaDaCampo(id);
            // The id is stored as a qint32 through NumeroDaCampo, so cmbPiano_Click can read it
            // back with value<qint32>().
            m_cmbPiano->addItem(voce, QVariant::fromValue<qint32>(core::NumeroDaCampo(id)));
        }
        if (!rs.moveNext().ok())
            break;
    }
    rs.closeUnfiltered();
    // No entry starts selected, so the user must pick one before cmdConfer can accept.
    m_cmbPiano->setCurrentIndex(-1);
}

// Does nothing while nothing is selected. The denomination is set to the same fixed text whatever
// plan is picked.
void SeleProge::cmbPiano_Click() {
    if (m_cmbPiano->currentIndex() < 0)
        return;
    m_stato.IdProgettoCorrente = m_cmbPiano->currentData().value<qint32>();
    m_stato.DenomPFPScelta = QStringLiteral("A1, A2 e A3");
}

// Empty text sets FaseScelta to "0" and leaves SottoFaseScelta untouched. Otherwise FaseScelta is
// taken from the text by core::ElementoLista with a space separator and index 0. SottoFaseScelta
// is changed only when the text contains "n.".
void SeleProge::cmbFase_Click() {
    const QString testo = m_cmbFase->currentText();
    if (testo.isEmpty()) {
        m_stato.FaseScelta = QStringLiteral("0");
        return;
    }
    m_stato.FaseScelta = core::ElementoLista(testo, QStringLiteral(" "), 0);
    // n + 2 skips the two characters of "n." before the rest is trimmed and split.
    const qsizetype n = testo.indexOf(QStringLiteral("n."));
    if (n >= 0)
        m_stato.SottoFaseScelta = core::ElementoLista(testo.mid(n + 2).trimmed(), QStringLiteral(" "), 0);
}

// A non-zero IdProgettoCorrente means a plan was picked. Otherwise the user is asked whether to
// leave: Yes closes the dialog as rejected, No keeps it open for a choice.
void SeleProge::cmdConfer_Click() {
    if (m_stato.IdProgettoCorrente != 0) {
        accept();
        return;
    }
    const ui::Answer a =
        m_servizi.ui->msgBox(QStringLiteral("Selezionare un Progetto e uno sportello o confermare l'uscita?"),
                             ui::Buttons::YesNo, ui::Icon::None, ui::Title::empty());
    if (a == ui::Answer::Yes)
        reject();
}

void SeleProge::cmdAnnul_Click() {
    // The opener restores the normal pointer once the picker has closed.
    reject();
}

} // namespace applicant
