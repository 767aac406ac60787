#include "applicant/Operator.h"

#include "applicant/TabComu.h"
#include "applicant/TabNaz.h"
#include "core/AppState.h"
#include "core/CampiUi.h"
#include "core/General.h"
#include "core/Services.h"
#include "core/VbConv.h"
#include "data/DE.h"
#include "data/Lookups.h"
#include "data/Schema.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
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
#include <QPalette>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace applicant {

namespace {

const QString TitoloOperatore = u"Sezione 1 - Operatore"_s;
const QString TitoloScheda = u"Sezione 1.2 - Soggetto Attuatore"_s;
const QString TitoloLuogo = u"Verifica Comune/Stato Estero"_s;
const QString TitoloConcorrente = u"Accesso concorrente"_s;
constexpr int ContestoAiuto = 17000;
// How often a failing save step is repeated under "DEBUG" before the usual error box.
constexpr int TentativiDebug = 10;

QString testoErrore(const db::Status& st) {
    return u"Errore "_s + QString::number(st.number) + u"\r\n"_s + st.text;
}

// The text of a column as the sheet shows it: Null is the empty text.
QString NullInVuoto(const db::Value& v) {
    return core::StringaDaCampo(v);
}

// The code before the first " - " of a list entry.
QString codiceVoce(const QString& voce) {
    return core::ElementoLista(voce, u" - "_s, 0);
}

} // namespace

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
    ChiudiAllAttivazione = false;
    IdAiuto = ContestoAiuto;
    m_SSTab1->setCurrentIndex(0);
    RicontrollaLuogoNascita = false;
    carica();
    m_services.ui->setWaitCursor(false);
    if (m_state.DomandaBloccata) {
        m_services.ui->msgBox(
            u"Domanda già stampata in definitivo\r\nNon sarà possibile modificarne i dati"_s, ui::Buttons::Ok,
            ui::Icon::Exclamation, TitoloScheda);
        BloccaPulsanti();
        AbilitaModifica(false);
    }
}

Operator::~Operator() {
    if (!m_chiuso) {
        db::Recordset& rs = m_services.de->rs(u"QryDomande");
        rs.closeUnfiltered();
    }
}

void Operator::costruisci() {
    auto* layout = new QVBoxLayout(this);
    m_SSTab1 = new QTabWidget(this);
    m_SSTab1->setObjectName(u"SSTab1"_s);
    layout->addWidget(m_SSTab1);

    const auto casella = [this](QWidget* parent, const QString& nome, int lunghezza,
                                std::optional<core::FiltroTasti> filtro) {
        auto* t = new QLineEdit(parent);
        t->setObjectName(nome);
        t->setMaxLength(lunghezza);
        if (filtro)
            core::collegaFiltro(t, *m_services.ui, *filtro);
        return t;
    };
    const auto etichetta = [](QWidget* parent, const QString& testo, const QString& nome = {}) {
        auto* l = new QLabel(testo, parent);
        if (!nome.isEmpty())
            l->setObjectName(nome);
        return l;
    };
    const auto lista = [](QWidget* parent, const QString& nome) {
        auto* c = new QComboBox(parent);
        c->setObjectName(nome);
        c->setEditable(false);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(40);
        return c;
    };
    using F = core::FiltroTasti;

    // Tab 0: identification codes and legal representative.
    auto* tab0 = new QWidget(m_SSTab1);
    auto* l0 = new QVBoxLayout(tab0);
    auto* frame3 = new QGroupBox(u" 1.1.1 Codici di identificazione "_s, tab0);
    frame3->setObjectName(u"Frame3"_s);
    auto* g3 = new QGridLayout(frame3);
    m_lblGrOpe = etichetta(frame3, {}, u"lblGrOpe"_s);
    m_lblOpe = etichetta(frame3, {}, u"lblOpe"_s);
    g3->addWidget(etichetta(frame3, u"Codice anagrafico regionale del'Impresa"_s), 0, 0);
    auto* codici = new QHBoxLayout;
    codici->addWidget(m_lblGrOpe);
    codici->addWidget(m_lblOpe);
    codici->addStretch();
    g3->addLayout(codici, 0, 1);
    m_lblCodFiscPIva = etichetta(frame3, u"Codice Fiscale/Partita IVA"_s, u"lblCodFiscPIva"_s);
    m_lblCodFisc = etichetta(frame3, {}, u"lblCodFisc"_s);
    g3->addWidget(m_lblCodFiscPIva, 1, 0);
    g3->addWidget(m_lblCodFisc, 1, 1);
    m_cmbTOper = lista(frame3, u"cmbTOper"_s);
    g3->addWidget(etichetta(frame3, u"Tipo Operatore"_s), 2, 0);
    g3->addWidget(m_cmbTOper, 2, 1);
    m_txtDenomi = casella(frame3, u"txtDenomi"_s, 100, F::Maiuscolo);
    m_txtDenomi->setReadOnly(true);
    g3->addWidget(etichetta(frame3, u"Denominazione"_s), 3, 0);
    g3->addWidget(m_txtDenomi, 3, 1);
    m_cmbCorrispondenza = lista(frame3, u"cmbCorrispondenza"_s);
    g3->addWidget(etichetta(frame3, u"Componente responsabile della corrispondenza"_s), 4, 0);
    g3->addWidget(m_cmbCorrispondenza, 4, 1);
    l0->addWidget(frame3);

    auto* frame2 = new QGroupBox(
        u" 1.1.2 Legale rappresentante o procuratore firmatario dell'Atto di Adesione "_s, tab0);
    frame2->setObjectName(u"Frame2"_s);
    auto* g2 = new QGridLayout(frame2);
    m_txtLegNome = casella(frame2, u"txtLegNome"_s, 35, F::Maiuscolo);
    g2->addWidget(etichetta(frame2, u"Cognome e nome"_s), 0, 0);
    g2->addWidget(m_txtLegNome, 0, 1, 1, 3);
    m_txtcomleg = casella(frame2, u"txtcomleg"_s, 30, F::Maiuscolo);
    m_cmdComuNasc = new ui::PictureButton(u"Comune"_s, u"imgCerca"_s, frame2);
    m_cmdComuNasc->setObjectName(u"cmdComuNasc"_s);
    m_cmdStatoEstero = new ui::PictureButton(u"Stato Estero"_s, u"imgCerca"_s, frame2);
    m_cmdStatoEstero->setObjectName(u"cmdStatoEstero"_s);
    for (ui::PictureButton* b : {m_cmdComuNasc, m_cmdStatoEstero})
        b->setCaptionPlacement(ui::PictureButton::Caption::Beside);
    g2->addWidget(etichetta(frame2, u"Luogo di nascita"_s), 1, 0);
    g2->addWidget(m_txtcomleg, 1, 1);
    g2->addWidget(m_cmdComuNasc, 1, 2);
    g2->addWidget(m_cmdStatoEstero, 1, 3);
    m_txtProvLeg = casella(frame2, u"txtProvLeg"_s, 2, F::Maiuscolo);
    m_txtProvLeg->setReadOnly(true);
    m_txtProvLeg->setMaximumWidth(50);
    g2->addWidget(etichetta(frame2, u"Prov."_s), 2, 0);
    g2->addWidget(m_txtProvLeg, 2, 1, Qt::AlignLeft);
    auto* data = new QHBoxLayout;
    m_txtGGLeg = casella(frame2, u"txtGGLeg"_s, 2, F::Numerico);
    m_txtMMLeg = casella(frame2, u"txtMMLeg"_s, 2, F::Numerico);
    m_txtAAAALeg = casella(frame2, u"txtAAAALeg"_s, 4, F::Numerico);
    for (QLineEdit* t : {m_txtGGLeg, m_txtMMLeg, m_txtAAAALeg}) {
        t->setAlignment(Qt::AlignCenter);
        t->setMaximumWidth(t == m_txtAAAALeg ? 60 : 36);
    }
    data->addWidget(etichetta(frame2, u"gg"_s));
    data->addWidget(m_txtGGLeg);
    data->addWidget(etichetta(frame2, u"/"_s));
    data->addWidget(etichetta(frame2, u"mm"_s));
    data->addWidget(m_txtMMLeg);
    data->addWidget(etichetta(frame2, u"/"_s));
    data->addWidget(etichetta(frame2, u"aaaa"_s));
    data->addWidget(m_txtAAAALeg);
    data->addStretch();
    g2->addWidget(etichetta(frame2, u"Data di nascita"_s), 3, 0);
    g2->addLayout(data, 3, 1, 1, 3);
    l0->addWidget(frame2);
    m_SSTab1->addTab(tab0, u"Sezioni 1.1.1 / 1.1.2"_s);

    // Tab 1: bank details, chamber of commerce and economic activity.
    auto* tab1 = new QWidget(m_SSTab1);
    auto* l1 = new QVBoxLayout(tab1);
    auto* frame1 = new QGroupBox(u" 1.1.3 Estremi per il versamento dei contributi "_s, tab1);
    frame1->setObjectName(u"Frame1"_s);
    auto* g1 = new QGridLayout(frame1);
    m_txtIntCC = casella(frame1, u"txtIntCC"_s, 30, F::Maiuscolo);
    m_txtDesBanca = casella(frame1, u"txtDesBanca"_s, 30, F::Maiuscolo);
    m_txtContAge = casella(frame1, u"txtContAge"_s, 5, F::Cancelletto);
    m_txtIndirAge = casella(frame1, u"txtIndirAge"_s, 30, F::Maiuscolo);
    m_txtNumCC = casella(frame1, u"txtNumCC"_s, 15, F::Cancelletto);
    m_txtIBAN = casella(frame1, u"txtIBAN"_s, 27, F::Maiuscolo);
    const QList<std::pair<QString, QLineEdit*>> banca = {
        {u"Intest. conto"_s, m_txtIntCC}, {u"Banca"_s, m_txtDesBanca},   {u"Agenzia n."_s, m_txtContAge},
        {u"Indirizzo"_s, m_txtIndirAge},  {u"Numero c/c"_s, m_txtNumCC}, {u"IBAN"_s, m_txtIBAN},
    };
    for (int i = 0; i < banca.size(); ++i) {
        g1->addWidget(etichetta(frame1, banca[i].first), i, 0);
        g1->addWidget(banca[i].second, i, 1);
    }
    l1->addWidget(frame1);

    auto* frame8 =
        new QGroupBox(u"1.1.4 dati anagrafici riferiti alla sede legale del soggetto attuatore"_s, tab1);
    frame8->setObjectName(u"Frame8"_s);
    auto* g8 = new QGridLayout(frame8);
    m_txtProvCC = casella(frame8, u"txtProvCC"_s, 2, F::Maiuscolo);
    m_txtCodCC = casella(frame8, u"txtCodCC"_s, 7, F::Cancelletto);
    m_txtCodCC->setAlignment(Qt::AlignRight);
    m_txtAnnCC = casella(frame8, u"txtAnnCC"_s, 4, F::Numerico);
    m_txtAnnCC->setAlignment(Qt::AlignRight);
    m_txtProvCC->setMaximumWidth(40);
    m_txtCodCC->setMaximumWidth(90);
    m_txtAnnCC->setMaximumWidth(60);
    auto* cciaa = new QHBoxLayout;
    cciaa->addWidget(etichetta(frame8, u"CCIAA"_s));
    cciaa->addWidget(etichetta(frame8, u"Prov."_s));
    cciaa->addWidget(m_txtProvCC);
    cciaa->addWidget(etichetta(frame8, u"Numero"_s));
    cciaa->addWidget(m_txtCodCC);
    cciaa->addWidget(etichetta(frame8, u"Anno iscrizione"_s));
    cciaa->addWidget(m_txtAnnCC);
    cciaa->addStretch();
    g8->addLayout(cciaa, 0, 0, 1, 2);
    m_cmbAEco = lista(frame8, u"cmbAEco"_s);
    g8->addWidget(etichetta(frame8, u"Attività Economica (ISTAT)"_s), 1, 0);
    g8->addWidget(m_cmbAEco, 1, 1);
    l1->addWidget(frame8);
    m_SSTab1->addTab(tab1, u"Sezioni 1.1.3 / 1.1.4"_s);

    // Locked boxes look grey: they show, they take no typing.
    for (QLineEdit* t : {m_txtDenomi, m_txtProvLeg}) {
        QPalette p = t->palette();
        p.setColor(QPalette::Base, p.color(QPalette::Window));
        t->setPalette(p);
    }

    // Below the tabs.
    m_chkATS = new QCheckBox(u"E' prevista la costituzione di Raggruppamento Temporaneo"_s, this);
    m_chkATS->setObjectName(u"chkATS"_s);
    layout->addWidget(m_chkATS);
    auto* pulsanti = new QHBoxLayout;
    const auto pulsante = [this, pulsanti](const QString& nome, const QString& testo,
                                           const QString& immagine) {
        auto* b = new ui::PictureButton(testo, immagine, this);
        b->setObjectName(nome);
        // Clicking takes the focus, so that a field's own leaving runs before the command.
        b->setFocusPolicy(Qt::StrongFocus);
        pulsanti->addWidget(b);
        return b;
    };
    m_CmdATS = pulsante(u"CmdATS"_s, u"Sez. 1.5 - Componenti ATS"_s, u"ImgATS"_s);
    m_CmdATS->setDisabledPicture(u"ImgATSD"_s);
    m_cmdSedeLeg = pulsante(u"cmdSedeLeg"_s, u"Sede Legale"_s, u"imgComponen"_s);
    pulsanti->addStretch();
    m_cmdAiuto = pulsante(u"cmdAiuto"_s, u"Aiuto"_s, u"imgHelp"_s);
    m_cmdSalva = pulsante(u"cmdSalva"_s, u"Salva"_s, u"imgSalva"_s);
    m_cmdSalva->setDisabledPicture(u"imgSalvaD"_s);
    m_cmdEsci = pulsante(u"cmdEsci"_s, u"Esci"_s, u"imgExit"_s);
    layout->addLayout(pulsanti);

    connect(m_txtcomleg, &QLineEdit::textChanged, this, [this](const QString& testo) {
        if (testo.isEmpty()) {
            m_txtProvLeg->clear();
            if (!m_state.DomandaBloccata)
                m_txtProvLeg->setEnabled(true);
        }
    });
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
    connect(m_SSTab1, &QTabWidget::tabBarClicked, this, [this] { IdAiuto = ContestoAiuto; });

    // Nothing is usable until the row is loaded.
    m_cmdSalva->setEnabled(false);
    m_CmdATS->setEnabled(false);
    m_cmdSedeLeg->setEnabled(false);
}

void Operator::setFinestreSedi(FinestreSedi finestre) {
    m_finestre = std::move(finestre);
    if (!ChiudiAllAttivazione && !m_state.DomandaBloccata)
        AbilitaPulsanti();
    else if (m_state.DomandaBloccata)
        BloccaPulsanti();
}

bool Operator::carica() {
    db::Recordset& rs = m_services.de->rs(u"QryDomande");
    db::Status st;
    if (!rs.isOpen())
        st = rs.open();
    if (st.ok())
        st = rs.setFilter(u"NumDoma="_s + QString::number(m_state.NumDomaCorrente));
    rs.setUpdateCriteria(db::Recordset::UpdateCriteria::KeyOnly);
    if (!st.ok()) {
        // A sheet that could not read its row must not offer to save over it.
        m_services.ui->setWaitCursor(false);
        m_services.ui->msgBox(testoErrore(st), ui::Buttons::Ok, ui::Icon::Exclamation, TitoloOperatore);
        ChiudiAllAttivazione = true;
        return false;
    }
    if (rs.recordCount() == 0) {
        m_services.ui->setWaitCursor(false);
        m_services.ui->msgBox(u"Nessun Operatore  \r\nImpossibile gestire la proposta corsi"_s,
                              ui::Buttons::Ok, ui::Icon::Exclamation, TitoloOperatore);
        ChiudiAllAttivazione = true;
        return false;
    }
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

db::Status Operator::CaricaListe() {
    db::Connection& conn = m_services.de->CorsiDB();
    const auto riempi = [&](QComboBox* combo, const QString& sql, const QList<db::Value>& params,
                            const std::function<QString(const db::Recordset&)>& voce) {
        db::Recordset r(&conn);
        db::Status st = r.open(sql, params);
        if (!st.ok())
            return st;
        combo->clear();
        combo->addItem(QString());
        for (db::Status mv; mv.ok() && !r.eof(); mv = r.moveNext())
            combo->addItem(voce(r));
        r.close();
        return db::Status();
    };
    db::Status st =
        riempi(m_cmbTOper, u"SELECT TipoOper, Descrizione FROM TipoOper WHERE GrupOpe=?"_s,
               {m_state.GrupOpeCorrente}, [](const db::Recordset& r) {
                   return NullInVuoto(r.value(u"TipoOper")) + u" - "_s + NullInVuoto(r.value(u"Descrizione"));
               });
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

void Operator::selezionaVoce(QComboBox* combo, const QString& voce) {
    // A stored code that is no entry of the list (a component since removed) selects nothing.
    combo->setCurrentIndex(combo->findText(voce, Qt::MatchExactly));
}

void Operator::CaricaDatiOperatore() {
    db::Recordset& rs = m_services.de->rs(u"QryDomande");
    const auto v = [&rs](QStringView campo) { return rs.value(campo); };

    m_rigaLetta.clear();
    if (const data::schema::Table* t = data::schema::findTable(u"Domande"))
        for (const QString& c : t->columnNames())
            m_rigaLetta.insert(c, rs.value(c));

    m_lblGrOpe->setText(NullInVuoto(v(u"GrupOpe")));
    m_lblOpe->setText(NullInVuoto(v(u"Operatore")));
    m_txtDenomi->setText(NullInVuoto(v(u"DenominazioneOp")));

    if (v(u"TipoOper_Descrizione").isNull())
        m_cmbTOper->setCurrentIndex(0);
    else
        selezionaVoce(m_cmbTOper,
                      NullInVuoto(v(u"TipoOper")) + u" - "_s + NullInVuoto(v(u"TipoOper_Descrizione")));

    const db::Value piva = v(u"PIVA");
    if (!piva.isNull() && !piva.toString().isEmpty()) {
        m_lblCodFiscPIva->setText(u"Partita IVA"_s);
        m_lblCodFisc->setText(piva.toString());
    } else if (v(u"CodFisc").isNull()) {
        m_lblCodFiscPIva->setText(u"Codice Fiscale/Partita IVA"_s);
        m_lblCodFisc->clear();
    } else {
        m_lblCodFiscPIva->setText(u"Codice Fiscale"_s);
        m_lblCodFisc->setText(v(u"CodFisc").toString());
    }

    const db::Value corr = v(u"Corrispondenza");
    if (corr.isNull() || corr.toInt() <= 0)
        m_cmbCorrispondenza->setCurrentIndex(0);
    else
        selezionaVoce(m_cmbCorrispondenza, core::CompletaSpazi(corr, 5) + u" - "_s +
                                               NullInVuoto(v(u"CorsiCompo_Denominazione")).left(35) +
                                               u" - "_s + NullInVuoto(v(u"QryCompo_TipoCompo")) + u" - "_s +
                                               NullInVuoto(v(u"QryCompo_Indirizzo")));

    m_txtLegNome->setText(NullInVuoto(v(u"LegNome")));
    m_txtcomleg->setText(NullInVuoto(v(u"LegComNasc")));
    const db::Value prov = v(u"LegProvNasc");
    if (prov.isNull()) {
        m_txtProvLeg->clear();
    } else {
        m_txtProvLeg->setEnabled(!prov.toString().isEmpty());
        m_txtProvLeg->setText(prov.toString());
    }
    m_txtGGLeg->setText(NullInVuoto(v(u"LegGGNasc")));
    m_txtMMLeg->setText(NullInVuoto(v(u"LegMMNasc")));
    m_txtAAAALeg->setText(NullInVuoto(v(u"LegAAAANasc")));
    m_txtIBAN->setText(NullInVuoto(v(u"ContIBAN")));
    m_txtDesBanca->setText(NullInVuoto(v(u"ContDesBanca")));
    m_txtContAge->setText(NullInVuoto(v(u"ContAge")));
    m_txtIndirAge->setText(NullInVuoto(v(u"ContIndirAge")));
    m_txtNumCC->setText(NullInVuoto(v(u"ContNumCC")));
    m_txtIntCC->setText(NullInVuoto(v(u"ContIntCC")));
    m_txtProvCC->setText(NullInVuoto(v(u"ProvCCIAA")));
    m_txtCodCC->setText(NullInVuoto(v(u"CodCCIAA")));
    m_txtAnnCC->setText(NullInVuoto(v(u"AnnoCCIAA")));

    if (v(u"AttEcono_Descrizione").isNull())
        m_cmbAEco->setCurrentIndex(0);
    else
        selezionaVoce(m_cmbAEco, core::CompletaSpazi(v(u"AttEcono"), 5) + u" - "_s +
                                     NullInVuoto(v(u"AttEcono_Descrizione")));

    m_chkATS->setChecked(v(u"ATIATS").toString() == u"S"_s);
    aggiornaPulsanteATS();
}

QString Operator::testoCombo(const QComboBox* combo) const {
    return combo->currentIndex() < 0 ? QString() : combo->currentText();
}

bool Operator::DatiModificati() const {
    const db::Recordset& rs = m_services.de->rs(u"QryDomande");
    const auto testo = [&rs](QStringView campo) { return NullInVuoto(rs.value(campo)); };

    if (m_txtDenomi->text() != testo(u"DenominazioneOp"))
        return true;
    if (codiceVoce(testoCombo(m_cmbTOper)) != testo(u"TipoOper"))
        return true;
    const db::Value corr = rs.value(u"Corrispondenza");
    if (core::Val(codiceVoce(testoCombo(m_cmbCorrispondenza))) != (corr.isNull() ? 0.0 : corr.toDouble()))
        return true;
    const QList<std::pair<const QLineEdit*, QStringView>> caselle = {
        {m_txtLegNome, u"LegNome"},       {m_txtcomleg, u"LegComNasc"},     {m_txtProvLeg, u"LegProvNasc"},
        {m_txtGGLeg, u"LegGGNasc"},       {m_txtMMLeg, u"LegMMNasc"},       {m_txtAAAALeg, u"LegAAAANasc"},
        {m_txtIBAN, u"ContIBAN"},         {m_txtDesBanca, u"ContDesBanca"}, {m_txtContAge, u"ContAge"},
        {m_txtIndirAge, u"ContIndirAge"}, {m_txtNumCC, u"ContNumCC"},       {m_txtIntCC, u"ContIntCC"},
        {m_txtProvCC, u"ProvCCIAA"},      {m_txtCodCC, u"CodCCIAA"},        {m_txtAnnCC, u"AnnoCCIAA"},
    };
    for (const auto& [casella, campo] : caselle)
        if (casella->text() != testo(campo))
            return true;

    const db::Value att = rs.value(u"AttEcono");
    const QString attivita = att.isNull() ? u"0"_s : att.toString();
    const QString voce = testoCombo(m_cmbAEco);
    if (attivita != u"0"_s) {
        if (!voce.isEmpty() && core::Val(codiceVoce(voce)) != att.toDouble())
            return true;
    } else if (!voce.isEmpty()) {
        return true;
    }
    return false;
}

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

void Operator::AbilitaPulsanti() {
    m_cmbTOper->setEnabled(false);
    m_cmdAiuto->setEnabled(true);
    m_cmdSalva->setEnabled(true);
    m_cmdEsci->setEnabled(true);
    m_cmdSedeLeg->setEnabled(bool(m_finestre.Componen));
    aggiornaPulsanteATS();
}

void Operator::BloccaPulsanti() {
    m_cmdSalva->setEnabled(false);
    m_cmdAiuto->setEnabled(true);
    m_cmdEsci->setEnabled(true);
    m_CmdATS->setEnabled(false);
    // The legal-seat window keeps its own read-only state.
    m_cmdSedeLeg->setEnabled(bool(m_finestre.Componen));
}

void Operator::aggiornaPulsanteATS() {
    const bool finestre = m_finestre.SelComp && m_finestre.frmComposizioneATS;
    m_CmdATS->setEnabled(m_chkATS->isChecked() && !m_state.DomandaBloccata && !ChiudiAllAttivazione &&
                         finestre);
}

void Operator::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (ChiudiAllAttivazione)
        QTimer::singleShot(0, this, [this] { chiudi(); });
}

void Operator::chiudi() {
    done(QDialog::Accepted);
}

void Operator::done(int result) {
    if (!m_chiuso) {
        m_chiuso = true;
        db::Recordset& rs = m_services.de->rs(u"QryDomande");
        rs.closeUnfiltered();
    }
    QDialog::done(result);
}

void Operator::reject() {
    if (ChiudiAllAttivazione)
        chiudi();
    else
        cmdEsci_Click();
}

bool Operator::eventFilter(QObject* watched, QEvent* event) {
    const auto tipo = event->type();
    if (tipo != QEvent::FocusIn && tipo != QEvent::FocusOut)
        return QDialog::eventFilter(watched, event);
    // A message box or another window taking over is no leaving of the field.
    const Qt::FocusReason motivo = static_cast<QFocusEvent*>(event)->reason();
    if (motivo == Qt::ActiveWindowFocusReason || motivo == Qt::PopupFocusReason || m_inVerificaLuogo)
        return QDialog::eventFilter(watched, event);
    if (tipo == QEvent::FocusIn && watched == m_txtcomleg) {
        txtcomleg_GotFocus();
    } else if (tipo == QEvent::FocusOut) {
        if (watched == m_txtcomleg) {
            txtcomleg_LostFocus();
        } else if (watched == m_txtGGLeg || watched == m_txtMMLeg) {
            auto* t = static_cast<QLineEdit*>(watched);
            t->setText(AggiungiZero(t->text()));
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString Operator::AggiungiZero(const QString& testo) {
    return testo.size() == 1 ? u"0"_s + testo : testo;
}

void Operator::txtcomleg_GotFocus() {
    TestoLuogoNascita = m_txtcomleg->text();
}

void Operator::txtcomleg_LostFocus() {
    const QString testo = m_txtcomleg->text();
    const QString nome = testo.trimmed();
    if ((testo == TestoLuogoNascita && !RicontrollaLuogoNascita) || nome.isEmpty())
        return;
    TestoLuogoNascita = testo;
    const QScopedValueRollback<bool> guardia(m_inVerificaLuogo, true);
    db::Connection& conn = m_services.de->CorsiDB();

    // The typed name is bound as a value, so apostrophes need no care.
    const db::Value prov = conn.scalar(
        u"SELECT IFNULL(Prov, '') FROM Comuni WHERE Denominazione = ? COLLATE NOCASE ORDER BY rowid"_s,
        {nome});
    if (!prov.isNull()) {
        RicontrollaLuogoNascita = false;
        m_txtProvLeg->setText(data::RecuperaSigProv(*m_services.ui, conn, prov.toString()));
        if (!m_state.DomandaBloccata)
            m_txtProvLeg->setEnabled(true);
        return;
    }
    if (conn.scalar(u"SELECT COUNT(*) FROM StatiEsteri WHERE DenomStato = ? COLLATE NOCASE"_s, {nome})
            .toInt() > 0) {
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

void Operator::cmdComuNasc_Click() {
    m_services.ui->setWaitCursor(true);
    m_state.ComuneScelto.clear();
    m_state.DatiComuneScelto = QStringList{QString(), QString(), QString()};
    {
        TabComu picker(m_state, m_services, this);
        m_services.ui->showModal(&picker);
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

void Operator::cmdStatoEstero_Click() {
    m_state.CodStatoScelto.clear();
    m_state.DesStatoScelto.clear();
    {
        TabNaz picker(m_state, m_services, this);
        m_services.ui->showModal(&picker);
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

int Operator::ContaCapofila() const {
    return int(m_services.de->CorsiDB()
                   .scalar(u"SELECT COUNT(*) FROM CorsiOperAtt WHERE NumDoma=? AND Capofila<>0"_s,
                           {m_state.NumDomaCorrente})
                   .toInt());
}

void Operator::CancellaComponentiRT() {
    const db::Status st = m_services.de->CorsiDB().execute(u"DELETE FROM CorsiOperAtt WHERE NumDoma=?"_s,
                                                           {m_state.NumDomaCorrente});
    if (!st.ok())
        m_services.ui->msgBox(testoErrore(st), ui::Buttons::Ok, ui::Icon::Critical);
    db::Recordset& ats = m_services.de->rs(u"QryATSAtt");
    if (ats.isOpen()) {
        if (const db::Status rq = ats.requery(); !rq.ok())
            m_services.ui->msgBox(testoErrore(rq), ui::Buttons::Ok, ui::Icon::Critical);
    }
}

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
    db::Connection& conn = m_services.de->CorsiDB();
    const QList<db::Value> chiave{m_state.GrupOpeCorrente, m_state.OperatoreCorrente};
    db::Status st;
    const db::Value n = conn.scalar(
        u"SELECT COUNT(*) AS NumRec FROM Operatori WHERE GrupOpe=? AND Operatore=?"_s, chiave, &st);
    if (!st.ok() || n.toInt() > 0)
        return st;
    db::Transaction t(conn);
    st = t.status();
    if (st.ok())
        st = conn.execute(u"INSERT INTO Operatori (GrupOpe, Operatore, Denominazione, TipoOper, CodFisc) "
                          u"SELECT GrupOpe, Operatore, Denominazione, TipoOper, CodFisc FROM CorsiOper "
                          u"WHERE GrupOpe=? AND Operatore=?"_s,
                          chiave);
    if (st.ok())
        st = conn.execute(
            u"INSERT INTO Componenti (GrupOpe, Operatore, Componente, Denominazione, CodComune, "
            u"Indirizzo) SELECT GrupOpe, Operatore, Componente, Denominazione, CodComune, Indirizzo "
            u"FROM CorsiCompo WHERE GrupOpe=? AND Operatore=?"_s,
            chiave);
    if (st.ok())
        st = t.commit();
    return st;
}

bool Operator::InserisciCapofila() {
    db::Recordset& att = m_services.de->rs(u"CorsiOperAtt");
    att.close();
    db::Status aperto = att.open();
    if (aperto.ok())
        aperto = att.setFilter(u"NumDoma="_s + QString::number(m_state.NumDomaCorrente));
    if (!aperto.ok()) {
        m_services.ui->msgBox(testoErrore(aperto), ui::Buttons::Ok, ui::Icon::Critical);
        return false;
    }

    m_state.GrupOpeSelezione = m_state.GrupOpeCorrente;
    m_state.OperatoreSelezione = m_state.OperatoreCorrente;
    m_state.ChiamanteSelezione = u"frmComposizioneATS"_s;
    m_state.ComponenteSelezione.clear();
    if (m_finestre.SelComp)
        m_finestre.SelComp(this);

    bool aggiunta = false;
    if (!m_state.ComponenteSelezione.isEmpty()) {
        db::Status st = att.addNew();
        if (st.ok())
            st = att.setValue(u"NumDoma", m_state.NumDomaCorrente);
        if (st.ok())
            st = att.setValue(u"GrupOpe", m_state.GrupOpeCorrente);
        if (st.ok())
            st = att.setValue(u"Operatore", m_state.OperatoreCorrente);
        if (st.ok())
            st = att.setValue(u"Capofila", true);
        if (st.ok())
            st = att.setValue(u"Componente", m_state.ComponenteSelezione);
        if (st.ok())
            st = att.update();
        if (!st.ok()) {
            att.cancelUpdate();
            m_services.ui->msgBox(testoErrore(st), ui::Buttons::Ok, ui::Icon::Critical);
        }
        att.close();
        aggiunta = st.ok();
    } else {
        m_services.ui->msgBox(u"E' necessario indicare la sede accreditata.\r\n\r\nInserimento annullato."_s,
                              ui::Buttons::Ok, ui::Icon::Critical);
    }
    db::Recordset& ats = m_services.de->rs(u"QryATSAtt");
    const db::Status letto = ats.isOpen() ? ats.requery() : ats.open();
    ats.close();
    if (!letto.ok())
        m_services.ui->msgBox(testoErrore(letto), ui::Buttons::Ok, ui::Icon::Critical);
    return aggiunta;
}

void Operator::CmdATS_Click() {
    if (!m_finestre.SelComp || !m_finestre.frmComposizioneATS)
        return;
    const db::Status st = CopiaOperatoreInAnagrafe();
    if (!st.ok()) {
        m_services.ui->msgBox(testoErrore(st), ui::Buttons::Ok, ui::Icon::Critical);
        return;
    }
    if (ContaCapofila() == 0 && !InserisciCapofila())
        return;
    for (QStringView nome : {u"CorsiOperAtt", u"QryATSAtt"}) {
        db::Recordset& r = m_services.de->rs(nome);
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
    db::Recordset& rs = m_services.de->rs(u"QryDomande");
    const bool aperto = rs.isOpen();
    const QString filtro = rs.filter();
    const db::Recordset::Bookmark segno = rs.bookmark();
    m_finestre.Componen(this);
    if (!aperto)
        return;
    // Back to the application's row, so that the save finds it.
    rs.close();
    // Closed: this only sets the text, which open() compiles and reports.
    (void)rs.setFilter(filtro);
    rs.setUpdateCriteria(db::Recordset::UpdateCriteria::KeyOnly);
    db::Status st = rs.open();
    if (st.ok() && segno != 0)
        st = rs.setBookmark(segno);
    if (!st.ok())
        m_services.ui->msgBox(testoErrore(st), ui::Buttons::Ok, ui::Icon::Critical);
}

void Operator::cmdAiuto_Click() {
    core::MostraAiuto(*m_services.ui, m_state, IdAiuto);
}

CampiOperatore Operator::campi() const {
    CampiOperatore c;
    c.txtDenomi = m_txtDenomi->text();
    c.txtIBAN = m_txtIBAN->text();
    c.cmbCorrispondenza = testoCombo(m_cmbCorrispondenza);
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
    c.cmbAEco = testoCombo(m_cmbAEco);
    return c;
}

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

bool Operator::VerificaESalva() {
    if (!VerificaDatiOperatore())
        return false;
    return SalvaOperatore() == EsitoSalvataggio::Salvato;
}

void Operator::cmdSalva_Click() {
    VerificaESalva();
}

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
        // Cancel in the save's error box keeps the sheet open with what was typed.
        if (SalvaOperatore() != EsitoSalvataggio::Annullato)
            chiudi();
    }
}

db::Status Operator::scriviRighe(bool reinserisci, bool* latoDomande) {
    db::Connection& conn = m_services.de->CorsiDB();
    db::Recordset& rs = m_services.de->rs(u"QryDomande");
    *latoDomande = true;

    const bool piva = m_lblCodFiscPIva->text() == u"Partita IVA"_s;
    const QString aEco = testoCombo(m_cmbAEco);
    // Steps 1..22 go to both rows; the name's column differs, ATIATS only to the application.
    // An empty box is written as an empty text, never as Null.
    const auto testo = [](const QString& t) { return t.isNull() ? u""_s : t; };
    QList<std::pair<QString, db::Value>> valori = {
        {u"GrupOpe"_s, testo(m_lblGrOpe->text())},
        {u"Operatore"_s, db::Value(qint64(core::CLng(core::Val(m_lblOpe->text()))))},
        {u"DenominazioneOp"_s, testo(m_txtDenomi->text())},
        {u"TipoOper"_s, testo(codiceVoce(testoCombo(m_cmbTOper)))},
        {piva ? u"PIVA"_s : u"CodFisc"_s, testo(m_lblCodFisc->text())},
        {u"Corrispondenza"_s,
         db::Value(qint64(core::CInt(core::Val(codiceVoce(testoCombo(m_cmbCorrispondenza))))))},
        {u"LegNome"_s, testo(m_txtLegNome->text())},
        {u"LegComNasc"_s, testo(m_txtcomleg->text())},
        {u"LegProvNasc"_s, testo(m_txtProvLeg->text())},
        {u"LegGGNasc"_s, testo(m_txtGGLeg->text())},
        {u"LegMMNasc"_s, testo(m_txtMMLeg->text())},
        {u"LegAAAANasc"_s, testo(m_txtAAAALeg->text())},
        {u"ContIBAN"_s, testo(m_txtIBAN->text())},
        {u"ContDesBanca"_s, testo(m_txtDesBanca->text())},
        {u"ContAge"_s, testo(m_txtContAge->text())},
        {u"ContIndirAge"_s, testo(m_txtIndirAge->text())},
        {u"ContNumCC"_s, testo(m_txtNumCC->text())},
        {u"ContIntCC"_s, testo(m_txtIntCC->text())},
        {u"ProvCCIAA"_s, testo(m_txtProvCC->text())},
        {u"CodCCIAA"_s, testo(m_txtCodCC->text())},
        {u"AnnoCCIAA"_s, testo(m_txtAnnCC->text())},
        {u"AttEcono"_s, db::Value(qint64(aEco.isEmpty() ? 0 : core::CInt(core::Val(codiceVoce(aEco)))))},
    };

    db::Transaction t(conn);
    db::Status st = t.status();
    if (!st.ok())
        return st;

    if (reinserisci) {
        st = rs.addNew();
        // The whole row as it was read, key included; the sheet's fields follow.
        if (const data::schema::Table* tab = data::schema::findTable(u"Domande"))
            for (const QString& c : tab->columnNames())
                if (st.ok() && !m_rigaLetta.value(c).isNull())
                    st = rs.setValue(c, m_rigaLetta.value(c));
    }
    for (const auto& [colonna, valore] : valori)
        if (st.ok())
            st = rs.setValue(colonna, valore);
    if (st.ok())
        st = rs.setValue(u"ATIATS", m_chkATS->checkState() == Qt::Checked ? u"S"_s : u"N"_s);
    if (st.ok())
        st = rs.update();
    if (!st.ok()) {
        rs.cancelUpdate();
        return st;
    }

    *latoDomande = false;
    db::Recordset oper(&conn);
    st = oper.open(u"SELECT * FROM CorsiOper WHERE GrupOpe=? AND Operatore=?"_s,
                   {m_state.GrupOpeCorrente, m_state.OperatoreCorrente});
    for (const auto& [colonna, valore] : valori)
        if (st.ok())
            st = oper.setValue(colonna == u"DenominazioneOp"_s ? u"Denominazione"_s : colonna, valore);
    if (st.ok())
        st = oper.update();
    if (st.ok())
        st = t.commit();
    if (!st.ok()) {
        oper.cancelUpdate();
        t.rollback();
        // The application row went back with the transaction: read it again as stored. The save's
        // own failure is what the caller shows.
        (void)rs.requery();
    }
    return st;
}

Operator::EsitoSalvataggio Operator::SalvaOperatore() {
    db::Recordset& rs = m_services.de->rs(u"QryDomande");
    bool reinserisci = false;
    int tentativiDebug = 0;
    for (;;) {
        bool latoDomande = true;
        const db::Status st = scriviRighe(reinserisci, &latoDomande);
        if (st.ok()) {
            if (reinserisci)
                m_services.ui->msgBox(u"Operatore reinserito."_s, ui::Buttons::Ok, ui::Icon::Information,
                                      TitoloConcorrente);
            return EsitoSalvataggio::Salvato;
        }
        if (m_state.Debug && tentativiDebug < TentativiDebug) {
            ++tentativiDebug;
            m_services.ui->msgBox(u"RESUME"_s);
            continue;
        }
        if (st.code == db::ErrorCode::RowDeletedElsewhere && latoDomande && !reinserisci) {
            const ui::Answer a = m_services.ui->msgBox(
                u"Il record che si sta cercando di aggiornare è stato cancellato da un altro operatore.\r\n"
                u"Reinserire il record?"_s,
                ui::Buttons::YesNo, ui::Icon::Exclamation, TitoloConcorrente);
            if (a == ui::Answer::Yes) {
                reinserisci = true;
                continue;
            }
            if (const db::Status rq = rs.requery(); !rq.ok())
                m_services.ui->msgBox(testoErrore(rq), ui::Buttons::Ok, ui::Icon::Critical);
            CaricaDatiOperatore();
            return EsitoSalvataggio::NonSalvato;
        }
        const ui::Answer a = m_services.ui->msgBox(
            testoErrore(st) +
                u"\r\n\r\nSi è verificato un errore inaspettato durante l'aggiornamento del record.\r\n"
                u"Scegliere riprova per cercare di ripetere l'operazione, altrimenti annullare."_s,
            ui::Buttons::RetryCancel, ui::Icon::Exclamation, TitoloConcorrente);
        if (a != ui::Answer::Retry)
            return EsitoSalvataggio::Annullato;
    }
}

} // namespace applicant
