#pragma once

#include <QString>
#include <optional>

class QKeyEvent;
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

// The characters a box takes besides what its key filter says: those of Windows-1252, the code
// page of the transmission file and of every file sent (every box whose text is stored or sent),
// or any character (a box that names a file on this machine).
enum class Caratteri { Codifica, Tutti };

// What a box lets in: its key filter, if any, and its characters.
struct RegolaCasella {
    std::optional<FiltroTasti> filtro = std::nullopt;
    Caratteri caratteri = Caratteri::Codifica;
};

// How a text reaches a box: typed (a key or an input-method commit), pasted or dragged in.
enum class Arrivo { Digitato, Incollato, Trascinato };

// The text of every key, paste, drop or input-method commit, before it reaches a box: in a box of
// Windows-1252 a letter and its accents written apart are composed into one (NFC) first; a
// character outside the box's characters is refused with a beep and a message that names it, the
// others go through the key filter. Control characters are dropped, line breaks and tabs too
// unless `righe` (a multi-line box). One refused character refuses the whole text (std::nullopt),
// after the message for that character, which for a paste or drop says the text was not inserted.
std::optional<QString> filtraTesto(Ui& ui, const RegolaCasella& regola, const QString& testo,
                                   bool righe = false, Arrivo arrivo = Arrivo::Digitato);

// The text a key press types into a box: empty for an editing or navigation key and for a real
// shortcut (Ctrl or Ctrl+Shift alone), which type nothing.
QString testoDigitato(const QKeyEvent* ke);

// Attaches a box's rule to a one-line text box: typed keys and input-method commits go through
// filtraTesto before they reach the box; text that arrives all at once (paste, drop) is filtered
// as a whole, refused whole when one of its characters is refused, and said when the box's
// length cuts it. Text the program puts in the box is shown as it is. The rule lives as long as
// the box. FormBuilder attaches it to every box it builds: windows build their boxes there.
void collegaFiltro(QLineEdit* box, Ui& ui, const RegolaCasella& regola);

// The message of a paste that the box's length cut: `inseriti` of the `incollati` characters went
// in a box of at most `massimo`. Every box that cuts a paste says it with this.
void avvisaTestoTroncato(Ui& ui, qsizetype massimo, qsizetype incollati, qsizetype inseriti);

} // namespace ui
