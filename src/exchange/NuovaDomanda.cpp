// TEMPORARY: stands in until the data layer (DE, Recordset) lands on main; replaced then.
#include "exchange/NuovaDomanda.h"

namespace exchange {

int ProssimoProgressivo(core::AppState&, core::Services&)
{
    return -1;
}

EsitoAggiunta AggiungiDomanda(core::AppState&, core::Services&, qint32)
{
    return {false, QStringLiteral("Archivio non disponibile.")};
}

} // namespace exchange
