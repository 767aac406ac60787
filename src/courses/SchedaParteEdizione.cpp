#include "courses/SchedaParteEdizione.h"

#include "core/Controlli.h"
#include "core/General.h"
#include "core/Services.h"
#include "data/DE.h"
#include "data/DomandaBloccata.h"
#include "platform/ui/ErroreComune.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/Ui.h"

#include <QHBoxLayout>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace courses {

namespace {} // namespace

template <class Riga>
SchedaParteEdizione<Riga>::SchedaParteEdizione(core::AppState& state, core::Services& services,
                                               OperazioniRiga<Riga> operazioni, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , m_services(services)
    , m_op(std::move(operazioni)) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

template <class Riga> SchedaParteEdizione<Riga>::~SchedaParteEdizione() = default;

template <class Riga> void SchedaParteEdizione<Riga>::apri(const QString& nome) {
    m_chiave = chiaveCorrente(m_state);
    m_nomeLetto = nome;
    m_modo = m_nomeLetto.isEmpty() ? ModoSalva::Nuovo : ModoSalva::Aggiorna;
}

template <class Riga>
void SchedaParteEdizione<Riga>::aggiungiPulsanti(const ui::FormBuilder& f, QHBoxLayout* pulsanti) {
    m_cmdAiuto = f.pictureButton(this, u"cmdAiuto"_s, u"Aiuto "_s, u"imgHelp"_s);
    m_cmdSalva = f.pictureButton(this, u"cmdSalva"_s, u"Salva Modifiche "_s, u"imgSalva"_s, u"imgSalvaD"_s);
    m_cmdEsci = f.pictureButton(this, u"cmdEsci"_s, u"Esci "_s, u"imgExit"_s);
    for (ui::PictureButton* b : {m_cmdAiuto, m_cmdSalva, m_cmdEsci})
        pulsanti->addWidget(b);

    connect(m_txtDenominazione, &QLineEdit::editingFinished, this, [b = m_txtDenominazione] {
        const QString t = core::SostituisciTesto(b->text(), u"#"_s, u"SHARP"_s);
        if (t != b->text())
            b->setText(t);
    });
    connect(m_cmdSalva, &QToolButton::clicked, this, [this] { cmdSalva_Click(); });
    connect(m_cmdEsci, &QToolButton::clicked, this, [this] { cmdEsci_Click(); });
}

template <class Riga>
std::vector<QString> SchedaParteEdizione<Riga>::vociStati(db::Status (*leggi)(db::Connection&,
                                                                              std::vector<QString>&)) {
    std::vector<QString> voci;
    const db::Status st = ui::riprovaFinche(*m_services.ui, u"IniCert"_s,
                                            [&] { return leggi(m_services.de->CorsiDB(), voci); });
    if (!st.ok())
        voci.clear();
    return voci;
}

template <class Riga> void SchedaParteEdizione<Riga>::segnalaCampo(const EsitoVerifica& e) {
    m_services.ui->msgBox(e.messaggio, ui::Buttons::Ok, ui::Icon::Critical, u"Verifica dati"_s);
    if (auto* w = findChild<QWidget*>(e.campo); w && w->isEnabled())
        w->setFocus();
}

template <class Riga>
bool SchedaParteEdizione<Riga>::verificaConEmail(const EsitoVerifica& e, const QString& email) {
    if (!e.ok()) {
        if (e.campo == u"cmbSpeseViaggi")
            m_services.ui->msgBox(e.messaggio, ui::Buttons::Ok, ui::Icon::None);
        else
            segnalaCampo(e);
        return false;
    }
    QString titolo;
    return core::ControllaEmail(*m_services.ui, email, titolo);
}

template <class Riga> void SchedaParteEdizione<Riga>::AggControl() {
    Riga r;
    const db::Status st = m_op.leggi(m_services.de->CorsiDB(), m_chiave, m_nomeLetto, r);
    if (!st.ok()) {
        m_services.ui->msgBox(u"Errore in "_s + m_op.origine + u".AggControl - "_s +
                                  QString::number(st.number) + u" - "_s + st.text,
                              ui::Buttons::Ok, ui::Icon::Critical);
        // The name is known: a save then meets the row as it now stands.
        r = Riga{};
        r.denominazione = m_nomeLetto;
    }
    m_letto = r;
    m_legami.load(m_op.record(r));
}

template <class Riga> bool SchedaParteEdizione<Riga>::SaveModif() const {
    return !m_legami.changed(m_op.record(m_letto));
}

template <class Riga> void SchedaParteEdizione<Riga>::scritta(const Riga&, bool) {}

template <class Riga>
EsitoNellaLetta SchedaParteEdizione<Riga>::scrivi(const Riga& nuovo, ModoSalva modo, db::Status& st) {
    const auto salva = [&] {
        return m_op.salva(m_services.de->CorsiDB(), m_chiave, m_letto, m_nomeLetto, nuovo, modo);
    };
    // A row that is already there keeps its edition; only an added one could land on another.
    if (modo != ModoSalva::Nuovo || !m_nellaLetta) {
        st = salva();
        return EsitoNellaLetta::Scritta;
    }
    return m_nellaLetta(u"cmdSalva_Click"_s, [&] {
        st = salva();
        // The row's own refusals (a name already there, an application transmitted) are said below;
        // the row's write went back with it, so nothing is stored.
        return db::Status::success();
    });
}

template <class Riga> bool SchedaParteEdizione<Riga>::ControllaESalva() {
    for (;;) {
        if (!verifica())
            return false;
        const Riga nuovo = rigaDaScrivere();
        db::Status st;
        switch (scrivi(nuovo, m_modo, st)) {
        case EsitoNellaLetta::Scritta:
            break;
        case EsitoNellaLetta::TenutaAVideo:
            // The sheet keeps what was typed, and so does this dialog.
            return false;
        case EsitoNellaLetta::NonScritta:
            chiudi();
            return false;
        }
        if (st.ok()) {
            m_letto = nuovo;
            m_nomeLetto = nuovo.denominazione;
            m_salvato = true;
            scritta(nuovo, false);
            return true;
        }
        const auto duplicato = [&] {
            // A new row stays new: the next save inserts it.
            m_services.ui->msgBox(m_op.messaggioDuplicato(nuovo.denominazione), ui::Buttons::Ok,
                                  ui::Icon::Critical);
        };
        if (st.code == db::ErrorCode::DuplicateKey) {
            duplicato();
            return false;
        }
        if (data::RifiutoDomandaBloccata(st)) {
            // Transmitted by another workstation after the opening: trying again cannot help.
            m_services.ui->msgBox(st.text, ui::Buttons::Ok, ui::Icon::Information);
            chiudi();
            return false;
        }
        if (st.code == db::ErrorCode::RowChangedElsewhere && m_modo == ModoSalva::Aggiorna) {
            // The other workstation's row stays: read again, or keep what was typed on screen; the
            // dialog stays open either way.
            (void)ui::salvataggioRifiutato(*m_services.ui, ui::TitoloConcorrente, [this] { AggControl(); });
            return false;
        }
        if (st.code == db::ErrorCode::RowDeletedElsewhere && m_modo == ModoSalva::Aggiorna) {
            if (!ui::chiediReinserimento(*m_services.ui, ui::TitoloConcorrente)) {
                chiudi();
                return false;
            }
            // Added again, never over a row that came back meanwhile (that is a duplicate), and
            // only onto the edition read: its row may have gone with the edition.
            if (const EsitoNellaLetta e = scrivi(nuovo, ModoSalva::Nuovo, st);
                e != EsitoNellaLetta::Scritta) {
                // Kept on screen by the user's choice, the typing stays here too.
                if (e == EsitoNellaLetta::NonScritta)
                    chiudi();
                return false;
            }
            if (st.ok()) {
                // From here on a row like any other: the next save compares with what was written.
                m_salvato = true;
                m_letto = nuovo;
                m_nomeLetto = nuovo.denominazione;
                scritta(nuovo, true);
                m_services.ui->msgBox(u"Partner reinserito."_s, ui::Buttons::Ok, ui::Icon::Information,
                                      ui::TitoloConcorrente);
                return false;
            }
            if (st.code == db::ErrorCode::DuplicateKey) {
                duplicato();
                return false;
            }
        }
        if (!ui::chiediRiprovaAggiornamento(*m_services.ui, st,
                                            u"cmdModIter_Click - Accesso concorrente"_s)) {
            chiudi();
            return false;
        }
    }
}

template <class Riga> void SchedaParteEdizione<Riga>::chiudi() {
    if (m_chiuso)
        return;
    m_chiuso = true;
    done(QDialog::Accepted);
}

template <class Riga> void SchedaParteEdizione<Riga>::cmdSalva_Click() {
    if (m_chiuso)
        return;
    if (ControllaESalva())
        chiudi();
}

template <class Riga> void SchedaParteEdizione<Riga>::cmdEsci_Click() {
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

template <class Riga> void SchedaParteEdizione<Riga>::reject() {
    // Esc and the window's close do nothing: the buttons decide.
}

template class SchedaParteEdizione<PartnerEstero>;
template class SchedaParteEdizione<SoggettoInteressato>;
template class SchedaParteEdizione<PartnerIntermediario>;

} // namespace courses
