#include "tests/support/testclasses.h"

#include <QTest>
#include <map>
#include <string>

namespace testsupport {

namespace {
std::map<std::string, TestClassMaker> &testClasses()
{
    static std::map<std::string, TestClassMaker> classes;
    return classes;
}
} // namespace

bool registerTestClass(const char *name, TestClassMaker make)
{
    return testClasses().emplace(name, std::move(make)).second;
}

int runTestClasses(int argc, char **argv)
{
    int failed = 0;
    for (const auto &[name, make] : testClasses()) {
        std::unique_ptr<QObject> test = make();
        failed += QTest::qExec(test.get(), argc, argv);
    }
    return failed == 0 ? 0 : 1;
}

} // namespace testsupport
