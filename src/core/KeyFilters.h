#pragma once

#include <QString>
#include <optional>

namespace ui {
class Ui;
}

namespace core {

// The key filters of the text boxes. A key code is the character a key press delivers;
// the filter returns the code to let through, 0 when the key is swallowed.
char16_t TastoCancelletto(ui::Ui& ui, char16_t key);
char16_t TastoMaiuscolo(ui::Ui& ui, char16_t key);
char16_t TastoNumerico(ui::Ui& ui, char16_t key);

enum class FiltroTasti { Cancelletto, Maiuscolo, Numerico };

char16_t applicaFiltro(ui::Ui& ui, FiltroTasti filtro, char16_t key);

// The same filter applied to text that arrives all at once (paste, drop): every character
// goes through the filter; control characters (line breaks) are dropped. One refused character refuses the
// whole text (std::nullopt), after the filter's message for that character.
std::optional<QString> filtraTesto(ui::Ui& ui, FiltroTasti filtro, const QString& testo);

} // namespace core
