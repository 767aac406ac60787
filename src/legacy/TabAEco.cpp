/*
 * Shows the economic-activity table as a search list for the area plan. It is built on
 * RicercaPianoArea with its captions, a search on grid column 2 and three columns. The choice
 * writes AtecoScelto from the first column, and the duplicate check asks whether the current
 * application's plan already holds that ID.
 */
#include "legacy/TabAEco.h"

#include "core/AppState.h"
#include "core/Services.h"
#include "data/DE.h"
#include "legacy/PianoArea.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DataGrid.h"

using namespace Qt::StringLiterals;

namespace legacy {

TabAEco::TabAEco(core::AppState& state, core::Services& services, QWidget* parent)
    : RicercaPianoArea(state, services,
                       {.nome = u"TabAEco"_s,
                        .titolo = u"Elenco Attività Economiche"_s,
                        .etichetta = u"Nome Attività"_s,
                        .nomeGriglia = u"GrdAEco"_s,
                        .didascalia = u"ATTIVITA' ECONOMICHE"_s,
                        .colonnaRicerca = 2,
                        .nessunoTrovato = u"Nessuna descrizione trovata"_s,
                        .titoloNessuno = u"Ricerca Attività Economica"_s,
                        .nessunaRiga = u"Selezionare un'attività oppure uscire"_s,
                        .duplicato = u"Attività già presente in elenco!"_s,
                        .titoloDuplicato = u"Area Settoriale"_s},
                       services.de->rsDB_T_ATECO_2002(), parent) {
    carica(
        [this] {
            // The whole table, whatever another window left on the shared list.
            m_rs.closeUnfiltered();
            return m_rs.open();
        },
        {{u"ID_ATECO"_s, u"ID"_s, 60, {}},
         {u"COD_GRUPPO"_s, u"GRUPPO"_s, 80, {}},
         {u"DESCR_GRUPPO"_s, u"Descrizione"_s, 400, {}}});
}

void TabAEco::impostaScelta() {
    // Column 0 holds ID_ATECO, as the column list in the constructor sets it.
    m_state.AtecoScelto = m_grid->columnText(0);
}

void TabAEco::azzeraScelta() {
    m_state.AtecoScelto.clear();
}

bool TabAEco::giaPresente(db::Status* st) {
    // A text that is not a number converts to 0, and the value is narrowed to 32 bits before the
    // lookup.
    return AtecoInPFA(m_services.de->CorsiDB(), m_state.NumDomaCorrente,
                      qint32(m_state.AtecoScelto.toLongLong()), st);
}

} // namespace legacy
