/*
 * Sets up the municipality search window of the area plan, over the municipality-and-province
 * recordset, limited to Regione 01 and sorted by name. Its overrides store the chosen
 * municipality's code, clear it, and ask whether the current application's plan already lists it.
 */
#include "legacy/frmTerritoriale.h"

#include "core/AppState.h"
#include "core/Services.h"
#include "data/DE.h"
#include "legacy/PianoArea.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DataGrid.h"

using namespace Qt::StringLiterals;

namespace legacy {

// colonnaRicerca 1 is Denominazione among the four columns listed below.
frmTerritoriale::frmTerritoriale(core::AppState& state, core::Services& services, QWidget* parent)
    : RicercaPianoArea(state, services,
                       {.nome = u"frmTerritoriale"_s,
                        .titolo = u"Area Territoriale - Elenco dei comuni Lorveniesi"_s,
                        .etichetta = u"Nome Comune"_s,
                        .nomeGriglia = u"GrdComu"_s,
                        .didascalia = u"COMUNI LORVENIESI"_s,
                        .colonnaRicerca = 1,
                        .nessunoTrovato = u"Nessun comune trovato"_s,
                        .titoloNessuno = u"Ricerca comune"_s,
                        .nessunaRiga = u"Selezionare un comune oppure Uscire"_s,
                        .duplicato = u"Comune già presente in elenco!"_s,
                        .titoloDuplicato = u"Area Territoriale"_s},
                       services.de->rsQryComuniProv(), parent) {
    carica(
        [this] {
            // The recordset is closed before sort and filter are set, then opened. The first
            // failing step's status is returned and the later steps are skipped.
            m_rs.close();
            db::Status st = m_rs.setSort(u"Denominazione"_s);
            if (st.ok())
                st = m_rs.setFilter(db::Filter::eq(u"Regione"_s, u"01"_s));
            if (st.ok())
                st = m_rs.open();
            return st;
        },
        {{u"CodComune"_s, u"Cod. Istat"_s, 80, {}},
         {u"Denominazione"_s, u"Denominazione"_s, 300, {}},
         {u"Cap"_s, u"CAP"_s, 70, {}},
         {u"SigProv"_s, u"Prov"_s, 50, {}}});
}

void frmTerritoriale::impostaScelta() {
    // Column 0 is CodComune, so ComuneScelto holds the code, not the name.
    m_state.ComuneScelto = m_grid->columnText(0);
}

void frmTerritoriale::azzeraScelta() {
    m_state.ComuneScelto.clear();
}

bool frmTerritoriale::giaPresente(db::Status* st) {
    return ComuneInPFA(m_services.de->CorsiDB(), m_state.NumDomaCorrente, m_state.ComuneScelto, st);
}

} // namespace legacy
