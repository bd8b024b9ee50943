// The tests of the common form pieces (shell/common): one executable, one class per piece.

#include "tests/support/testclasses.h"

#include <QApplication>

JC_TEST_MAIN_CLASSES()
