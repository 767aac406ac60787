#pragma once

#include <QObject>
#include <functional>

namespace testsupport {

using Factory = std::function<QObject*()>;
int registerTest(const char* name, Factory factory);
// Runs every registered test class, or those named on the command line (before any Qt Test option).
int runAll(int argc, char** argv);

} // namespace testsupport

// Put QD_TEST(ClassName) after the class, then #include "tst_file.moc".
#define QD_TEST(Class)                                                                                       \
    static const int qd_test_registration_##Class =                                                          \
        testsupport::registerTest(#Class, [] { return new Class; });
