// The main window's commands that read the database.
#include "app/Main.h"
#include "platform/ui/ErroreComune.h"

#include "applicant/Seldoma.h"
#include "core/AppState.h"
#include "core/General.h"
#include "core/Services.h"
#include "data/ControlliDomanda.h"
#include "data/DE.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Ui.h"

#include <QProgressBar>

using namespace Qt::StringLiterals;

namespace app {

namespace {

// Counts the rows of a named command's source under a filter, in the database.
int conta(db::Recordset& rs, const db::Filter& filtro, db::Status& st) {
    return int(rs.count(filtro, &st));
}

} // namespace

// The register lives in its own scope, so it is destroyed before the labels are refreshed; the
// wait cursor covers only its construction, not the time it is shown.
void Main::cmdSelDoma_Click() {
    int esito = 0;
    {
        std::unique_ptr<applicant::Seldoma> registro;
        {
            ui::WaitCursor attesa(*m_s.ui);
            registro = std::make_unique<applicant::Seldoma>(m_state, m_s, m_finestre.CreaNuovaDomanda, this);
        }
        emit registroInApertura();
        esito = m_s.ui->showModal(registro.get());
    }
    aggiornaEtichette();
    // Ending the program here skips cmdEsci_Click. The connection is closed before the exit code
    // is emitted and the window is closed.
    if (esito == applicant::Seldoma::RisultatoTermina) {
        // An unexpected failure the user chose not to retry: end without the exit sequence.
        m_terminato = true;
        chiudiConnessione();
        emit programmaTerminato(1);
        close();
        return;
    }
    // If the register closes with no application current, the program takes the normal exit path.
    if (!m_state.hasCurrentApplication())
        cmdEsci_Click();
}

// Returning true lets the caller's do-while loop run the failed read again. On false, m_terminato
// is set before close() is called.
bool Main::erroreImprevisto(const db::Status& st, const QString& titolo) {
    if (ui::chiediRiprova(*m_s.ui, st, titolo))
        return true;
    m_terminato = true;
    chiudiConnessione();
    emit programmaTerminato(1);
    close();
    return false;
}

int Main::contaDomande() {
    db::Status st;
    const int n = conta(m_s.de->rsDomande(), {}, st);
    // Unlike the other counts, a failure here shows no retry box and simply yields 0.
    return st.ok() ? n : 0;
}

bool Main::esisteSedeLegale() {
    db::Status st;
    int n = 0;
    // The loop repeats while the count fails and the user picks Retry. If the program ends
    // instead, st is still not ok, so the result is false.
    do {
        n = conta(m_s.de->rsQryCompo(),
                  db::Filter::text(m_state.FiltroOperatore).and_(db::Filter::eq(u"TipoCompo"_s, u"SL"_s)),
                  st);
    } while (!st.ok() && erroreImprevisto(st, ui::ProgramTitle));
    return st.ok() && n > 0;
}

int Main::contaEdizioni() {
    db::Status st;
    int n = 0;
    do {
        // Only the editions of the current application (NumDomaCorrente) are counted.
        n = conta(m_s.de->rsCorsiProp(), db::Filter::eq(u"NumDoma"_s, m_state.NumDomaCorrente), st);
    } while (!st.ok() && erroreImprevisto(st, ui::ProgramTitle));
    return n;
}

int Main::contaPromotori() {
    db::Status st;
    int n = 0;
    do {
        n = conta(m_s.de->rsPromotoriSostenitori_Oper(), {}, st);
    } while (!st.ok() && erroreImprevisto(st, ui::ProgramTitle));
    return n;
}

void Main::chiudiConnessione() {
    // The close is guarded on de and on an open database, so a second call does nothing.
    if (m_s.de && m_s.de->CorsiDB().isOpen())
        m_s.de->CorsiDB().close();
}

QString Main::ControllaDatiSedi() {
    db::Status st;
    return data::ControllaDatiSedi(m_s.de->CorsiDB(), m_state.NumDomaCorrente, st);
}

bool Main::ControllaDomanda() {
    // A locked application skips the checks and counts as passed.
    if (m_state.DomandaBloccata)
        return true;
    // The bar runs from 1 to 6 and starts at 1.
    m_PB1->setRange(1, 6);
    m_PB1->setValue(1);
    mostraAttesa(true);
    m_PB1->show();
    m_s.ui->setWaitCursor(true);
    m_s.ui->processEvents();

    // The fine lambda undoes the wait panel and the cursor, and every exit from the loop calls it.
    const auto fine = [this] {
        mostraAttesa(false);
        m_s.ui->setWaitCursor(false);
        m_s.ui->processEvents();
    };
    int passi = 0;
    const auto avanza = [&] {
        // Within one run, only the second progress callback moves the bar, from 1 to 2. Every
        // callback processes pending events.
        if (++passi == 2)
            m_PB1->setValue(m_PB1->value() + 1);
        m_s.ui->processEvents();
    };
    for (;;) {
        // The counter is reset so that a retried run counts its callbacks afresh.
        passi = 0;
        const data::EsitoControlliDomanda e =
            data::ControllaDomanda(m_s.de->CorsiDB(), m_state.NumDomaCorrente, avanza);
        switch (e.esito) {
        case data::EsitoControlliDomanda::Esito::Superati:
            fine();
            return true;
        case data::EsitoControlliDomanda::Esito::Rifiutata:
            m_s.ui->msgBox(e.messaggio, ui::Buttons::Ok, ui::Icon::Critical, e.titolo);
            fine();
            return false;
        case data::EsitoControlliDomanda::Esito::ErroreDatabase:
            // The checks only read: Retry runs them again; Cancel ends the program.
            if (!erroreImprevisto(e.stato, e.dove)) {
                fine();
                return false;
            }
            break;
        }
    }
}

} // namespace app
