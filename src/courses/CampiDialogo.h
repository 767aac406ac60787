#pragma once

#include "platform/db/Value.h"
#include "platform/ui/Binding.h"

#include <QHash>
#include <QString>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
namespace ui {
class Ui;
}

namespace courses {

// A box's limit stops typing only: a stored text longer than the limit (a template row) is shown
// and written whole, and the box then takes no more characters than it holds.
void limitaDigitazione(QLineEdit* box, int limite);
void mostraTesto(QLineEdit* box, int limite, const QString& testo);
// The same for a multi-line box (the limit counts every character, line breaks included); a
// paste or drop is cut to what the box still takes, and `ui` says so.
void limitaDigitazione(QPlainTextEdit* box, int limite, ui::Ui& ui);
void mostraTesto(QPlainTextEdit* box, int limite, const QString& testo);

// A text box over a column, its limit kept for typing only (see above).
ui::Binding testoLimitato(QLineEdit* box, const QString& colonna, int limite);
ui::Binding testoLimitato(QPlainTextEdit* box, const QString& colonna, int limite, ui::Ui& ui);
// The state list over `Cod_Stato`: the first entry that begins with the row's code is chosen; the
// entry's first two characters are written.
ui::Binding listaStato(QComboBox* lista);

// A row given as column -> value (names without regard to case), read the way a binding table reads.
ui::Record recordDa(const QHash<QString, db::Value>& colonne);
// The text a binding table writes for a column; empty when it writes none.
QString testoDi(const ui::ColumnValues& valori, const QString& colonna);

} // namespace courses
