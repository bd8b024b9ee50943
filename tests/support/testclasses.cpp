/*
 * Keeps two registries of test suites, both filled by static initializers in the suites' source
 * files. The first is a name-keyed map whose classes runTestClasses runs in name order. The second
 * is a vector of makers keyed by source path, from which runTestSource runs exactly the one that
 * --test-source names. Both registries are function-local statics, so they already exist when the
 * first registration runs, whatever the order in which files are initialized.
 */
#include "tests/support/testclasses.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

namespace {
std::map<std::string, TestClassMaker> &testClasses()
{
    // The map is built on first use, which may happen during another file's static initialization.
    static std::map<std::string, TestClassMaker> classes;
    return classes;
}
std::vector<std::pair<QString, std::unique_ptr<QObject> (*)()>> &testSources()
{
    static std::vector<std::pair<QString, std::unique_ptr<QObject> (*)()>> sources;
    return sources;
}
} // namespace

bool registerTestSource(const char *file, std::unique_ptr<QObject> (*make)())
{
    testSources().emplace_back(QDir::fromNativeSeparators(QString::fromUtf8(file)), make);
    return true;
}

int runTestSource(int argc, char **argv)
{
    std::vector<char *> args(argv, argv + argc);
    QString wanted;
    for (auto it = args.begin(); it != args.end(); ++it) {
        // The option and its value are removed, so only the remaining arguments reach QTest.
        if (qstrcmp(*it, "--test-source") == 0 && it + 1 != args.end()) {
            wanted = QString::fromLocal8Bit(*(it + 1));
            args.erase(it, it + 2);
            break;
        }
    }
    std::unique_ptr<QObject> (*make)() = nullptr;
    QString suite;
    int matches = 0;
    for (const auto &[file, maker] : testSources()) {
        // A match is either the whole path or a tail that follows a "/". "stock/tst_goods.cpp"
        // matches ".../tests/stock/tst_goods.cpp", but "goods.cpp" does not match "tst_goods.cpp".
        if (!wanted.isEmpty() && (file == wanted || file.endsWith(QLatin1Char('/') + wanted))) {
            make = maker;
            suite = QFileInfo(file).completeBaseName();
            ++matches;
        }
    }
    // With no --test-source option, wanted stays empty and nothing matches, so the run also ends
    // here.
    if (matches != 1) {
        qWarning("%s: --test-source names %d of the %d suites; give one source, e.g. stock/tst_goods.cpp",
                 argv[0], matches, int(testSources().size()));
        return 2;
    }
    if (!backendAvailable())
        return 77;
    // Suites run side by side: each keeps its settings and state files under a name of its
    // own, as when each was a program of its own.
    QCoreApplication::setApplicationName(suite);
    std::unique_ptr<QObject> test = make();
    return QTest::qExec(test.get(), int(args.size()), args.data());
}

bool registerTestClass(const char *name, TestClassMaker make)
{
    // A second class of the same name is not added, and the call returns false.
    return testClasses().emplace(name, std::move(make)).second;
}

int runTestClasses(int argc, char **argv)
{
    int failed = 0;
    for (const auto &[name, make] : testClasses()) {
        std::unique_ptr<QObject> test = make();
        // qExec returns a nonzero count when tests fail; these are summed over all classes, and
        // only zero or nonzero reaches the exit code.
        failed += QTest::qExec(test.get(), argc, argv);
    }
    return failed == 0 ? 0 : 1;
}

} // namespace testsupport
