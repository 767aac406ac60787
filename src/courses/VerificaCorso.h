#pragma once

#include "courses/Edizione.h"
#include "platform/db/Status.h"
#include "platform/ui/Ui.h"

#include <QString>
#include <array>
#include <vector>

namespace courses {

// The tab pages of the edition sheet, by index.
namespace scheda {
inline constexpr int Classificazione = 0;
inline constexpr int Partecipanti = 1;
inline constexpr int Durata = 2;
inline constexpr int Preventivo = 3;
inline constexpr int Priorita = 4;
inline constexpr int Soggetti = 5;
} // namespace scheda

// What the edition checks read: the edition as the sheet holds it (codes empty when a list
// shows its empty entry, numbers read with an empty box as 0), the ticks of the yes/no pairs,
// which focus targets are enabled, and for a stored edition its partners, subjects and total.
// A list that shows a stored code it no longer offers.
struct VoceNonAmmessa {
    QString campo;  // the list's object name
    QString codice; // the code as stored
};

struct DatiVerificaCorso {
    Edizione ed;
    // Reading what the checks need failed: the checks stop on it, naming the failure.
    db::Status lettura;

    bool chkGISI = false;
    bool chkGINO = false;
    // The macrocourse's template admits escorts (never the pair's enabled state, which a
    // locked application clears).
    bool accompagnatoriPrevisti = true;
    bool chkPreSI = false;
    bool chkPreNo = false;

    bool txtNumGGviaggioAbilitato = true;
    std::array<bool, 3> txtNumAllAbilitato{true, true, true}; // txtNumAll(0..2)
    // The language-support box has no key filter: false when its text is no number.
    bool sostLingNumerico = true;
    // The lists that show a stored code they no longer offer, in the sheet's order.
    std::vector<VoceNonAmmessa> nonAmmesse;

    bool domandaBloccata = false;    // transmitted: shown and printed as stored, dates not refused
    bool edizioneRegistrata = false; // the edition has its row: the last checks run
    int partner = 0;                 // rows of the foreign-partner grid
    int soggetti = 0;                // rows of the other-subject grid
    double totaleSpese = 0;          // the expense total shown
};

// One box the checks show. `campo` is the object name of the control that takes the focus
// (empty: none), `pagina` the tab brought to the front (-1: none).
struct MessaggioVerifica {
    QString testo;
    ui::Title titolo;
    ui::Icon icona = ui::Icon::Critical;
    QString campo;
    int pagina = -1;
};

// The boxes in the order they are shown; ok is false when a blocking check failed (the last
// blocking box is then where the focus stays).
struct EsitoVerificaCorso {
    bool ok = true;
    std::vector<MessaggioVerifica> messaggi;

    // The first blocking message: the one that names the failing check.
    const MessaggioVerifica* bloccante() const;
};

// The edition checks in their fixed order; the first blocking failure ends them, the warnings
// and the expense check of a stored edition do not. Reads only the values given.
EsitoVerificaCorso VerifCorso(const DatiVerificaCorso& d);

} // namespace courses
