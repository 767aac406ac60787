#pragma once

#include "courses/VerificaCorso.h"

#include <QString>
#include <optional>

namespace legacy {

// The earlier sheet's tab pages, by index.
namespace pagina13 {
inline constexpr int Macrocorso = 0;
inline constexpr int Partecipanti = 1;
inline constexpr int Percorso = 2;
inline constexpr int Spese = 3;
inline constexpr int Partner = 4;
inline constexpr int Soggetti = 5;
} // namespace pagina13

// What the earlier sheet's checks read, as the controls hold it.
struct DatiVerificaCorso13 {
    QString macrocorso; // list texts; empty: no entry chosen
    QString cert;
    QString dest;
    QString numAll0; // box texts
    QString numAll1;
    QString durata1;
    bool txtNumAll0Abilitato = true;
    bool txtNumAll1Abilitato = true;
    bool txtDurata1Abilitato = true;

    bool chkSLSIAbilitato = true;
    bool chkSLSI = false;
    bool chkSLNO = false;
    bool chkPreSI = false;
    bool chkPreNo = false;

    bool nuovoCorso = false;    // not stored yet: partners, subjects and expenses are not asked
    bool corsoInserito = false; // stored: its expense range and total are checked
    int partner = 0;            // partner intermediaries of the edition
    int soggetti = 0;           // other interested subjects
    QString fuoriIntervallo;    // the range check's lines; empty: every line within its range
    double totale = 0;          // the edition's expense total

    bool chkPOC4 = false;
    QString estremiAccordo;
};

// A count box as a whole number: empty is 0, "14,5" is 14 and "1,5" is 2 (half to even),
// "1.234" is 1234; a text that is no number (",", "1,2,3") gives nothing.
std::optional<int> NumeroCasella(const QString& testo);

// The checks in their fixed order; the first failure ends them, except the missing expense
// estimate, after which the framework-agreement check still runs. Reads only the values given.
courses::EsitoVerificaCorso VerifCorso13(const DatiVerificaCorso13& d);

// The check of the two yes/no pairs stored in GI and SL, kept with its own texts.
struct DatiGISL {
    bool chkGISI = false;
    bool chkGINO = false;
    bool chkSLSI = false;
    bool chkSLNO = false;
    QString lblTipoPercorso;
};
std::optional<courses::MessaggioVerifica> VerificaGISL(const DatiGISL& d);

} // namespace legacy
