/*
 * Test executable entry: hands the whole command line to runAll.
 */
#include "TestRegistry.h"

int main(int argc, char** argv) {
    return testsupport::runAll(argc, argv);
}
