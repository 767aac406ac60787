#pragma once

#include "courses/Edizione.h"
#include "platform/ui/Binding.h"

namespace courses {

// The edition value seen as a row for the sheet's binding table, and back: the binding table
// loads from recordEdizione() and its values() are laid into an Edizione by applicaValori().
// Column names are matched without regard to case.
ui::Record recordEdizione(const Edizione& ed);
// Sets the fields of the named columns; other fields keep their value.
void applicaValori(const ui::ColumnValues& valori, Edizione& ed);

// A caption or box text as the sheet shows numbers ("1.234,50") read as a double; 0 when empty.
double numeroDaTesto(const QString& testo);

} // namespace courses
