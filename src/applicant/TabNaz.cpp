#include "applicant/TabNaz.h"

#include "core/AppState.h"
#include "core/CampiUi.h"
#include "core/Services.h"
#include "data/DE.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Immagini.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/Ui.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace applicant {

TabellaRicerca::TabellaRicerca(core::AppState& state, core::Services& services, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , m_services(services) {}

void TabellaRicerca::costruisci(const QString& nomeGriglia, const QString& etichetta,
                                const QString& nomeRicerca) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);

    m_grid = new ui::DataGrid(this);
    m_grid->setObjectName(nomeGriglia);
    m_grid->setMinimumSize(520, 300);
    layout->addWidget(m_grid, 1);

    auto* riga = new QHBoxLayout;
    auto* lbl = new QLabel(etichetta, this);
    m_txtRic = new QLineEdit(this);
    m_txtRic->setObjectName(nomeRicerca);
    lbl->setBuddy(m_txtRic);
    m_cmdCerca2 = new ui::PictureButton(u"Cerca"_s, u"imgCerca"_s, this);
    m_cmdCerca2->setObjectName(u"cmdCerca2"_s);
    m_cmdCerca2->setCaptionPlacement(ui::PictureButton::Caption::Beside);
    riga->addWidget(lbl);
    riga->addWidget(m_txtRic, 1);
    riga->addWidget(m_cmdCerca2);
    layout->addLayout(riga);

    auto* pulsanti = new QHBoxLayout;
    m_cmdSele2 = new ui::PictureButton(u"Conferma"_s, u"imgConferma"_s, this);
    m_cmdSele2->setObjectName(u"cmdSele2"_s);
    m_cmdEsci2 = new ui::PictureButton(u"Annulla"_s, u"imgAnnulla"_s, this);
    m_cmdEsci2->setObjectName(u"cmdEsci2"_s);
    pulsanti->addStretch();
    pulsanti->addWidget(m_cmdSele2);
    pulsanti->addWidget(m_cmdEsci2);
    layout->addLayout(pulsanti);

    core::collegaFiltro(m_txtRic, *m_services.ui, core::FiltroTasti::Maiuscolo);
    connect(m_txtRic, &QLineEdit::returnPressed, this, [this] { cerca(); });
    connect(m_cmdCerca2, &QToolButton::clicked, this, [this] { cerca(); });
    connect(m_cmdSele2, &QToolButton::clicked, this, [this] { cmdSele2_Click(); });
    connect(m_cmdEsci2, &QToolButton::clicked, this, [this] { cmdEsci2_Click(); });
}

void TabellaRicerca::cerca() {
    ui::WaitCursor attesa(*m_services.ui);
    ui::RecordsetModel* model = m_grid->model();
    const QString testo = m_txtRic->text();
    const int qui = model->currentRow();
    const int righe = model->rowCount();
    const auto corrisponde = [&](int r) {
        return model->value(r, colonnaNome()).toString().startsWith(testo, Qt::CaseInsensitive);
    };

    // The typed text is compared as it is, never turned into a criterion.
    int trovata = -1;
    // An empty text matches every row: it always goes back to the first.
    const bool ripetuta = !testo.isEmpty() && testo == m_ultimaRicerca && qui >= 0 && corrisponde(qui);
    const int inizio = ripetuta ? qui + 1 : 0;
    for (int r = inizio; r < righe && trovata < 0; ++r)
        if (corrisponde(r))
            trovata = r;
    for (int r = 0; r < inizio && trovata < 0; ++r)
        if (corrisponde(r))
            trovata = r;
    m_ultimaRicerca = testo;

    if (trovata < 0) {
        m_services.ui->setWaitCursor(false);
        m_services.ui->msgBox(messaggioNessuno(), ui::Buttons::Ok, ui::Icon::Exclamation, titoloNessuno());
        m_services.ui->setWaitCursor(true);
    } else {
        model->setCurrentRow(trovata);
    }
    m_grid->follow();
}

TabNaz::TabNaz(core::AppState& state, core::Services& services, QWidget* parent)
    : TabellaRicerca(state, services, parent) {
    setObjectName(u"TabNaz"_s);
    setWindowTitle(u"Tabella Stati esteri"_s);
    costruisci(u"GrdNaz"_s, u"Nome Stato"_s, u"txtRicNaz"_s);
    m_grid->setCaption(u"STATI ESTERI"_s);
    ui::Immagini::applyBackground(this);

    m_rs = &m_services.de->rs(u"StatiEsteri");
    if (!m_rs->isOpen()) {
        for (;;) {
            const db::Status st = m_rs->open();
            if (st.ok())
                break;
            const ui::Answer a =
                m_services.ui->msgBox(u"Errore "_s + QString::number(st.number) + u"\r\n"_s + st.text,
                                      ui::Buttons::RetryCancel, ui::Icon::Critical);
            if (a != ui::Answer::Retry)
                break;
        }
    }
    m_grid->bind(m_rs,
                 {{u"CodStato"_s, u"Codice"_s, 80, {}}, {u"DenomStato"_s, u"Deniminazione"_s, 360, {}}});
}

QString TabNaz::messaggioNessuno() const {
    return u"Nessuno Stato trovato"_s;
}

QString TabNaz::titoloNessuno() const {
    return u"Ricerca stato"_s;
}

void TabNaz::cmdSele2_Click() {
    const QString codice = m_grid->columnText(0);
    if (codice.isEmpty()) {
        m_services.ui->msgBox(u"Selezionare uno Stato Estero oppure Uscire"_s, ui::Buttons::Ok,
                              ui::Icon::Exclamation, u"Stati esteri"_s);
        return;
    }
    m_state.CodStatoScelto = codice;
    m_state.DesStatoScelto = m_grid->columnText(1);
    accept();
}

} // namespace applicant
