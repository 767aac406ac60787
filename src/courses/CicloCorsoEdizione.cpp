// The current sheet's edition as the shared flow handles it: its checks, its change test over the
// row and the work lines, its guarded write and its insertion from the macrocourse template.
#include "courses/CicloCorso.h"

#include "courses/DefaultMacrocorso.h"
#include "courses/SpeseLavoro.h"

#include "core/AppState.h"
#include "core/General.h"

#include "platform/db/Connection.h"
#include "platform/ui/ErroreComune.h"
#include "platform/ui/Ui.h"

using namespace Qt::Literals::StringLiterals;

namespace courses {

bool MostraEsitoVerifica(ui::Ui& ui, VistaScheda& vista, const EsitoVerificaCorso& esito) {
    for (const MessaggioVerifica& m : esito.messaggi) {
        ui.msgBox(m.testo, ui::Buttons::Ok, m.icona, m.titolo);
        if (m.pagina >= 0 || !m.campo.isEmpty())
            vista.mostraCampo(m.pagina, m.campo);
    }
    return esito.ok;
}

namespace {

class EdizioneCorsi final : public EdizioneScheda {
public:
    EdizioneCorsi(db::Connection& db, ui::Ui& ui, core::AppState& state, VistaCorso& vista)
        : m_db(db)
        , m_ui(ui)
        , m_state(state)
        , m_vista(vista) {}

    const TestiScheda& testi() const override { return testiCorsi(); }
    QString corso() const override { return m_vista.edizioneScheda().corso; }

    bool verifica() override {
        // Without its lines the estimate cannot be checked nor saved: an unchanged edition may
        // still be left, as nothing is written; a changed one stays until its lines are read.
        if (m_vista.stato().EdizioneRegistrata && !m_vista.edizioneLetta().speseLette &&
            !m_vista.rileggiSpese())
            return DatiModificabiliUguali(
                m_vista.edizioneLetta().ed,
                EdizioneDaScrivere(m_vista.edizioneLetta(), m_vista.edizioneScheda()));
        DatiVerificaCorso d = m_vista.datiVerifica();
        d.ed = m_vista.edizioneScheda();
        d.edizioneRegistrata = m_vista.stato().EdizioneRegistrata;
        return MostraEsitoVerifica(m_ui, m_vista, VerifCorso(d));
    }

    bool invariata() override {
        const LetturaEdizione letta = m_vista.edizioneLetta();
        Edizione scheda = EdizioneDaScrivere(letta, m_vista.edizioneScheda());
        // The total shown follows the lines, compared below: a stored total that did not match its
        // lines is no change of the user's.
        scheda.costoTotale = letta.ed.costoTotale;
        if (!DatiModificabiliUguali(letta.ed, scheda))
            return false;
        if (!letta.speseLette)
            return true;
        db::Rows lavoro;
        const db::Status st = ui::riprovaFinche(m_ui, u"DatiInvariati"_s, [&] {
            return LeggiRigheSpese(m_db, RigheSpese::Lavoro, scheda.numDoma, scheda.sede, scheda.corso,
                                   lavoro);
        });
        return st.ok() && RigheUguali(lavoro, letta.spese);
    }

    db::Status aggiorna() override {
        return AggiornaEdizione(m_db, m_vista.edizioneLetta(), m_vista.edizioneScheda(),
                                m_vista.stato().EdizioneRegistrata, nullptr, &m_scritta);
    }

    db::Status reinserisci() override {
        // Stored again with everything the sheet shows: its row and its work lines.
        const LetturaEdizione letta = m_vista.edizioneLetta();
        const Edizione ed = m_vista.edizioneScheda();
        db::Transaction tr(m_db);
        db::Status st = tr.status();
        if (st.ok())
            st = ReinserisciEdizione(m_db, EdizioneDaScrivere(letta, ed));
        if (st.ok() && letta.speseLette)
            st = SalvaSpese(m_db, EdizioneSpese{ed.numDoma, ed.sede, ed.corso});
        LetturaEdizione scritta;
        if (st.ok())
            st = LeggiDopoScrittura(m_db, letta, ed, letta.speseLette, scritta);
        if (st.ok())
            st = tr.commit();
        if (st.ok())
            m_scritta = std::move(scritta);
        return st;
    }

    bool scritta() override {
        m_vista.adottaScritta(m_scritta);
        return true;
    }

    db::Status inserisci(QString& corso) override {
        Edizione ed = m_vista.edizioneScheda();
        ed.corso.clear();
        if (db::Status st = InserisciEdizioneDaModello(m_db, ed); !st.ok())
            return st;
        corso = ed.corso;
        return db::Status::success();
    }

    db::Status elimina(bool& trovata) override {
        const Edizione ed = m_vista.edizioneScheda();
        return EliminaEdizione(m_db, ed.numDoma, ed.sede, ed.corso, trovata);
    }

    void primaDellInserimento() override {
        // The debug notes of the template partners' copy, shown before the insertion so that no
        // box waits while the database is held.
        for (int i = 0; i < 2; ++i)
            core::MsgDebug(m_ui, m_state, u"PROVARE SU TUTTI I MACROCORSI cou un ciclo"_s);
    }

private:
    db::Connection& m_db;
    ui::Ui& m_ui;
    core::AppState& m_state;
    VistaCorso& m_vista;
    LetturaEdizione m_scritta; // the last write's edition, read inside its transaction
};

} // namespace

std::unique_ptr<EdizioneScheda> edizioneCorsi(db::Connection& db, ui::Ui& ui, core::AppState& state,
                                              VistaCorso& vista) {
    return std::make_unique<EdizioneCorsi>(db, ui, state, vista);
}

} // namespace courses
