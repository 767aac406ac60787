/*
 * Sets up the search window for the area plan's accredited sites, over the shared courses-site
 * recordset, sorted by group, operator, site and name. The base class drives the window. These
 * overrides turn the chosen grid row into the shared state's filter and triple, clear both again,
 * and ask the database whether the current application's plan already lists that site.
 */
#include "legacy/frmTabCompo.h"

#include "core/AppState.h"
#include "core/Services.h"
#include "data/DE.h"
#include "legacy/PianoArea.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DataGrid.h"

using namespace Qt::StringLiterals;

namespace legacy {

namespace {

// The first two key columns get their own captions and widths. Every other field is captioned by
// its own name; only Denominazione gets a width (260), and the rest are given 0. In this order
// Denominazione is column 4, which is the colonnaRicerca the constructor passes.
QList<ui::GridColumn> colonneSedi() {
    QList<ui::GridColumn> c{{u"GrupOpe"_s, u"Gruppo"_s, 50, {}}, {u"Operatore"_s, u"Codice"_s, 60, {}}};
    for (const QString& campo :
         {u"Componente"_s, u"TipoCompo"_s, u"Denominazione"_s, u"CodComune"_s, u"Cap"_s, u"Indirizzo"_s,
          u"Pref"_s, u"Tel"_s, u"PrefFax"_s, u"Fax"_s, u"Cod_Quartiere"_s, u"StatoEstero"_s, u"CittaEstero"_s,
          u"Email"_s, u"Riferimento"_s, u"Sez22_Acc_A"_s, u"Sez22_Acc_B"_s, u"Sez22_nAcc"_s,
          u"ID_ATECO_2002"_s})
        c.append({campo, campo, campo == u"Denominazione" ? 260 : 0, {}});
    return c;
}

} // namespace

frmTabCompo::frmTabCompo(core::AppState& state, core::Services& services, QWidget* parent)
    : RicercaPianoArea(state, services,
                       {.nome = u"frmTabCompo"_s,
                        .titolo = u"Elenco Sedi"_s,
                        .etichetta = u"Denominazione Sede"_s,
                        .nomeGriglia = u"GrdComu"_s,
                        .didascalia = u"SEDI ACCREDITATE"_s,
                        .colonnaRicerca = 4,
                        .nessunoTrovato = u"Nessun componente trovato"_s,
                        .titoloNessuno = u"Ricerca componente"_s,
                        .nessunaRiga = u"Selezionare un componente oppure Uscire"_s,
                        .duplicato = u"Sede Accreditata già presente in elenco!"_s,
                        .titoloDuplicato = u"Sedi accreditate"_s},
                       services.de->rsCorsiCompo(), parent) {
    // Each step runs only after the one before it succeeds, and the first failing status is
    // returned, so a failed sort never opens the list.
    carica(
        [this] {
            // Every site of every operator, whatever another window left on the shared list.
            m_rs.closeUnfiltered();
            db::Status st = m_rs.setSort(u"GrupOpe, Operatore, Componente, Denominazione"_s);
            if (st.ok())
                st = m_rs.open();
            return st;
        },
        colonneSedi());
}

void frmTabCompo::impostaScelta() {
    const QString g = m_grid->columnText(0);
    const QString o = m_grid->columnText(1);
    const QString c = m_grid->columnText(2);
    // Columns 0 to 2 are GrupOpe, Operatore and Componente, and only GrupOpe is quoted. Example:
    // A, 12 and 3 give GrupOpe='A' And Operatore=12 And Componente=3.
    m_state.FiltroCorsiSede = u"GrupOpe='"_s + g + u"' And Operatore="_s + o + u" And Componente="_s + c;
    m_state.SedeAccreditataScelta = {g, o, c};
}

void frmTabCompo::azzeraScelta() {
    m_state.FiltroCorsiSede.clear();
    m_state.SedeAccreditataScelta = {QString(), QString(), QString()};
}

bool frmTabCompo::giaPresente(db::Status* st) {
    const QStringList& s = m_state.SedeAccreditataScelta;
    // The stored texts are read back as numbers: a missing entry or a non-numeric text becomes 0,
    // and the 64-bit result is narrowed to qint32.
    const SedePFA sede{s.value(0), qint32(s.value(1).toLongLong()), qint32(s.value(2).toLongLong())};
    return SedeInPFA(m_services.de->CorsiDB(), m_state.NumDomaCorrente, sede, st);
}

} // namespace legacy
