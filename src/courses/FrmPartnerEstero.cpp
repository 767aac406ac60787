/*
 * Edits one foreign partner of the current edition on top of SchedaParteEdizione, which receives
 * the partner reader, writer, record builder and duplicate message. The constructor builds the
 * widgets, then the bindings that tie each widget to a column, then opens the partner named in the
 * shared context. After that it fills the country list, enables the fields and, in update mode,
 * calls AggControl. The bindings load a record into the fields and gather the field values back;
 * partnerScheda turns those values into a PartnerEstero for checking and writing.
 */
#include "courses/FrmPartnerEstero.h"

#include "courses/CampiDialogo.h"

#include "core/AppState.h"
#include "core/Services.h"
#include "data/DE.h"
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

// The column names here must match those used in costruisciLegami and partnerScheda ("CodStato",
// "prefTel"…), since the bindings look values up by these names.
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
    : SchedaParteEdizione(
          state, services,
          {u"FrmPartner"_s, &LeggiPartner, &SalvaPartner, &recordPartner, &messaggioPartnerDuplicato},
          parent) {
    setObjectName(u"FrmPartnerEstero"_s);
    setWindowTitle(u"Partners Intermediari all'estero"_s);
    costruisci();
    costruisciLegami();
    ui::Immagini::applyBackground(this);

    // m_modo is tested only after apri, so AbilitaCampiPartner and the AggControl check below see
    // the mode apri leaves.
    apri(m_state.DenominazionePartnerEstero);
    IniPaesi();
    // Depends on m_modo, which is why it runs after apri: Denominazione is editable only for a new
    // partner.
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
    // Puts the caption in column 0 and the widget in column 1. With a second widget, both share
    // one horizontal layout in which b takes the stretch, so a 70-pixel prefix sits beside a
    // number that fills the rest. r advances once per row.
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
    aggiungiPulsanti(f, pulsanti);
    layout->addLayout(pulsanti);

    // Each widget is chained to the one before it. The country list comes last, after the Esci
    // button, not after Denominazione. The buttons come from aggiungiPulsanti, so this must run
    // after it.
    QWidget* ordine[] = {m_cmdAiuto,  m_txtDenominazione, m_txtCitta,      m_txtIndirizzo, m_txtPrefTel,
                         m_txtNumTel, m_txtPrefFax,       m_txtNumFax,     m_txtEmail,     m_txtPersRif,
                         m_cmdSalva,  m_cmdEsci,          m_cmbSpeseViaggi};
    // Starting at 1 pairs each entry with the one before it; the 13 entries give 12 setTabOrder
    // calls.
    for (size_t i = 1; i < std::size(ordine); ++i)
        setTabOrder(ordine[i - 1], ordine[i]);
}

void FrmPartnerEstero::costruisciLegami() {
    m_legami.add(testoLimitato(m_txtDenominazione, u"Denominazione"_s, 100));
    // The country is found by its code; written as the code and the name of the entry.
    {
        QComboBox* list = m_cmbSpeseViaggi;
        ui::Binding b;
        b.column = u"CodStato"_s;
        b.control = list;
        // The record's code is looked up among the item data that IniPaesi set to each entry's
        // code.
        b.load = [list](const ui::Record& r) {
            const QString c = ui::shownText(r(u"CodStato"));
            // A template partner's country that the list lacks is shown as stored, so that it is kept.
            if (!c.isEmpty() && list->findData(c) < 0)
                list->addItem(c + u"  "_s + ui::shownText(r(u"DenomStato")), c);
            // An empty code selects index 0, the blank entry. Otherwise findData always finds the
            // code, because the step above has just added it when it was missing.
            list->setCurrentIndex(c.isEmpty() ? 0 : list->findData(c));
        };
        // Both columns are derived from the shown text, so the stored name is the list entry's
        // name and not the one read.
        b.save = [list](ui::ColumnValues& out) {
            const QString voce = list->currentText();
            out.append({u"CodStato"_s, db::Value(codiceVocePaese(voce))});
            out.append({u"DenomStato"_s, db::Value(nomeVocePaese(voce))});
        };
        // Only the code is compared, so a differing stored country name alone does not count as a
        // change.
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
    // The blank first entry has an empty code as its data, so index 0 stands for "no country".
    m_cmbSpeseViaggi->clear();
    m_cmbSpeseViaggi->addItem(QString(), QString());
    // Each entry's item data is the code that codiceVocePaese takes from its text, which is what
    // the load binding searches for.
    for (const QString& v : vociStati(&VociPaesi))
        m_cmbSpeseViaggi->addItem(v, codiceVocePaese(v));
}

// The name identifies the partner being edited, so it stays fixed in update mode even when
// everything else is enabled.
void FrmPartnerEstero::AbilitaCampiPartner(bool abilita) {
    m_cmdSalva->setEnabled(abilita);
    m_txtDenominazione->setEnabled(abilita && m_modo == ModoSalva::Nuovo);
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_cmbSpeseViaggi, m_txtCitta, m_txtIndirizzo, m_txtPrefTel,
                                         m_txtNumTel, m_txtPrefFax, m_txtNumFax, m_txtEmail, m_txtPersRif})
        w->setEnabled(abilita);
}

PartnerEstero FrmPartnerEstero::partnerScheda() const {
    // Everything is read back through the bindings' save functions, so the country gives both
    // CodStato and DenomStato here.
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

bool FrmPartnerEstero::verifica() {
    // On failure, segnalaCampo receives the whole verdict and the save does not go on.
    const EsitoVerifica e = VerificaDatiPartner(partnerScheda());
    if (e.ok())
        return true;
    segnalaCampo(e);
    return false;
}

PartnerEstero FrmPartnerEstero::rigaDaScrivere() const {
    // What is written is the partner as the fields hold it, passed through PartnerDaScrivere.
    return PartnerDaScrivere(partnerScheda());
}

// The fields are reloaded only when the row was inserted again; a plain update leaves them as
// typed.
void FrmPartnerEstero::scritta(const PartnerEstero& nuovo, bool reinserita) {
    // Written again: the fields show what was written.
    if (reinserita)
        m_legami.load(recordPartner(nuovo));
}

} // namespace courses
