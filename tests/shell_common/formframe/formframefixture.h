#pragma once
// What the tests of the common form pieces share: the sample fee query form opened by its
// function name, and a branch for the department chooser to list.

#include "shell/common/boxbehaviour.h"
#include "shell/common/chooser.h"
#include "shell/common/datagrid.h"
#include "shell/common/datebox.h"
#include "shell/common/formregistry.h"
#include "shell/common/gridview.h"
#include "shell/common/messages.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/servicecall.h"
#include "shell/common/statushints.h"
#include "shell/common/textrules.h"
#include "store/db.h"
#include "store/ruleerror.h"
#include "tests/shell_common/sampleforms.h"
#include "tests/support/testclasses.h"
#include "tests/support/testdb.h"
#include "tests/support/ui/formfixture.h"
#include "tests/support/ui/uidriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace ui = testsupport::ui;

namespace formframetest {

inline sample::FeeListForm *openFeeForm(ui::FormFixture &f)
{
    sample::registerForms();
    return qobject_cast<sample::FeeListForm *>(f.open(QStringLiteral("测试收费查询")));
}

inline void addBranch(store::Db &db, const QString &code, const QString &name)
{
    db.execWrite(QStringLiteral("INSERT INTO 部门信息 (部门编号, 部门名称) VALUES (?, ?)"), {code, name});
}

} // namespace formframetest

using namespace formframetest;
