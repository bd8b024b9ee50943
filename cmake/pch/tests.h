// Precompiled once for every test program (they all reuse it): widgets.h and Qt Test.
#include "widgets.h"
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
