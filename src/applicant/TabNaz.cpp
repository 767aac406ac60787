/*
 * Builds the foreign-state picker on the shared search frame. It opens the shared states recordset
 * only if it is closed, binds code and name to the grid, and on confirm stores the selected code
 * and name in the application state.
 */
#include "applicant/TabNaz.h"

#include "core/AppState.h"
#include "core/Services.h"
#include "data/DE.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ErroreComune.h"
#include "platform/ui/Immagini.h"
#include "platform/ui/Ui.h"

using namespace Qt::StringLiterals;

namespace applicant {

TabNaz::TabNaz(core::AppState& state, core::Services& services, QWidget* parent)
    : TabellaRicerca(state, services, parent) {
    setObjectName(u"TabNaz"_s);
    setWindowTitle(u"Tabella Stati esteri"_s);
    costruisci(u"GrdNaz"_s, u"Nome Stato"_s, u"txtRicNaz"_s);
    m_grid->setCaption(u"STATI ESTERI"_s);
    ui::Immagini::applyBackground(this);

    m_rs = &m_services.de->rsStatiEsteri();
    // A recordset that is already open is reused as it is. Only a closed one goes through the
    // retry loop, and giving up leaves the grid unbound so that showEvent ends the dialog.
    if (!m_rs->isOpen() && !carica([this] { return m_rs->open(); }))
        return;
    m_grid->bind(m_rs,
                 {{u"CodStato"_s, u"Codice"_s, 80, {}}, {u"DenomStato"_s, u"Deniminazione"_s, 360, {}}});
}

QString TabNaz::messaggioNessuno() const {
    return u"Nessuno Stato trovato"_s;
}

QString TabNaz::titoloNessuno() const {
    return u"Ricerca stato"_s;
}

void TabNaz::cmdSele2_Click() {
    const QString codice = m_grid->columnText(0);
    if (codice.isEmpty()) {
        m_services.ui->msgBox(u"Selezionare uno Stato Estero oppure Uscire"_s, ui::Buttons::Ok,
                              ui::Icon::Exclamation, u"Stati esteri"_s);
        return;
    }
    m_state.CodStatoScelto = codice;
    m_state.DesStatoScelto = m_grid->columnText(1);
    accept();
}

} // namespace applicant
