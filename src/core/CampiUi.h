#pragma once

#include "core/KeyFilters.h"

#include <QString>
#include <QStringView>

class QLineEdit;
class QWidget;

namespace ui {
class Ui;
}

namespace core {

struct AppState;

// Attaches a key filter to a text box: typed keys go through the filter before they reach
// the box; text that arrives all at once (paste, drop) is filtered as a whole and refused
// whole when one of its characters is refused. The filter lives as long as the box.
void collegaFiltro(QLineEdit* box, ui::Ui& ui, FiltroTasti filtro);

// False, with the message (titled "Verifica dati") and the focus on the control, when the
// control's text is empty; a text of blanks counts as filled.
bool VerificaCampoVuoto(ui::Ui& ui, QWidget* control, const QString& messaggio);

// Reformats the box's text with the number format, keeping the caret after its digits.
void FormattaNumero(QLineEdit* box, QStringView formato);

// Checks the box's address: the message of the first rule broken and the focus back on the
// box; sets state.EmailValida.
void ControllaEmailCampo(ui::Ui& ui, AppState& state, QLineEdit* box);

// Shows the help topic of a context number, or says that the help file is missing.
void MostraAiuto(ui::Ui& ui, const AppState& state, int contesto);

} // namespace core
