#pragma once

// Two print routines of the course-edition sheets: the draft of the edition through the print
// engine ("BOZZA CORSO"), and the page of the edition's earlier funding request, made in the
// sheet's own PDF print like its other pages.
//
// The draft is one flow for any sheet; the sheet lends its own steps (the earlier sheet's
// "Stampa Bozza del Corso" runs it so):
//     printing::AzioniBozzaCorso azioni;
//     azioni.verifica = [this] { return VerifCorso(); };
//     azioni.salva = [this] { return <AggQuery succeeded>; };
//     azioni.stampa = [this] {
//         printing::SchedeEdizione schede;
//         printing::ViewStam v(m_state, m_services, &schede, this);
//         m_services.ui->showModal(&v);
//         return v.riuscita();
//     };
//     azioni.ricarica = [this](const QString& corso) { return AggControl(corso); };
//     printing::StampaBozzaCorso(m_state, *m_services.ui, db, lblCorso->text(), azioni);

#include "printing/DatiStampa.h"

#include <QString>
#include <functional>

namespace core {
struct AppState;
}
namespace db {
class Connection;
}
namespace doc {
class Documento;
}
namespace ui {
class Ui;
}

namespace printing {

class StampaEdizione;

// What the sheet runs around the draft. Each says why itself when it gives false; an empty one
// is skipped.
struct AzioniBozzaCorso {
    std::function<bool()> verifica; // the edition's checks
    std::function<bool()> salva;    // the edition written (never called on a locked application)
    std::function<bool()> stampa;   // the engine's window, modal; true when its print ran to the end
    // After the engine's window, whatever its outcome: the site's editions read again, the
    // position on the printed edition (its code given) and the sheet shown from its stored row.
    std::function<bool(const QString& corso)> ricarica;
};

enum class EsitoBozzaCorso {
    NonVerificata, // the checks failed: nothing saved or printed
    NonSalvata,    // the save failed: nothing printed
    NonRiuscita,   // the engine's print was cancelled or failed
    Effettuata,    // printed and announced
};

// The draft of the edition shown, whose code the sheet's label holds: checks, save (not on a
// locked application), FiltroCorso and "BOZZA CORSO" for the engine, its window; then the sheet's
// own filter back and the sheet reloaded on that edition; "Stampa Bozza del Corso effettuata."
// only when the engine's print ran to its end.
EsitoBozzaCorso StampaBozzaCorso(core::AppState& state, ui::Ui& ui, db::Connection& db,
                                 const QString& lblCorso, const AzioniBozzaCorso& azioni);

// The filling of the earlier funding request page from the edition row.
void riempiPrecedenti(doc::Documento& d, const Riga& edizione);

// The earlier funding request page of the edition, one page of the sheet's own print.
// False when the page could not be made (its reason has been shown).
bool StampaPrecedenti(StampaEdizione& pagine, const Riga& edizione);

} // namespace printing
