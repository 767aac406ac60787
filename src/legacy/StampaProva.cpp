#include "legacy/StampaProva.h"

#include "core/AppState.h"
#include "data/Lookups.h"
#include "legacy/DocumentiCornice.h"
#include "legacy/DocumentiLegacy.h"
#include "platform/doc/PdfJoiner.h"
#include "platform/ui/Ui.h"
#include "printing/MotoreStampa.h"

#include <QDateTime>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace legacy {

namespace {

constexpr int PagineProva = 4;
const QString Titolo = u"Compilazione File di stampa"_s;

} // namespace

bool StampaProvaPdf(CorniceLegacy& c) {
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
    if (c.pagineScritte().size() != PagineProva) {
        c.svuotaPagine();
        ui.msgBox(u"Non tutte le pagine di prova sono state prodotte: il file PDF non è stato creato."_s,
                  ui::Buttons::Ok, ui::Icon::Exclamation, u"Errore generico"_s);
        return false;
    }
    const core::AppState& st = c.state();
    const QString file = st.PercorsoProgramma + u"QD58VREL-"_s + st.GrupOpeCorrente +
                         st.OperatoreCorrente.trimmed() + u'-' +
                         data::RecuperaSigProv(ui, c.db(), st.ProvCorrente) + u"-Domanda"_s +
                         QString::number(st.NumDomaCorrente) + u".pdf"_s;
    if (QFileInfo::exists(file) &&
        ui.msgBox(u"Il file "_s + file + u" esiste già.\r\nSostituirlo con le pagine di prova?"_s,
                  ui::Buttons::YesNo, ui::Icon::Question, Titolo) != ui::Answer::Yes) {
        c.svuotaPagine();
        return false;
    }
    const QString errore = doc::unisciPdf(c.pagineScritte(), file,
                                          {u"VRK Lorvenia"_s, u"Brenvasca"_s, QDateTime::currentDateTime()});
    c.svuotaPagine();
    if (!errore.isEmpty()) {
        ui.msgBox(u"Impossibile creare il file PDF "_s + file + u" --> "_s + errore +
                      u"\r\nLa stampa è stata interrotta; ripetere la stampa."_s,
                  ui::Buttons::Ok, ui::Icon::Exclamation, u"Errore generico"_s);
        return false;
    }
    ui.msgBox(u"E' stato creato il file "_s + file + u"."_s, ui::Buttons::Ok, ui::Icon::Information, Titolo);
    return true;
}

void installaStampaProva(printing::MotoreStampa& motore) {
    motore.setStampaProvaPdf([](printing::MotoreStampa& m) {
        CorniceLegacy c(m.state(), m.ui(), m.db());
        c.setAvanzamento([&m](int n) { m.mostraAvanzamento(n); });
        c.setAnnullato([&m] { return m.annullato(); });
        StampaProvaPdf(c);
    });
}

} // namespace legacy
