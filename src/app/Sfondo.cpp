/*
 * Gives a widget the background that the shared ui image helper applies.
 */
#include "app/Sfondo.h"

#include "platform/ui/Immagini.h"

namespace app {

void impostaSfondo(QWidget* w) {
    ui::Immagini::applyBackground(w);
}

} // namespace app
