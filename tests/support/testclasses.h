#pragma once
// Several test classes in one executable, run as one CTest entry: each source file registers
// its class, and the main function runs them all, in the order of their names.
//
//   class TestHints : public QObject { Q_OBJECT ... };
//   JC_TEST_CLASS(TestHints)
//   ...
//   JC_TEST_MAIN_CLASSES()          // in one file of the executable

#include "tests/support/testdb.h"

#include <QObject>
#include <functional>
#include <memory>

namespace testsupport {

using TestClassMaker = std::function<std::unique_ptr<QObject>()>;

bool registerTestClass(const char *name, TestClassMaker make);
// Runs every registered class with the command line; 0 when all passed, 1 otherwise.
int runTestClasses(int argc, char **argv);

} // namespace testsupport

#define JC_TEST_CLASS(TestObject)                                                                   \
    namespace {                                                                                     \
    const bool TestObject##Registered = testsupport::registerTestClass(                             \
        #TestObject, [] { return std::unique_ptr<QObject>(std::make_unique<TestObject>()); });     \
    }

// main() of such an executable: exits with 77 (skipped) when the backend of this run is not available.
#define JC_TEST_MAIN_CLASSES()                                           \
    int main(int argc, char **argv)                                      \
    {                                                                    \
        QApplication app(argc, argv);                                    \
        if (!testsupport::backendAvailable()) return 77;                 \
        return testsupport::runTestClasses(argc, argv);                  \
    }
