// main() of the test program the suites share: runs the one suite --test-source names.
#include "tests/support/testdb.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return testsupport::runTestSource(argc, argv);
}
