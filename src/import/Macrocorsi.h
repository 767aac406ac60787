#pragma once

#include "import/Contesto.h"

namespace import {

// The approved projects and their macrocourses, protocol, approval act and recipients, expense
// templates and foreign partners, each from its file in the program folder. Each file is
// written in one transaction: a failing line leaves its table as it was. False after the
// failure or the empty-file report has been shown.
bool AggMacrocorsiProp(const Contesto& ctx);
bool AggMacrocorsiProtocollo(const Contesto& ctx);
bool AggProgettiDetermina(const Contesto& ctx);
bool AggMacrocorsiDestinatario(const Contesto& ctx);
bool AggMacrocorsiPropSpese(const Contesto& ctx);
bool AggPartnerIntermediari(const Contesto& ctx);

} // namespace import
