#pragma once
// The form a chooser test opens a chooser over: empty line edits named as the boxes the
// choosers' caller tags write into, in one Enter chain (for the "focus moves on" tags).
//
//   auto *opener = f.show(new ui::ChooserOpener(f.owner(), {"deptBox", "warehouseBox"}));
//   ... chooser->choose();
//   QCOMPARE(opener->text("deptBox"), "一分店");

#include "shell/common/formframe.h"

#include <QStringList>

class QLineEdit;

namespace testsupport::ui {

class ChooserOpener : public shell::FunctionForm {
public:
    ChooserOpener(QWidget *parent, const QStringList &boxNames);
    QLineEdit *edit(const QString &boxName) const;
    QString text(const QString &boxName) const;
    // The boxes holding text, by name.
    QVariantMap texts() const;
};

} // namespace testsupport::ui
