/*
 * Builds four test pages through the legacy frame and, only when PDF output is on, joins them into
 * the application's PDF file, asking before replacing an existing one. The frame's page list is
 * emptied at the start and on every exit, so leftover pages never reach a later join.
 * installaStampaProva hands the engine a callback that builds a frame over the engine's state, UI
 * and database, forwards progress and cancellation to the engine, and runs the driver.
 */
#include "legacy/StampaProva.h"

#include "core/AppState.h"
#include "legacy/DocumentiCornice.h"
#include "legacy/DocumentiLegacy.h"
#include "platform/ui/Ui.h"
#include "printing/CicloStampa.h"
#include "printing/MotoreStampa.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace legacy {

namespace {

constexpr int PagineProva = 4;
const QString Titolo = u"Compilazione File di stampa"_s;

} // namespace

bool StampaProvaPdf(CorniceLegacy& c) {
    // Numbering restarts at 1 for the first test page, and pages left by an earlier print are
    // dropped.
    c.ContatorePagine = 0;
    c.svuotaPagine();
    for (int i = 0; i < PagineProva; ++i) {
        ++c.ContatorePagine;
        StampaPaginaProva(c);
        if (c.StampaInterrotta)
            break;
    }
    // Cancelled, stopped, or pages that went to the printer or to files: nothing to join.
    if (c.StampaInterrotta || c.annullato() || !c.state().StampaPDF) {
        c.svuotaPagine();
        return false;
    }
    ui::Ui& ui = c.ui();
    // A short count, such as 3 when one page failed to write, would give an incomplete file, so
    // nothing is joined.
    if (c.pagineScritte().size() != PagineProva) {
        c.svuotaPagine();
        ui.msgBox(u"Non tutte le pagine di prova sono state prodotte: il file PDF non è stato creato."_s,
                  ui::Buttons::Ok, ui::Icon::Exclamation, u"Errore generico"_s);
        return false;
    }
    const core::AppState& st = c.state();
    const QString file = printing::nomePdfDomanda(ui, c.db(), st);
    if (QFileInfo::exists(file) &&
        ui.msgBox(u"Il file "_s + file + u" esiste già.\r\nSostituirlo con le pagine di prova?"_s,
                  ui::Buttons::YesNo, ui::Icon::Question, Titolo) != ui::Answer::Yes) {
        c.svuotaPagine();
        return false;
    }
    const QString errore = printing::unisciPagine(c.pagineScritte(), file);
    // The pages are dropped whether or not the join succeeded; a non-empty error text means it
    // failed.
    c.svuotaPagine();
    if (!errore.isEmpty()) {
        printing::mostraPdfNonCreato(ui, file, errore);
        return false;
    }
    printing::mostraPdfCreato(ui, file);
    return true;
}

void installaStampaProva(printing::MotoreStampa& motore) {
    motore.setStampaProvaPdf([](printing::MotoreStampa& m) {
        // The frame and the captured engine reference live only while the callback runs.
        CorniceLegacy c(m.state(), m.ui(), m.db());
        c.setAvanzamento([&m](int n) { m.mostraAvanzamento(n); });
        c.setAnnullato([&m] { return m.annullato(); });
        StampaProvaPdf(c);
    });
}

} // namespace legacy
