#pragma once

#include "legacy/DocumentiDati.h"

namespace legacy {

class CorniceLegacy;

// The older documents of the print engine. Each makes one document through the frame; the
// caller raises ContatorePagine before each one and stops its run when StampaInterrotta is set.
// The edition documents print the edition row they are given (a row of QryCorsi).

// Sections left out of the application: no document. Section 04 says so under DEBUG.
void StampaSezione03(CorniceLegacy& c);
void StampaSezione04(CorniceLegacy& c);

void StampaFrontespizioB(CorniceLegacy& c); // front page naming the regional office
void StampaSchedaATS(CorniceLegacy& c);     // the members of the temporary grouping
void StampaChecklist(CorniceLegacy& c);     // three fixed check boxes

void StampaCaratteristicheCorso(CorniceLegacy& c, const Riga& edizione); // _07
// Numbered from ContatorePagine, which ends on the document's last page.
void StampaDescrizioneCorso(CorniceLegacy& c, const Riga& edizione);    // _08
void StampaContenutiCorso(CorniceLegacy& c, const Riga& edizione);      // _09
void StampaDescrizioneCorsoP10(CorniceLegacy& c, const Riga& edizione); // older programme, never a PDF page
void StampaContenutiCorsoP11(CorniceLegacy& c, const Riga& edizione);
void StampaSpeseCorso06(CorniceLegacy& c, const Riga& edizione);
void StampaSchedaCorsoPrecedente(CorniceLegacy& c, const Riga& edizione);

void StampaPaginaProva(CorniceLegacy& c); // the header alone

} // namespace legacy
