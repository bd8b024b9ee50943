#pragma once
#include "shell/core/programinfo.h"

#include "shell/common/formframe.h"

#include <QDialog>
#include <QStringList>

namespace shell {

// "关于软件": closes on "退出" or a click anywhere on its body. It names the connected
// database when there is one; "复制诊断信息" puts what the support person asks for on the
// clipboard (diagnosticReport), "第三方软件声明" shows the notices of the libraries used.
class TAbortSoftForm : public QDialog {
    Q_OBJECT
public:
    explicit TAbortSoftForm(QWidget *parent = nullptr);
protected:
    void mousePressEvent(QMouseEvent *event) override;
private:
    void copyDiagnostics();
};

// The third-party notices (packaging/third-party-notices.txt, built into the program and
// installed beside its copyright file).
QString thirdPartyNotices();

// "第三方软件声明": the notices, read-only.
class TThirdPartyNoticesForm : public FunctionForm {
    Q_OBJECT
public:
    explicit TThirdPartyNoticesForm(QWidget *parent);
};

} // namespace shell
