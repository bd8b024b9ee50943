#pragma once
// A fresh blank database for one test, on the backend the test run asks for
// (JUNCHENG_TEST_BACKEND=sqlite|pg; PostgreSQL through the server JUNCHENG_TEST_PG names).

#include "store/db.h"

#include <QApplication>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace testsupport {

// The suites of the shared test program, by the source file that holds each (JC_TEST_MAIN).
bool registerTestSource(const char *file, std::unique_ptr<QObject> (*make)());
// Runs the suite that --test-source names (a path ending the registered file's) with the
// rest of the command line: 2 when no suite or several match.
int runTestSource(int argc, char **argv);

store::Backend testBackend();
// Whether the chosen backend can run here (PostgreSQL needs JUNCHENG_TEST_PG).
bool backendAvailable();
// The PostgreSQL server of the test run, with dbname of the maintenance database.
store::ConnectionSettings pgServer();
// The libpq connection string of the settings (for psql and juncheng-admin --pg).
QString conninfo(const store::ConnectionSettings &settings);

class TestDatabase {
public:
    TestDatabase();                 // a new blank database, connected
    ~TestDatabase();
    store::Db &db() { return *m_db; }
    const store::ConnectionSettings &settings() const { return m_settings; }
    // Another workstation's connection to the same database.
    std::unique_ptr<store::Db> connect() const;
    QString tempPath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    store::ConnectionSettings m_settings;
    std::unique_ptr<store::Db> m_db;
};

} // namespace testsupport

// A suite's entry: it joins the one test program the suites share (tests/testmain.cpp),
// registered under its source file; each CTest entry runs one suite in a process of its own
// (--test-source), as a program of its own did, and skips (77) when the backend of its run
// is not available.
#define JC_TEST_MAIN(TestObject)                                                                    \
    namespace {                                                                                     \
    const bool TestObject##Registered = testsupport::registerTestSource(                            \
        __FILE__, [] { return std::unique_ptr<QObject>(std::make_unique<TestObject>()); });        \
    }
