/*
 * Keeps a process-wide list of test classes, filled by static initializers through registerTest,
 * and runs them with Qt Test. runAll splits the command line: an argument equal to a registered
 * class name selects that class, and every other argument goes to each qExec call.
 */
#include "TestRegistry.h"

#include <QApplication>
#include <QTest>
#include <memory>
#include <vector>

namespace testsupport {

namespace {
struct Entry {
    QByteArray name;
    Factory factory;
};
// A function-local static is built on first use, so registrations from other files' static
// initializers never reach an unbuilt vector.
std::vector<Entry>& registry() {
    static std::vector<Entry> r;
    return r;
}
} // namespace

int registerTest(const char* name, Factory factory) {
    registry().push_back({QByteArray(name), std::move(factory)});
    return int(registry().size());
}

int runAll(int argc, char** argv) {
    QApplication app(argc, argv);
    QList<QByteArray> only;
    QStringList qtArgs{QString::fromLocal8Bit(argv[0])};
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        bool isClass = false;
        for (const auto& e : registry())
            isClass = isClass || e.name == a;
        if (isClass)
            only << a;
        else
            qtArgs << QString::fromLocal8Bit(a);
    }
    int failed = 0;
    for (const auto& e : registry()) {
        if (!only.isEmpty() && !only.contains(e.name))
            continue;
        std::unique_ptr<QObject> t(e.factory());
        failed += QTest::qExec(t.get(), qtArgs);
    }
    return failed == 0 ? 0 : 1;
}

} // namespace testsupport
