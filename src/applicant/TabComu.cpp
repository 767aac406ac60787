/*
 * Builds the municipality picker on the shared search frame. The constructor re-sorts and reopens
 * the shared municipalities-with-province recordset inside the retry loop, then binds four of its
 * columns to the grid. Confirming copies the selected row into the application state. The
 * destructor closes that recordset through closeUnfiltered.
 */
#include "applicant/TabComu.h"

#include "core/AppState.h"
#include "core/Services.h"
#include "data/DE.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Ui.h"

using namespace Qt::StringLiterals;

namespace applicant {

TabComu::TabComu(core::AppState& state, core::Services& services, QWidget* parent)
    : TabellaRicerca(state, services, parent) {
    setObjectName(u"TabComu"_s);
    setWindowTitle(u"Tabella Comuni"_s);
    costruisci(u"GrdComu"_s, u"Nome Comune"_s, u"txtRicComu"_s);
    m_grid->setCaption(u"COMUNI ITALIANI"_s);

    m_rs = &m_services.de->rsQryComuniProv();
    // The recordset is closed before the sort is set and then reopened, so each opening re-reads
    // it in name order; a failed setSort skips the open and goes straight to the retry box.
    const bool caricato = carica([this] {
        m_rs->close();
        db::Status st = m_rs->setSort(u"Denominazione"_s);
        if (st.ok())
            st = m_rs->open();
        return st;
    });
    // The wait cursor is cleared once loading ends, whether it succeeded or the user gave up.
    m_services.ui->setWaitCursor(false);
    // After a failed load the grid stays unbound, and showEvent ends the dialog with
    // RisultatoTermina.
    if (!caricato)
        return;
    m_grid->bind(m_rs, {{u"CodComune"_s, u"Cod. Istat"_s, 80, {}},
                        {u"Denominazione"_s, u"Denominazione"_s, 300, {}},
                        {u"Cap"_s, u"CAP"_s, 70, {}},
                        {u"SigProv"_s, u"Prov"_s, 50, {}}});
}

TabComu::~TabComu() {
    if (m_rs) {
        m_rs->closeUnfiltered();
    }
}

QString TabComu::messaggioNessuno() const {
    return u"Nessun comune trovato"_s;
}

QString TabComu::titoloNessuno() const {
    return u"Ricerca comune"_s;
}

void TabComu::cmdSele2_Click() {
    const QString codice = m_grid->columnText(0);
    if (codice.isEmpty()) {
        m_services.ui->msgBox(u"Selezionare un comune oppure Uscire"_s, ui::Buttons::Ok,
                              ui::Icon::Exclamation, ui::Title::empty());
        return;
    }
    m_state.ComuneScelto = codice;
    // The grid shows code, name, CAP and province in columns 0 to 3, while DatiComuneScelto takes
    // name, province and CAP: hence the order 1, 3, 2.
    m_state.DatiComuneScelto = {m_grid->columnText(1), m_grid->columnText(3), m_grid->columnText(2)};
    accept();
}

} // namespace applicant
