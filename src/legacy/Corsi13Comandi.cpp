// The earlier sheet's save, insertion, moves, deletion and exit.
#include "legacy/Corsi13.h"

#include "courses/CicloCorso.h"
#include "courses/ElencoCorsi.h"
#include "printing/FinestreStampa.h"
#include "printing/SchedeEdizione.h"

#include "core/AppState.h"
#include "core/Services.h"
#include "core/VbConv.h"
#include "data/DE.h"

#include "platform/db/Connection.h"
#include "platform/db/Guarded.h"
#include "platform/ui/ErroreComune.h"

#include <QComboBox>

using namespace Qt::Literals::StringLiterals;

namespace legacy {

namespace {

const QString kCorsi = u"Corsi proposti"_s;
const QString kConcorrente = u"Accesso concorrente"_s;

} // namespace

bool Corsi13::CorsoInvariato() const {
    if (m_NuovoCorso)
        return false;
    return DatiModificabiliUguali13(m_mostrata, edizioneScheda());
}

Corsi13::Esito Corsi13::AggQuery() {
    // A locked application is never written; an unchanged edition needs no write.
    if (m_state.DomandaBloccata)
        return Esito::NonScritta;
    if (CorsoInvariato())
        return Esito::Scritta;
    const Edizione13 scheda = edizioneScheda();
    for (;;) {
        db::Status st;
        {
            ui::WaitCursor attesa(*m_services.ui);
            st = AggiornaEdizione13(db(), m_riga, scheda);
        }
        if (st.ok())
            break;
        if (st.code == db::ErrorCode::RowChangedElsewhere) {
            m_services.ui->msgBox(db::messageChangedElsewhere(), ui::Buttons::Ok, ui::Icon::Exclamation,
                                  kConcorrente);
            return Esito::NonScritta;
        }
        if (st.code == db::ErrorCode::RowDeletedElsewhere) {
            if (ui::chiediReinserimento(*m_services.ui, kConcorrente)) {
                const db::Status r = ui::riprovaFinche(*m_services.ui, u"AggQuery"_s,
                                                       [&] { return ReinserisciEdizione13(db(), scheda); });
                if (r.ok())
                    break;
                return Esito::NonScritta;
            }
            // The site's editions as they are now: the first is shown, or none.
            if (ui::riprovaFinche(*m_services.ui, u"AggQuery"_s, [this] { return rileggiCodici(); }).ok()) {
                if (m_codici.isEmpty())
                    schedaVuota();
                else if (AggControl(m_codici.front()))
                    AggiornaPulsantiNavigazione();
            }
            return Esito::NonScritta;
        }
        if (!ui::chiediRiprova(*m_services.ui, st, u"AggQuery"_s)) {
            chiudiScheda();
            return Esito::SchedaChiusa;
        }
    }
    // What is stored now is what the sheet shows.
    Edizione13 riletta;
    if (LeggiEdizione13(db(), scheda.numDoma, scheda.sede, scheda.corso, riletta).ok())
        m_riga = riletta;
    m_mostrata = scheda;
    return Esito::Scritta;
}

bool Corsi13::InserisciCorso() {
    if (!VerifCorso()) {
        m_NuovoCorso = true;
        return false;
    }
    Edizione13 ed = edizioneScheda();
    for (;;) {
        db::Status st;
        {
            ui::WaitCursor attesa(*m_services.ui);
            st = InserisciEdizione13(db(), ed, [this](const Edizione13& nuova, double& totale) {
                return m_spese->copiaRighe(db(), nuova, totale);
            });
        }
        if (st.ok())
            break;
        if (st.code == db::ErrorCode::BadValue && st.text == courses::messaggioCodiciEsauriti()) {
            m_services.ui->msgBox(st.text, ui::Buttons::Ok, ui::Icon::Exclamation, u"Inserimento Corso"_s);
            return false;
        }
        // Nothing was stored: a retry inserts again under a fresh code.
        if (!ui::chiediRiprova(*m_services.ui, st, u"InserisciCorso"_s))
            return false;
    }
    m_InserimentoInCorso = false;
    m_NuovoCorso = false;
    m_CorsoInserito = true;
    (void)ui::riprovaFinche(*m_services.ui, u"InserisciCorso"_s, [this] { return rileggiCodici(); });
    AbilitaCampi(true);
    if (AggControl(ed.corso)) {
        PulsantiAbilitati();
        AggiornaPulsantiNavigazione();
    }
    return true;
}

bool Corsi13::SalvaCorso() {
    if (m_NuovoCorso) {
        if (!InserisciCorso())
            return false;
        m_services.ui->msgBox(
            u"Prime verifiche superate.\r\nOccorre ora completare la compilazione di tutte le "
            u"schede.\r\nCorso inserito"_s,
            ui::Buttons::Ok, ui::Icon::Information, u"Inserimento Corso"_s);
        m_CorsoInserito = true;
        return true;
    }
    if (!VerifCorso())
        return false;
    return AggQuery() == Esito::Scritta;
}

void Corsi13::cmdSalva_Click() {
    if (m_state.DomandaBloccata || (m_InserimentoInCorso && !m_NuovoCorso))
        return;
    (void)SalvaCorso();
}

void Corsi13::Naviga(const QString& modo) {
    if (m_pos < 0 || m_NuovoCorso)
        return;
    // A locked application is neither checked nor written: the sheet only moves.
    if (!m_state.DomandaBloccata) {
        if (!VerifCorso())
            return;
        if (AggQuery() != Esito::Scritta)
            return;
    }
    int i = m_pos;
    if (modo == u"Vai") {
        if (!ui::riprovaFinche(*m_services.ui, u"Naviga"_s, [this] { return rileggiCodici(); }).ok())
            return;
        i = int(m_codici.indexOf(m_CorsoScelto));
        // A code no longer stored: the shown edition stays.
        if (i < 0) {
            m_pos = int(m_codici.indexOf(m_state.CorsoCorrente));
            AggiornaPulsantiNavigazione();
            return;
        }
    } else {
        i = courses::indiceDopoMossa(modo, m_pos, int(m_codici.size()));
    }
    if (i < 0 || !AggControl(m_codici[i]))
        return;
    AggiornaPulsantiNavigazione();
    m_services.ui->processEvents();
}

void Corsi13::cmdVai_Click() {
    m_CorsoScelto = m_state.CorsoCorrente;
    courses::ElencoCorsi picker(m_state, m_services, this);
    m_services.ui->showModal(&picker);
    if (picker.scelto())
        m_CorsoScelto = *picker.scelto();
    if (m_CorsoScelto != m_state.CorsoCorrente)
        Naviga(u"Vai"_s);
}

void Corsi13::cmdInserisci_Click() {
    if (m_state.DomandaBloccata || m_NuovoCorso)
        return;
    if (!m_InserimentoInCorso) {
        if (!VerifCorso() || AggQuery() != Esito::Scritta)
            return;
    }
    m_NuovoCorso = true;
    m_CorsoInserito = false;
    AbilitaCampi(true);
    PulisciScheda();
    PulsantiInserimento();
    DisattivaPulsanti();
    mostraCampo(pagina13::Macrocorso, u"cmbMacrocorso"_s);
}

void Corsi13::cmdElimina_Click() {
    if (m_state.DomandaBloccata || m_NuovoCorso || m_pos < 0)
        return;
    if (m_services.ui->msgBox(u"Confermi cancellazione corso?"_s, ui::Buttons::YesNo, ui::Icon::Information,
                              kCorsi) != ui::Answer::Yes)
        return;
    const Edizione13 ed = m_riga;
    const std::vector<QString> prima(m_codici.begin(), m_codici.end());
    const QString vicino = courses::vicinoDopoEliminazione(prima, ed.corso);
    bool trovata = true;
    const db::Status st = ui::riprovaFinche(*m_services.ui, u"cmdElimina_Click"_s, [&] {
        ui::WaitCursor attesa(*m_services.ui);
        return EliminaEdizione13(db(), ed.numDoma, ed.sede, ed.corso, trovata);
    });
    if (!st.ok())
        return;
    if (!trovata)
        m_services.ui->msgBox(
            u"Il record che si è deciso di eliminare è già stato cancellato da un altro operatore. "_s,
            ui::Buttons::Ok, ui::Icon::Exclamation, kConcorrente);
    const bool riletti =
        ui::riprovaFinche(*m_services.ui, u"cmdElimina_Click"_s, [this] { return rileggiCodici(); }).ok();
    const std::vector<QString> dopo(m_codici.begin(), m_codici.end());
    const QString mostra = riletti ? courses::daMostrareDopoEliminazione(dopo, vicino, ed.corso) : QString();
    if (!mostra.isEmpty() && AggControl(mostra)) {
        PulsantiAbilitati();
        AggiornaPulsantiNavigazione();
        return;
    }
    schedaVuota();
    if (!dopo.empty())
        return;
    if (m_services.ui->msgBox(u" Nessun corso \r\n Vuoi inserirne uno ? "_s, ui::Buttons::YesNo,
                              ui::Icon::Information, kCorsi) == ui::Answer::Yes)
        cmdInserisci_Click();
}

bool Corsi13::cmdEsci_Click() {
    m_chiusa = false;
    const auto esci = [this] {
        if (!m_chiusa) {
            m_chiusa = true;
            done(QDialog::Rejected);
        }
        return true;
    };
    if (m_state.DomandaBloccata || (m_InserimentoInCorso && !m_NuovoCorso))
        return esci();
    if (CorsoInvariato())
        return VerifCorso() ? esci() : false;
    const ui::Answer a =
        m_services.ui->msgBox(u"Sono stati modificati uno o più dati del corso\r\nSalvare le modifiche ?"_s,
                              ui::Buttons::YesNoCancel, ui::Icon::Information, kCorsi);
    if (a == ui::Answer::Yes)
        return SalvaCorso() ? esci() : m_chiusa;
    if (a == ui::Answer::No) {
        if (m_NuovoCorso)
            return esci();
        if (!VerifCorso())
            return false;
        // The counts typed are dropped: the lines follow the stored ones again.
        (void)ui::riprovaFinche(*m_services.ui, u"cmdEsci_Click"_s,
                                [this] { return m_spese->ricalcolaRighe(db(), m_riga); });
        return esci();
    }
    return false;
}

void Corsi13::cmdStampa_Click() {
    if (m_NuovoCorso || m_pos < 0)
        return;
    // A locked application prints its stored edition as it is: nothing to check or write.
    if (!m_state.DomandaBloccata && (!VerifCorso() || AggQuery() != Esito::Scritta))
        return;
    const QString corso = m_state.CorsoCorrente;
    m_state.TipoStampa = u"BOZZA CORSO"_s;
    printing::SchedeEdizione schede;
    printing::ViewStam stampa(m_state, m_services, &schede, this);
    m_services.ui->showModal(&stampa);
    const bool riuscita = stampa.riuscita();
    if (ui::riprovaFinche(*m_services.ui, u"cmdStampa_Click"_s, [this] { return rileggiCodici(); }).ok() &&
        m_codici.contains(corso) && AggControl(corso))
        AggiornaPulsantiNavigazione();
    if (riuscita)
        m_services.ui->msgBox(u"Stampa Bozza del Corso effettuata."_s, ui::Buttons::Ok, ui::Icon::Information,
                              u"Stampa Corso"_s);
}

void Corsi13::reject() {
    if (m_chiusa) {
        QDialog::reject();
        return;
    }
    (void)cmdEsci_Click();
}

} // namespace legacy
