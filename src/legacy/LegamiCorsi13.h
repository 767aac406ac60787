#pragma once

#include "legacy/Edizione13.h"
#include "platform/ui/Binding.h"

namespace legacy {

// The earlier sheet's edition seen as a row for its binding table, and back: the table loads
// from recordEdizione13() and its values() are laid into an Edizione13 by applicaValori13().
// Besides the current sheet's columns it knows chkPOC_3..chkPOC_5, DesStato and DesCert.
// Column names are matched without regard to case.
ui::Record recordEdizione13(const Edizione13& ed);
// Sets the fields of the named columns; other fields keep their value.
void applicaValori13(const ui::ColumnValues& valori, Edizione13& ed);

} // namespace legacy
