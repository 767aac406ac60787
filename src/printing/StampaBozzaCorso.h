#pragma once

// Two print routines of the course-edition sheet that no command of the program calls today:
// the older draft of the edition through the print engine ("BOZZA CORSO"), and the page of the
// edition's earlier funding request, made in the sheet's own PDF print like its other pages.
//
// How the sheet would run the draft, with the connection of its edition rows:
//     printing::AzioniBozzaCorso azioni;
//     azioni.verifica = [this] { return VerifCorso(); };
//     azioni.salva = [this] { return <AggQuery succeeded>; };
//     azioni.stampa = [this] {
//         printing::SchedeEdizione schede;
//         printing::ViewStam v(m_state, m_services, &schede, this);
//         m_services.ui->showModal(&v);
//         return v.riuscita();
//     };
//     azioni.ricarica = [this] { <reopen the edition rows, find lblCorso, AggControl> };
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
    std::function<void()> ricarica; // the sheet's rows reopened on the edition and shown again
};

enum class EsitoBozzaCorso {
    NonVerificata, // the checks failed: nothing saved or printed
    NonSalvata,    // the save failed: nothing printed
    NonRiuscita,   // the engine's print was cancelled or failed
    Effettuata,    // printed and announced
};

// The draft of the edition shown, whose code the sheet's label holds: checks, save (not on a
// locked application), FiltroCorso and "BOZZA CORSO" for the engine, its window, the sheet
// reloaded; "Stampa Bozza del Corso effettuata." only when the engine's print ran to its end.
EsitoBozzaCorso StampaBozzaCorso(core::AppState& state, ui::Ui& ui, db::Connection& db,
                                 const QString& lblCorso, const AzioniBozzaCorso& azioni);

// The filling of the earlier funding request page from the edition row.
void riempiPrecedenti(doc::Documento& d, const Riga& edizione);

// The earlier funding request page of the edition, one page of the sheet's own print.
// False when the page could not be made (its reason has been shown).
bool StampaPrecedenti(StampaEdizione& pagine, const Riga& edizione);

} // namespace printing
