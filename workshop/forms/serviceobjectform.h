#pragma once
// "服务类别设置": the service categories. A new category is a row added by "新增" and
// stored by "保存"; the grid itself never adds or stores a row.

#include "shell/common/setupform.h"

namespace workshop {

class TInitServiceObjectForm : public shell::SetupForm {
    Q_OBJECT
public:
    explicit TInitServiceObjectForm(QWidget *parent = nullptr);

    void addNew() override;
    void save() override;
    void remove() override;

protected:
    QList<QVariantMap> storedRows() override;
};

} // namespace workshop
