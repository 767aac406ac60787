#pragma once

#include <QString>
#include <optional>

class QLineEdit;

namespace ui {

class Ui;

// The key filters of the text boxes. A key code is the character a key press delivers;
// the filter returns the code to let through, 0 when the key is swallowed.
char16_t TastoCancelletto(Ui& ui, char16_t key);
// Upper case stays inside Windows-1252, the code page every stored text ends up in: a
// letter whose capital is not there ("µ") is kept as typed.
char16_t TastoMaiuscolo(Ui& ui, char16_t key);
char16_t TastoNumerico(Ui& ui, char16_t key);
// Digits only (a code, not an amount: no decimal comma).
char16_t TastoCifre(Ui& ui, char16_t key);

enum class FiltroTasti { Cancelletto, Maiuscolo, Numerico, Cifre };

char16_t applicaFiltro(Ui& ui, FiltroTasti filtro, char16_t key);

// The same filter applied to text that arrives all at once (paste, drop, input-method
// commit): every character goes through the filter; control characters (line breaks) are
// dropped. One refused character refuses the whole text (std::nullopt), after the filter's
// message for that character.
std::optional<QString> filtraTesto(Ui& ui, FiltroTasti filtro, const QString& testo);

// Attaches a key filter to a text box: typed keys and input-method commits go through the
// filter before they reach the box; text that arrives all at once (paste, drop) is filtered
// as a whole and refused whole when one of its characters is refused, and said when the box's
// length cuts it. Only real shortcuts
// (Ctrl or Ctrl+Shift alone) pass unfiltered. The filter lives as long as the box.
void collegaFiltro(QLineEdit* box, Ui& ui, FiltroTasti filtro);

// Every way of putting text in a box at once (paste, drop) says when the box's length cut the text,
// and how long it may be. collegaFiltro does it too.
void collegaLimite(QLineEdit* box, Ui& ui);

// The message of a paste that the box's length cut: `inseriti` of the `incollati` characters went
// in a box of at most `massimo`. Every box that cuts a paste says it with this.
void avvisaTestoTroncato(Ui& ui, qsizetype massimo, qsizetype incollati, qsizetype inseriti);

} // namespace ui
