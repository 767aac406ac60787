#pragma once

namespace app {

// Builds the application object, the shared state and services, and runs the start-up sequence.
int run(int argc, char** argv);

} // namespace app
