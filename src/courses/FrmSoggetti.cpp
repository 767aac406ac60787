#include "courses/FrmSoggetti.h"

#include "courses/CampiDialogo.h"

#include "core/AppState.h"
#include "core/Controlli.h"
#include "core/General.h"
#include "core/Services.h"
#include "data/DE.h"
#include "platform/ui/ErroreComune.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/Immagini.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/Ui.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace courses {

namespace {

const QString TitoloConcorrente = u"Accesso concorrente"_s;

QString conSharp(const QString& t) {
    return core::SostituisciTesto(t, u"#"_s, u"SHARP"_s);
}

} // namespace

ui::Record recordSoggetto(const SoggettoInteressato& s) {
    return recordDa({{u"Denominazione"_s, s.denominazione},
                     {u"Cod_Stato"_s, s.codStato},
                     {u"Citta"_s, s.citta},
                     {u"Indirizzo"_s, s.indirizzo},
                     {u"EMail"_s, s.email},
                     {u"AttivitaSvolta"_s, s.attivitaSvolta}});
}

FrmSoggetti::FrmSoggetti(core::AppState& state, core::Services& services, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , m_services(services) {
    setObjectName(u"FrmSoggetti"_s);
    setWindowTitle(u"Dati Anagrafici Soggetti Interessati"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    costruisci();
    costruisciLegami();
    ui::Immagini::applyBackground(this);

    m_chiave = chiaveCorrente(m_state);
    m_nomeLetto = m_state.DenominazioneSoggetto;
    m_modo = m_nomeLetto.isEmpty() ? ModoSalva::Nuovo : ModoSalva::Aggiorna;
    AbilitaModifica(true);
    IniCert();
    if (m_modo == ModoSalva::Aggiorna)
        AggControl();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

FrmSoggetti::~FrmSoggetti() = default;

void FrmSoggetti::costruisci() {
    const ui::FormBuilder f(*m_services.ui);
    using Box = ui::FormBuilder::Box;
    auto* layout = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    layout->addLayout(g);
    int r = 0;
    const auto riga = [&](const QString& didascalia, QWidget* w) {
        g->addWidget(f.label(this, didascalia), r, 0, Qt::AlignTop);
        g->addWidget(w, r++, 1);
    };
    m_txtDenominazione = f.box(this, u"txtDenominazione"_s, Box{.filter = ui::FiltroTasti::Maiuscolo});
    m_txtDenominazione->setMinimumWidth(420);
    riga(u" Denominazione"_s, m_txtDenominazione);
    m_cmbSpeseViaggi = f.list(this, u"cmbSpeseViaggi"_s);
    riga(u"Stato"_s, m_cmbSpeseViaggi);
    m_txtCitta = f.box(this, u"txtCitta"_s);
    riga(u"Città"_s, m_txtCitta);
    m_txtIndirizzo = f.box(this, u"txtIndirizzo"_s);
    riga(u"Indirizzo"_s, m_txtIndirizzo);
    m_txtMail = f.box(this, u"txtMail"_s);
    riga(u" e-mail"_s, m_txtMail);
    m_txtAttivitaSvolta = new QPlainTextEdit(this);
    m_txtAttivitaSvolta->setObjectName(u"txtAttivitaSvolta"_s);
    m_txtAttivitaSvolta->setTabChangesFocus(true);
    m_txtAttivitaSvolta->setFixedHeight(110);
    m_txtAttivitaSvolta->installEventFilter(this);
    riga(u"Ruolo Svolto"_s, m_txtAttivitaSvolta);

    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    m_cmdAiuto = f.pictureButton(this, u"cmdAiuto"_s, u"Aiuto "_s, u"imgHelp"_s);
    m_cmdSalva = f.pictureButton(this, u"cmdSalva"_s, u"Salva Modifiche "_s, u"imgSalva"_s, u"imgSalvaD"_s);
    m_cmdEsci = f.pictureButton(this, u"cmdEsci"_s, u"Esci "_s, u"imgExit"_s);
    for (ui::PictureButton* b : {m_cmdAiuto, m_cmdSalva, m_cmdEsci})
        pulsanti->addWidget(b);
    layout->addLayout(pulsanti);

    // A "#" that reached the name (pasted) becomes "SHARP" when the box is left.
    connect(m_txtDenominazione, &QLineEdit::editingFinished, this, [b = m_txtDenominazione] {
        const QString t = conSharp(b->text());
        if (t != b->text())
            b->setText(t);
    });
    connect(m_cmdSalva, &QToolButton::clicked, this, [this] { cmdSalva_Click(); });
    connect(m_cmdEsci, &QToolButton::clicked, this, [this] { cmdEsci_Click(); });
}

bool FrmSoggetti::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_txtAttivitaSvolta && event->type() == QEvent::FocusOut) {
        const QString t = conSharp(m_txtAttivitaSvolta->toPlainText());
        if (t != m_txtAttivitaSvolta->toPlainText())
            mostraTesto(m_txtAttivitaSvolta, 2000, t);
    }
    return QDialog::eventFilter(watched, event);
}

void FrmSoggetti::costruisciLegami() {
    m_legami.add(testoLimitato(m_txtDenominazione, u"Denominazione"_s, 100));
    // The state is the first entry that begins with the row's code; written as the entry's first two
    // characters.
    {
        QComboBox* list = m_cmbSpeseViaggi;
        ui::Binding b;
        b.column = u"Cod_Stato"_s;
        b.control = list;
        b.load = [list](const ui::Record& r) {
            const QString c = ui::shownText(r(u"Cod_Stato"));
            int scelta = -1;
            for (int i = 0; i < list->count() && scelta < 0; ++i)
                if (list->itemText(i).left(2) == c)
                    scelta = i;
            list->setCurrentIndex(scelta);
        };
        b.save = [list](ui::ColumnValues& out) {
            out.append({u"Cod_Stato"_s, db::Value(list->currentText().left(2))});
        };
        b.changed = [list](const ui::Record& r) {
            return list->currentText().left(2) != ui::shownText(r(u"Cod_Stato"));
        };
        m_legami.add(std::move(b));
    }
    m_legami.add(testoLimitato(m_txtCitta, u"Citta"_s, 30));
    m_legami.add(testoLimitato(m_txtIndirizzo, u"Indirizzo"_s, 30));
    m_legami.add(testoLimitato(m_txtMail, u"EMail"_s, 80));
    m_legami.add(testoLimitato(m_txtAttivitaSvolta, u"AttivitaSvolta"_s, 2000));
}

void FrmSoggetti::AbilitaModifica(bool abilita) {
    m_cmdSalva->setEnabled(abilita);
    for (QLineEdit* b : {m_txtDenominazione, m_txtCitta, m_txtIndirizzo, m_txtMail})
        b->setReadOnly(!abilita);
    m_cmbSpeseViaggi->setEnabled(abilita);
    m_txtAttivitaSvolta->setEnabled(abilita);
}

void FrmSoggetti::IniCert() {
    m_cmbSpeseViaggi->clear();
    m_cmbSpeseViaggi->addItem(QString());
    std::vector<QString> voci;
    // Annulla leaves the list with its empty entry: the dialog still opens and can be left.
    const db::Status st = ui::riprovaFinche(
        *m_services.ui, u"IniCert"_s, [&] { return VociStatiSoggetti(m_services.de->CorsiDB(), voci); });
    if (st.ok())
        for (const QString& v : voci)
            m_cmbSpeseViaggi->addItem(v);
    // A new subject opens with no state chosen.
    m_cmbSpeseViaggi->setCurrentIndex(-1);
}

void FrmSoggetti::AggControl() {
    SoggettoInteressato s;
    const db::Status st = LeggiSoggetto(m_services.de->CorsiDB(), m_chiave, m_nomeLetto, s);
    if (!st.ok()) {
        m_services.ui->msgBox(u"Errore in FrmSoggetti.AggControl - "_s + QString::number(st.number) +
                                  u" - "_s + st.text,
                              ui::Buttons::Ok, ui::Icon::Critical);
        s = SoggettoInteressato{};
        s.denominazione = m_nomeLetto;
    }
    m_letto = s;
    m_legami.load(recordSoggetto(s));
}

SoggettoInteressato FrmSoggetti::soggettoScheda() const {
    const ui::ColumnValues v = m_legami.values();
    SoggettoInteressato s;
    s.denominazione = testoDi(v, u"Denominazione"_s);
    s.codStato = testoDi(v, u"Cod_Stato"_s);
    s.citta = testoDi(v, u"Citta"_s);
    s.indirizzo = testoDi(v, u"Indirizzo"_s);
    s.email = testoDi(v, u"EMail"_s);
    s.attivitaSvolta = testoDi(v, u"AttivitaSvolta"_s);
    return s;
}

bool FrmSoggetti::SaveModif() const {
    if (m_modo == ModoSalva::Nuovo)
        return false;
    return !m_legami.changed(recordSoggetto(m_letto));
}

bool FrmSoggetti::VerificaDatiSoggetto() {
    const SoggettoInteressato s = soggettoScheda();
    const EsitoVerifica e = courses::VerificaDatiSoggetto(s);
    if (!e.ok()) {
        if (e.campo == u"cmbSpeseViaggi") {
            // The focus stays where it is.
            m_services.ui->msgBox(e.messaggio, ui::Buttons::Ok, ui::Icon::None);
        } else {
            m_services.ui->msgBox(e.messaggio, ui::Buttons::Ok, ui::Icon::Critical, u"Verifica dati"_s);
            if (auto* w = findChild<QWidget*>(e.campo); w && w->isEnabled())
                w->setFocus();
        }
        return false;
    }
    QString titolo;
    return core::ControllaEmail(*m_services.ui, s.email, titolo);
}

bool FrmSoggetti::ControllaESalva() {
    for (;;) {
        if (!VerificaDatiSoggetto())
            return false;
        const SoggettoInteressato nuovo = soggettoScheda();
        db::Connection& db = m_services.de->CorsiDB();
        db::Status st = SalvaSoggetto(db, m_chiave, m_letto, m_nomeLetto, nuovo, m_modo);
        if (st.ok()) {
            m_letto = nuovo;
            m_nomeLetto = nuovo.denominazione;
            m_state.DenominazioneSoggetto = nuovo.denominazione;
            m_salvato = true;
            return true;
        }
        if (st.code == db::ErrorCode::DuplicateKey) {
            // A new subject stays new: the next save inserts it.
            m_services.ui->msgBox(messaggioSoggettoDuplicato(nuovo.denominazione), ui::Buttons::Ok,
                                  ui::Icon::Critical);
            return false;
        }
        const bool concorrente =
            st.code == db::ErrorCode::RowDeletedElsewhere || st.code == db::ErrorCode::RowChangedElsewhere;
        if (concorrente && m_modo == ModoSalva::Aggiorna) {
            if (!ui::chiediReinserimento(*m_services.ui, TitoloConcorrente)) {
                chiudi();
                return false;
            }
            // Written over the row of the name read, or added again: one row either way.
            st = SalvaSoggetto(db, m_chiave, m_letto, m_nomeLetto, nuovo, ModoSalva::Sovrascrivi);
            if (st.ok()) {
                m_modo = ModoSalva::Sovrascrivi;
                m_salvato = true;
                m_letto = nuovo;
                m_nomeLetto = nuovo.denominazione;
                m_state.DenominazioneSoggetto = nuovo.denominazione;
                m_services.ui->msgBox(u"Partner reinserito."_s, ui::Buttons::Ok, ui::Icon::Information,
                                      TitoloConcorrente);
                return false;
            }
            if (st.code == db::ErrorCode::DuplicateKey) {
                m_services.ui->msgBox(messaggioSoggettoDuplicato(nuovo.denominazione), ui::Buttons::Ok,
                                      ui::Icon::Critical);
                return false;
            }
        }
        const ui::Answer a = m_services.ui->msgBox(
            ui::testoErrore(st) +
                u"\r\n\r\nSi è verificato un errore inaspettato durante l'aggiornamento del record.\r\n"
                u"Scegliere riprova per cercare di ripetere l'operazione, altrimenti annullare."_s,
            ui::Buttons::RetryCancel, ui::Icon::Exclamation, u"cmdModIter_Click - Accesso concorrente"_s);
        if (a != ui::Answer::Retry) {
            chiudi();
            return false;
        }
    }
}

void FrmSoggetti::chiudi() {
    if (m_chiuso)
        return;
    m_chiuso = true;
    done(QDialog::Accepted);
}

void FrmSoggetti::cmdSalva_Click() {
    if (m_chiuso)
        return;
    if (ControllaESalva())
        chiudi();
}

void FrmSoggetti::cmdEsci_Click() {
    if (m_chiuso)
        return;
    if (SaveModif()) {
        chiudi();
        return;
    }
    const ui::Answer a =
        m_services.ui->msgBox(u"Sono stati modificati uno o più dati del PARTNER\r\nSalvare le modifiche ?"_s,
                              ui::Buttons::YesNoCancel, ui::Icon::Information, u"Sezione 1 - Operatore"_s);
    if (a == ui::Answer::Yes) {
        if (ControllaESalva())
            chiudi();
    } else if (a == ui::Answer::No) {
        chiudi();
    }
}

void FrmSoggetti::reject() {
    // Esc and the window's close do nothing: the buttons decide.
}

} // namespace courses
