#include "courses/FrmPartnerEstero.h"

#include "courses/CampiDialogo.h"

#include "core/AppState.h"
#include "core/General.h"
#include "core/Services.h"
#include "data/DE.h"
#include "platform/ui/ErroreComune.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/Immagini.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/Ui.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace courses {

namespace {

const QString TitoloConcorrente = u"Accesso concorrente"_s;

} // namespace

ui::Record recordPartner(const PartnerEstero& p) {
    return recordDa({{u"Denominazione"_s, p.denominazione},
                     {u"CodStato"_s, p.codStato},
                     {u"DenomStato"_s, p.denomStato},
                     {u"Citta"_s, p.citta},
                     {u"Indirizzo"_s, p.indirizzo},
                     {u"prefTel"_s, p.prefTel},
                     {u"Telefono"_s, p.telefono},
                     {u"prefFax"_s, p.prefFax},
                     {u"Fax"_s, p.fax},
                     {u"Email"_s, p.email},
                     {u"PersonaRif"_s, p.personaRif}});
}

FrmPartnerEstero::FrmPartnerEstero(core::AppState& state, core::Services& services, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , m_services(services) {
    setObjectName(u"FrmPartnerEstero"_s);
    setWindowTitle(u"Partners Intermediari all'estero"_s);
    // Left only through its buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    costruisci();
    costruisciLegami();
    ui::Immagini::applyBackground(this);

    m_chiave = chiaveCorrente(m_state);
    m_nomeLetto = m_state.DenominazionePartnerEstero;
    m_modo = m_nomeLetto.isEmpty() ? ModoSalva::Nuovo : ModoSalva::Aggiorna;
    IniPaesi();
    AbilitaCampiPartner(true);
    if (m_modo == ModoSalva::Aggiorna)
        AggControl();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

FrmPartnerEstero::~FrmPartnerEstero() = default;

void FrmPartnerEstero::costruisci() {
    const ui::FormBuilder f(*m_services.ui);
    using Box = ui::FormBuilder::Box;
    using F = ui::FiltroTasti;
    auto* layout = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    layout->addLayout(g);
    int r = 0;
    const auto riga = [&](const QString& didascalia, QWidget* a, QWidget* b = nullptr) {
        g->addWidget(f.label(this, didascalia), r, 0);
        if (b) {
            auto* h = new QHBoxLayout;
            h->addWidget(a);
            h->addWidget(b, 1);
            g->addLayout(h, r++, 1);
        } else {
            g->addWidget(a, r++, 1);
        }
    };
    m_txtDenominazione = f.box(this, u"txtDenominazione"_s, Box{.filter = F::Maiuscolo});
    m_txtDenominazione->setMinimumWidth(420);
    riga(u" Denominazione"_s, m_txtDenominazione);
    m_cmbSpeseViaggi = f.list(this, u"cmbSpeseViaggi"_s);
    riga(u" Stato"_s, m_cmbSpeseViaggi);
    m_txtCitta = f.box(this, u"txtCitta"_s);
    riga(u" Città"_s, m_txtCitta);
    m_txtIndirizzo = f.box(this, u"txtIndirizzo"_s);
    riga(u" Indirizzo"_s, m_txtIndirizzo);
    m_txtPrefTel = f.box(this, u"txtPrefTel"_s, Box{.width = 70, .filter = F::Numerico});
    m_txtNumTel = f.box(this, u"txtNumTel"_s, Box{.filter = F::Numerico});
    riga(u" pref./Telefono"_s, m_txtPrefTel, m_txtNumTel);
    m_txtPrefFax = f.box(this, u"txtPrefFax"_s, Box{.width = 70, .filter = F::Numerico});
    m_txtNumFax = f.box(this, u"txtNumFax"_s, Box{.filter = F::Numerico});
    riga(u" pref./Fax"_s, m_txtPrefFax, m_txtNumFax);
    m_txtEmail = f.box(this, u"txtEmail"_s);
    riga(u" e-mail"_s, m_txtEmail);
    m_txtPersRif = f.box(this, u"txtPersRif"_s);
    riga(u" Persona di riferimento"_s, m_txtPersRif);

    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    m_cmdAiuto = f.pictureButton(this, u"cmdAiuto"_s, u"Aiuto "_s, u"imgHelp"_s);
    m_cmdSalva = f.pictureButton(this, u"cmdSalva"_s, u"Salva Modifiche "_s, u"imgSalva"_s, u"imgSalvaD"_s);
    m_cmdEsci = f.pictureButton(this, u"cmdEsci"_s, u"Esci "_s, u"imgExit"_s);
    for (ui::PictureButton* b : {m_cmdAiuto, m_cmdSalva, m_cmdEsci})
        pulsanti->addWidget(b);
    layout->addLayout(pulsanti);

    QWidget* ordine[] = {m_cmdAiuto,  m_txtDenominazione, m_txtCitta,      m_txtIndirizzo, m_txtPrefTel,
                         m_txtNumTel, m_txtPrefFax,       m_txtNumFax,     m_txtEmail,     m_txtPersRif,
                         m_cmdSalva,  m_cmdEsci,          m_cmbSpeseViaggi};
    for (size_t i = 1; i < std::size(ordine); ++i)
        setTabOrder(ordine[i - 1], ordine[i]);

    // A "#" that reached the name (pasted) becomes "SHARP" when the box is left.
    connect(m_txtDenominazione, &QLineEdit::editingFinished, this, [b = m_txtDenominazione] {
        const QString t = core::SostituisciTesto(b->text(), u"#"_s, u"SHARP"_s);
        if (t != b->text())
            b->setText(t);
    });
    connect(m_cmdSalva, &QToolButton::clicked, this, [this] { cmdSalva_Click(); });
    connect(m_cmdEsci, &QToolButton::clicked, this, [this] { cmdEsci_Click(); });
}

void FrmPartnerEstero::costruisciLegami() {
    m_legami.add(testoLimitato(m_txtDenominazione, u"Denominazione"_s, 100));
    // The country is found by its code; written as the code and the name of the entry.
    {
        QComboBox* list = m_cmbSpeseViaggi;
        ui::Binding b;
        b.column = u"CodStato"_s;
        b.control = list;
        b.load = [list](const ui::Record& r) {
            const QString c = ui::shownText(r(u"CodStato"));
            // A template partner's country that the list lacks is shown as stored, so that it is kept.
            if (!c.isEmpty() && list->findData(c) < 0)
                list->addItem(c + u"  "_s + ui::shownText(r(u"DenomStato")), c);
            list->setCurrentIndex(c.isEmpty() ? 0 : list->findData(c));
        };
        b.save = [list](ui::ColumnValues& out) {
            const QString voce = list->currentText();
            out.append({u"CodStato"_s, db::Value(codiceVocePaese(voce))});
            out.append({u"DenomStato"_s, db::Value(nomeVocePaese(voce))});
        };
        b.changed = [list](const ui::Record& r) {
            return codiceVocePaese(list->currentText()) != ui::shownText(r(u"CodStato"));
        };
        m_legami.add(std::move(b));
    }
    m_legami.add(testoLimitato(m_txtCitta, u"Citta"_s, 30));
    m_legami.add(testoLimitato(m_txtIndirizzo, u"Indirizzo"_s, 50));
    m_legami.add(testoLimitato(m_txtPrefTel, u"prefTel"_s, 7));
    m_legami.add(testoLimitato(m_txtNumTel, u"Telefono"_s, 13));
    m_legami.add(testoLimitato(m_txtPrefFax, u"prefFax"_s, 7));
    m_legami.add(testoLimitato(m_txtNumFax, u"Fax"_s, 13));
    m_legami.add(testoLimitato(m_txtEmail, u"Email"_s, 80));
    m_legami.add(testoLimitato(m_txtPersRif, u"PersonaRif"_s, 30));
}

void FrmPartnerEstero::IniPaesi() {
    m_cmbSpeseViaggi->clear();
    m_cmbSpeseViaggi->addItem(QString(), QString());
    std::vector<QString> voci;
    // Annulla leaves the list with its empty entry: the dialog still opens and can be left.
    const db::Status st = ui::riprovaFinche(*m_services.ui, u"IniCert"_s,
                                            [&] { return VociPaesi(m_services.de->CorsiDB(), voci); });
    if (!st.ok())
        return;
    for (const QString& v : voci)
        m_cmbSpeseViaggi->addItem(v, codiceVocePaese(v));
}

void FrmPartnerEstero::AbilitaCampiPartner(bool abilita) {
    m_cmdSalva->setEnabled(abilita);
    m_txtDenominazione->setEnabled(abilita && m_modo == ModoSalva::Nuovo);
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_cmbSpeseViaggi, m_txtCitta, m_txtIndirizzo, m_txtPrefTel,
                                         m_txtNumTel, m_txtPrefFax, m_txtNumFax, m_txtEmail, m_txtPersRif})
        w->setEnabled(abilita);
}

void FrmPartnerEstero::AggControl() {
    PartnerEstero p;
    const db::Status st = LeggiPartner(m_services.de->CorsiDB(), m_chiave, m_nomeLetto, p);
    if (!st.ok()) {
        m_services.ui->msgBox(u"Errore in FrmPartner.AggControl - "_s + QString::number(st.number) +
                                  u" - "_s + st.text,
                              ui::Buttons::Ok, ui::Icon::Critical);
        // The name is known: a save then meets the row as it now stands.
        p = PartnerEstero{};
        p.denominazione = m_nomeLetto;
    }
    m_letto = p;
    m_legami.load(recordPartner(p));
}

PartnerEstero FrmPartnerEstero::partnerScheda() const {
    const ui::ColumnValues v = m_legami.values();
    PartnerEstero p;
    p.denominazione = testoDi(v, u"Denominazione"_s);
    p.codStato = testoDi(v, u"CodStato"_s);
    p.denomStato = testoDi(v, u"DenomStato"_s);
    p.citta = testoDi(v, u"Citta"_s);
    p.indirizzo = testoDi(v, u"Indirizzo"_s);
    p.prefTel = testoDi(v, u"prefTel"_s);
    p.telefono = testoDi(v, u"Telefono"_s);
    p.prefFax = testoDi(v, u"prefFax"_s);
    p.fax = testoDi(v, u"Fax"_s);
    p.email = testoDi(v, u"Email"_s);
    p.personaRif = testoDi(v, u"PersonaRif"_s);
    return p;
}

bool FrmPartnerEstero::SaveModif() const {
    // A new partner is compared with the empty row: untouched, it has nothing to save.
    return !m_legami.changed(recordPartner(m_letto));
}

bool FrmPartnerEstero::verifica() {
    const EsitoVerifica e = VerificaDatiPartner(partnerScheda());
    if (e.ok())
        return true;
    m_services.ui->msgBox(e.messaggio, ui::Buttons::Ok, ui::Icon::Critical, u"Verifica dati"_s);
    if (auto* w = findChild<QWidget*>(e.campo); w && w->isEnabled())
        w->setFocus();
    return false;
}

bool FrmPartnerEstero::ControllaESalva() {
    for (;;) {
        if (!verifica())
            return false;
        const PartnerEstero nuovo = PartnerDaScrivere(partnerScheda());
        db::Connection& db = m_services.de->CorsiDB();
        db::Status st = SalvaPartner(db, m_chiave, m_letto, m_nomeLetto, nuovo, m_modo);
        if (st.ok()) {
            m_letto = nuovo;
            m_nomeLetto = nuovo.denominazione;
            m_salvato = true;
            return true;
        }
        if (st.code == db::ErrorCode::DuplicateKey) {
            m_services.ui->msgBox(messaggioPartnerDuplicato(nuovo.denominazione), ui::Buttons::Ok,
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
            // Written over by key, or added again: one row for the partner either way.
            st = SalvaPartner(db, m_chiave, m_letto, m_nomeLetto, nuovo, ModoSalva::Sovrascrivi);
            if (st.ok()) {
                m_modo = ModoSalva::Sovrascrivi;
                m_salvato = true;
                m_letto = nuovo;
                m_legami.load(recordPartner(nuovo));
                m_services.ui->msgBox(u"Partner reinserito."_s, ui::Buttons::Ok, ui::Icon::Information,
                                      TitoloConcorrente);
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

void FrmPartnerEstero::chiudi() {
    if (m_chiuso)
        return;
    m_chiuso = true;
    done(QDialog::Accepted);
}

void FrmPartnerEstero::cmdSalva_Click() {
    if (m_chiuso)
        return;
    if (ControllaESalva())
        chiudi();
}

void FrmPartnerEstero::cmdEsci_Click() {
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

void FrmPartnerEstero::reject() {
    // Esc and the window's close do nothing: the buttons decide.
}

} // namespace courses
