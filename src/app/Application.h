#pragma once

#include "app/Avvio.h"
#include "app/Finestre.h"

namespace app {

// The windows of the main window's commands, as far as they are built.
FinestreMain finestreProgramma();
// The start-up steps that load reference tables and run the first installation.
PassiInstallazione passiInstallazione();

// Builds the application object, the shared state and services, and runs the start-up sequence.
int run(int argc, char** argv);

} // namespace app
