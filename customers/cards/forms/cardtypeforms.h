#pragma once
// "会员卡设置" (TInitMemberObjectForm): the card types in an editable grid; "新增" opens a
// new row (Esc gives it up), "保存" stores the new row and any edited ones, "删除" removes a
// type for managers and administrators. "会员卡类型清单" (TListMemberObjectForm): the card
// type chooser; the tag "会员卡查询" puts the picked name into the card query's 条件 box.

#include "shell/common/chooser.h"
#include "shell/common/setupform.h"

namespace customers {

class TInitMemberObjectForm : public shell::SetupForm {
    Q_OBJECT
public:
    explicit TInitMemberObjectForm(QWidget *parent);

    void addNew() override;
    void save() override;
    void remove() override;
    void cancelEditing() override;

protected:
    QList<QVariantMap> storedRows() override;

private:
    void openRows();
};

class TListMemberObjectForm : public shell::ChooserForm {
    Q_OBJECT
public:
    explicit TListMemberObjectForm(QWidget *opener);
    static const QList<shell::ChooserTarget> &targets();
};

} // namespace customers
