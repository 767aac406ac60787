#pragma once

#include "courses/VerificaCorso.h"

#include <QString>
#include <optional>

namespace legacy {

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

// The checks in their fixed order; the first failure ends them, except the missing expense
// estimate, after which the framework-agreement check still runs. Reads only the values given.
courses::EsitoVerificaCorso VerifCorso13(const DatiVerificaCorso13& d);

} // namespace legacy
