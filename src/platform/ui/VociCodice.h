#pragma once

#include <QString>

class QComboBox;

namespace ui {

// Lists whose entries carry their code as item data, read back by code rather than by cutting
// the text. A stored code such a list does not offer gets an entry of its own, marked as not
// offered, so that it is shown and written back as stored (and a check may refuse it); showing
// it is no change.

// Selects entry `indice`; with `indice` < 0, a marked entry added for `codice` (shown as `testo`,
// the code when that is empty). A marked entry selected before leaves.
void selezionaOAggiungi(QComboBox* list, int indice, const QString& codice, const QString& testo);
// Selects the entry with that code (the empty code: the first, empty entry), else a marked one.
void scegliCodice(QComboBox* list, const QString& codice, const QString& testo);
// The entry at `indice` is shown only for a stored code: the list does not offer it.
bool voceAggiunta(const QComboBox* list, int indice);
// The list shows a code that it does not offer.
bool voceNonAmmessa(const QComboBox* list);

} // namespace ui
