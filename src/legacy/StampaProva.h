#pragma once

namespace printing {
class MotoreStampa;
}

namespace legacy {

class CorniceLegacy;

// Four test pages joined into the application's PDF file: the page-and-PDF pipeline without
// any application content. Only with StampaPDF: otherwise the pages go to the printer or to
// document files and nothing is joined. An existing PDF of the application is replaced only
// when the user agrees. True when the PDF was made.
bool StampaProvaPdf(CorniceLegacy& c);

// Lends the driver to the engine for the print type "CippaLippa".
void installaStampaProva(printing::MotoreStampa& motore);

} // namespace legacy
