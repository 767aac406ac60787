// The earlier sheet over the shared flow: its edition as the flow handles it (checks, change test,
// guarded write, insertion with its lines, deletion with its partner intermediaries), its moves
// and its commands.
#include "data/DomandaBloccata.h"
#include "legacy/Corsi13.h"
#include "legacy/SchedaSpese13.h"
#include "legacy/SpeseCorsi13.h"

#include "courses/ElencoCorsi.h"
#include "printing/FinestreStampa.h"
#include "printing/SchedeEdizione.h"
#include "printing/StampaBozzaCorso.h"

#include "core/AppState.h"
#include "core/General.h"
#include "core/Services.h"
#include "data/DE.h"

#include "platform/db/Connection.h"
#include "platform/ui/ErroreComune.h"

using namespace Qt::Literals::StringLiterals;

namespace legacy {

const courses::TestiScheda& testiCorsi13() {
    static const courses::TestiScheda t{
        u"Corsi proposti"_s,
        u"Confermi cancellazione corso?"_s,
        u" Nessun corso \r\n Vuoi inserirne uno ? "_s,
        u"Sono stati modificati uno o più dati del corso\r\nSalvare le modifiche ?"_s,
        u"Domanda già stampata in definitivo\r\nNon sarà possibile modificarne i dati"_s,
    };
    return t;
}

class Corsi13::Edizione13Scheda final : public courses::EdizioneScheda {
public:
    explicit Edizione13Scheda(Corsi13& w)
        : m_w(w) {}

    const courses::TestiScheda& testi() const override { return testiCorsi13(); }
    QString corso() const override { return m_w.edizioneScheda().corso; }

    bool verifica() override { return m_w.VerifCorso(); }
    bool invariata() override { return m_w.CorsoInvariato(); }

    db::Status aggiorna() override {
        const Edizione13 scheda = m_w.edizioneScheda();
        return debug(AggiornaEdizione13(m_w.db(), m_w.m_riga, scheda, nullptr, righe(), &m_dopo));
    }

    db::Status reinserisci() override {
        const Edizione13 scheda = m_w.edizioneScheda();
        const db::Status st = ReinserisciEdizione13(m_w.db(), scheda);
        // Stored again whole, as shown.
        if (st.ok())
            m_dopo = scheda;
        return debug(st);
    }

    // The next save compares with what was read and what this sheet's saves wrote, never with the
    // row read back: another workstation's change to a column this sheet did not write would then
    // pass for this sheet's reading, and its old value on screen would overwrite it.
    bool scritta() override {
        m_w.m_riga = m_dopo;
        m_w.m_mostrata = m_w.edizioneScheda();
        // The total the save stored from the lines.
        m_w.m_totale = m_dopo.costoTotale;
        m_w.m_mostrata.costoTotale = m_w.m_totale;
        m_w.schedaSpese->CaricaGrigliaSpese();
        return true;
    }

    db::Status inserisci(QString& corso) override {
        Edizione13 ed = m_w.edizioneScheda();
        db::Status st = InserisciEdizione13(m_w.db(), ed, [this](const Edizione13& nuova, double& totale) {
            return m_w.m_spese->copiaRighe(m_w.db(), nuova, totale);
        });
        if (st.ok())
            corso = ed.corso;
        return st;
    }

    db::Status elimina(bool& trovata) override {
        const Edizione13 ed = m_w.edizioneScheda();
        return EliminaEdizione13(m_w.db(), ed.numDoma, ed.sede, ed.corso, trovata);
    }

    // The lines followed the counts as they were typed. Left so, they would be lines that no stored
    // count gives: they and the total are put back for the counts stored now, which may be another
    // workstation's rather than the ones this sheet read.
    void abbandona() override {
        (void)ui::riprovaFinche(
            *m_w.m_services.ui, u"cmdEsci_Click"_s,
            [this] {
                const db::Status st = RipristinaRigheEdizione13(m_w.db(), m_w.m_riga, righe());
                // Lines that cannot be computed did not follow the typed counts either: nothing to put
                // back, and the load has named the fault of the reference tables.
                return guastoRiferimento(st) != GuastoRiferimento::Nessuno ? db::Status::success() : st;
            },
            &data::RifiutoDomandaBloccata);
    }

    std::optional<QString> rifiutoDati(const db::Status& st) const override {
        return messaggioGuasto(st, PassoRighe::Salvataggio);
    }

private:
    // The stored edition's lines and total from the counts its row holds.
    RigheEdizione righe() const {
        return [this](const Edizione13& stored, double& totale, bool& scritte) {
            return m_w.m_spese->righeSalvataggio(m_w.db(), stored, totale, scritte);
        };
    }

    // Under "DEBUG" a failed write is shown once before the flow offers its retry.
    db::Status debug(db::Status st) const {
        if (!st.ok())
            core::MsgDebug(*m_w.m_services.ui, m_w.m_state, u"RESUME"_s);
        return st;
    }

    Corsi13& m_w;
    Edizione13 m_dopo; // what the last write left for the next save to compare with
};

void Corsi13::preparaCiclo() {
    m_edizione = std::make_unique<Edizione13Scheda>(*this);
    m_ciclo = std::make_unique<courses::CicloCorso>(db(), *m_services.ui, m_state, *this, *m_edizione);
    m_nav = std::make_unique<courses::NavigazioneCorsi>(db(), *m_services.ui, m_state);
}

bool Corsi13::CorsoInvariato() const {
    if (m_NuovoCorso)
        return false;
    return DatiModificabiliUguali13(m_mostrata, edizioneScheda());
}

Corsi13::Esito Corsi13::AggQuery() {
    switch (m_ciclo->AggQuery()) {
    case courses::CicloCorso::Scrittura::Scritta:
        return Esito::Scritta;
    case courses::CicloCorso::Scrittura::NonScritta:
        return Esito::NonScritta;
    case courses::CicloCorso::Scrittura::SchedaChiusa:
        break;
    }
    return Esito::SchedaChiusa;
}

bool Corsi13::InserisciCorso() {
    return m_ciclo->InserisciCorso();
}

bool Corsi13::SalvaCorso() {
    return m_ciclo->SalvaCorso();
}

void Corsi13::cmdSalva_Click() {
    m_ciclo->cmdSalva_Click();
}

void Corsi13::cmdInserisci_Click() {
    m_ciclo->cmdInserisci_Click();
}

void Corsi13::cmdElimina_Click() {
    m_ciclo->cmdElimina_Click();
}

bool Corsi13::cmdEsci_Click() {
    return m_ciclo->cmdEsci_Click();
}

void Corsi13::Naviga(const QString& modo) {
    m_nav->Naviga(modo, m_CorsoScelto, *this);
}

bool Corsi13::lasciaCorso() {
    if (m_NuovoCorso)
        return false;
    return m_ciclo->LasciaEdizione();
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

void Corsi13::cmdStampa_Click() {
    if (m_NuovoCorso || m_InserimentoInCorso)
        return;
    printing::AzioniBozzaCorso azioni;
    azioni.verifica = [this] { return m_ciclo->Verifica(); };
    azioni.salva = [this] { return AggQuery() == Esito::Scritta; };
    azioni.stampa = [this] {
        printing::SchedeEdizione schede;
        printing::ViewStam stampa(m_state, m_services, &schede, this);
        m_services.ui->showModal(&stampa);
        return stampa.riuscita();
    };
    azioni.ricarica = [this](const QString& corso) {
        if (!AggControl(corso))
            return false;
        AggiornaPulsantiNavigazione();
        return true;
    };
    (void)printing::StampaBozzaCorso(m_state, *m_services.ui, db(), lblCorso->text(), azioni);
}

void Corsi13::reject() {
    if (m_chiusa) {
        QDialog::reject();
        return;
    }
    (void)cmdEsci_Click();
}

} // namespace legacy
