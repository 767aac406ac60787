#pragma once

class QWidget;

namespace app {

// Gives a window the program's background (imgSfondoForm): a light blue gradient.
void impostaSfondo(QWidget* w);

} // namespace app
