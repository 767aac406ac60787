/*
 * Filters the characters typed or pasted into text boxes. Each filter passes a character on,
 * possibly changed, or swallows it by returning 0; it beeps and shows a message when it does,
 * except for Enter in a numeric box. filtraTesto runs a whole text through applicaFiltro one
 * character at a time.
 */
#include "core/KeyFilters.h"

#include "platform/ui/Ui.h"

using namespace Qt::StringLiterals;

namespace core {

namespace {
constexpr char16_t Backspace = 8;
constexpr char16_t Invio = 13;
constexpr char16_t Cancelletto = u'#';
} // namespace

char16_t TastoCancelletto(ui::Ui& ui, char16_t key) {
    if (key == Cancelletto) {
        ui.beep();
        ui.msgBox(u"Non è possibile inserire il carattere #."_s, ui::Buttons::Ok, ui::Icon::Information,
                  u"Verifica cancelletto"_s);
        return 0;
    }
    return key;
}

char16_t TastoMaiuscolo(ui::Ui& ui, char16_t key) {
    // The # check comes first, so a # gets its message and 0 instead of being upper-cased.
    if (TastoCancelletto(ui, key) == 0)
        return 0;
    return QChar(key).toUpper().unicode();
}

char16_t TastoNumerico(ui::Ui& ui, char16_t key) {
    if ((key >= u'0' && key <= u'9') || key == u',' || key == Backspace)
        return key;
    // A full stop is let through as a comma, the only separator this filter accepts.
    if (key == u'.')
        return u',';
    if (key == Invio)
        return 0;
    ui.beep();
    ui.msgBox(u"Carattere non numerico"_s, ui::Buttons::Ok, ui::Icon::Information, u"Campo Numerico"_s);
    return 0;
}

char16_t applicaFiltro(ui::Ui& ui, FiltroTasti filtro, char16_t key) {
    switch (filtro) {
    case FiltroTasti::Cancelletto:
        return TastoCancelletto(ui, key);
    case FiltroTasti::Maiuscolo:
        return TastoMaiuscolo(ui, key);
    case FiltroTasti::Numerico:
        return TastoNumerico(ui, key);
    }
    return key;
}

std::optional<QString> filtraTesto(ui::Ui& ui, FiltroTasti filtro, const QString& testo) {
    QString out;
    out.reserve(testo.size());
    for (const QChar c : testo) {
        // These characters are skipped first, so Backspace and Enter from a paste never reach
        // TastoNumerico.
        if (c.unicode() < 32) // line breaks and other control characters never reach a box
            continue;
        const char16_t k = applicaFiltro(ui, filtro, c.unicode());
        // The first refused character ends the loop, so at most one message is shown.
        if (k == 0)
            return std::nullopt;
        out.append(QChar(k));
    }
    return out;
}

} // namespace core
