#include "printing/StampaBozzaCorso.h"

#include "core/AppState.h"
#include "data/DomandaBloccata.h"
#include "platform/doc/Documento.h"
#include "platform/ui/ErroreComune.h"
#include "platform/ui/Ui.h"
#include "printing/StampaEdizione.h"

using namespace Qt::StringLiterals;

namespace printing {

namespace {

const QString TitoloBozza = u"Stampa Corso"_s;

// Whether the sheet may write the edition before the draft. A locked application is printed as
// stored; so is one another workstation has just transmitted, and the user is told.
enum class Scrittura { Consentita, Bloccata, Errore };

Scrittura scritturaConsentita(const core::AppState& state, ui::Ui& ui, db::Connection& db) {
    if (state.DomandaBloccata)
        return Scrittura::Bloccata;
    const db::Status st = data::VerificaDomandaModificabile(db, state.NumDomaCorrente);
    if (st.ok())
        return Scrittura::Consentita;
    if (st.code == db::ErrorCode::BadValue) {
        ui.msgBox(st.text + u"\r\nIl corso viene stampato come è memorizzato."_s, ui::Buttons::Ok,
                  ui::Icon::Information, TitoloBozza);
        return Scrittura::Bloccata;
    }
    ui.msgBox(u"Impossibile verificare lo stato della domanda:\r\n"_s + ui::testoErrore(st), ui::Buttons::Ok,
              ui::Icon::Exclamation, TitoloBozza);
    return Scrittura::Errore;
}

void mettiValore(doc::Documento& d, const db::Value& v, const QString& segnaposto, bool grassetto) {
    d.SostituisciSegnaposto(TestoCampo(v), segnaposto, u"Arial"_s, 10, grassetto, false, false);
}

} // namespace

EsitoBozzaCorso StampaBozzaCorso(core::AppState& state, ui::Ui& ui, db::Connection& db,
                                 const QString& lblCorso, const AzioniBozzaCorso& azioni) {
    if (azioni.verifica && !azioni.verifica())
        return EsitoBozzaCorso::NonVerificata;
    switch (scritturaConsentita(state, ui, db)) {
    case Scrittura::Errore:
        return EsitoBozzaCorso::NonSalvata;
    case Scrittura::Consentita:
        if (azioni.salva && !azioni.salva())
            return EsitoBozzaCorso::NonSalvata;
        break;
    case Scrittura::Bloccata:
        break;
    }
    // The engine's filter names the edition without its site; the sheet's own comes back after.
    const QString filtroScheda = state.FiltroCorso;
    state.FiltroCorso =
        u"NumDoma="_s + QString::number(state.NumDomaCorrente) + u"  AND Corso = '"_s + lblCorso + u"'"_s;
    state.TipoStampa = u"BOZZA CORSO"_s;
    const bool riuscita = azioni.stampa && azioni.stampa();
    state.FiltroCorso = filtroScheda;
    // Another workstation may have changed or deleted the edition meanwhile: the sheet shows it as
    // stored now (and says so itself when it is gone).
    if (azioni.ricarica)
        (void)azioni.ricarica(lblCorso);
    if (!riuscita)
        return EsitoBozzaCorso::NonRiuscita;
    ui.msgBox(u"Stampa Bozza del Corso effettuata."_s, ui::Buttons::Ok, ui::Icon::Information, TitoloBozza);
    return EsitoBozzaCorso::Effettuata;
}

void riempiPrecedenti(doc::Documento& d, const Riga& e) {
    mettiValore(d, e[u"Corso"], u"<Corso>"_s, true);
    d.SegnaCasella(u"<chkAltro>"_s, !e[u"pre"].isNull() && e[u"pre"].toBool());
    mettiValore(d, e[u"Bando"], u"<BandoRif>"_s, false);
    mettiValore(d, e[u"Autorita"], u"<BandoAutorita>"_s, false);
    mettiValore(d, e[u"Misura"], u"<bandoMisura>"_s, false);
    mettiValore(d, e[u"DataPresentazione"], u"<bandoDataPres>"_s, false);
    mettiValore(d, e[u"DataScadenza"], u"<bandoDataScad>"_s, false);
}

bool StampaPrecedenti(StampaEdizione& pagine, const Riga& edizione) {
    return pagine.pagina(u"_HW52VREL_05b.html"_s,
                         [&edizione](doc::Documento& d) { riempiPrecedenti(d, edizione); });
}

} // namespace printing
