#pragma once
// 客户信息列表: lists, searches, exports and deletes customer records; typing into the search
// box narrows the list (plate, name, phones, the name's pinyin initials), Enter picks. Opened by the
// customer entry form with the tag "会员录入", a pick loads the record there.

#include "shell/common/chooser.h"

class QLineEdit;

namespace customers {

class TListMemberForm : public shell::ChooserForm {
    Q_OBJECT
public:
    explicit TListMemberForm(QWidget *opener);
    static const QList<shell::ChooserTarget> &targets();

    void runSearch();

protected:
    bool canLeave() override;

private:
    void deleteCurrent();

    QLineEdit *m_search;
};

} // namespace customers
