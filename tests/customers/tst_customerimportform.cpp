// The customer import form, once through as a counter clerk uses it: the template, a sheet
// with mistakes shown on their rows, the save of the rest.
#include "customers/customerimport.h"
#include "customers/forms/importmemberform.h"
#include "customers/forms/registercustomers.h"
#include "shell/common/datagrid.h"
#include "shell/common/formframe.h"
#include "shell/common/gridexport.h"
#include "shell/core/csvtext.h"
#include "shell/core/workbook.h"
#include "tests/support/fixtures.h"
#include "tests/support/importtemplate.h"
#include "tests/support/ui/formfixture.h"
#include "tests/support/ui/uidriver.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include "tests/support/testdb.h"

namespace ui = testsupport::ui;
using testsupport::count;

// Drives the import form once as a user would: export the template, import a CSV with faults,
// answer the save first without and then with a Yes, and save again with nothing left.
class CustomerImportFormTest : public QObject {
    Q_OBJECT
private slots:
    void templateThenImportThenSave()
    {
        ui::FormFixture f;
        customers::registerCustomerForms();
        // The form is opened by its title, which only works after registerCustomerForms has run.
        QDialog *form = f.open(QStringLiteral("客户资料导入"));
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("客户资料导入"));

        // "格式导出": the titles of the sheet, nothing else.
        const importtest::ExportedTemplate templ = importtest::exportTemplate(form);
        QVERIFY(!templ.path.isEmpty());
        QVERIFY2(templ.read.ok(), qPrintable(templ.read.error));
        // The exported template read back holds exactly one row, the titles, equal to
        // customerImportTitles().
        QCOMPARE(templ.read.rows.size(), 1);
        QCOMPARE(templ.titles, customers::customerImportTitles());

        // Five cars, two with mistakes, one with a mistyped VIN.
        auto row = [](const QString &plate, const QString &owner, const QString &annual = {}, const QString &vin = {}) {
            QStringList r(customers::ImportColumnCount);
            r[customers::ImportPlate] = plate;
            r[customers::ImportOwner] = owner;
            r[customers::ImportAnnualCheck] = annual;
            r[customers::ImportVin] = vin;
            return r;
        };
        const QString path = f.database().tempPath(QStringLiteral("customers.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Sheet rows 2 to 6: a sound row, a month 13, a VIN that gives only a warning, a repeat of
        // row 2's plate, and another sound row, so two rows have problems and three are saved.
        file.write(shell::csvBytes(templ.titles, {row(QStringLiteral("粤A10001"), QStringLiteral("张三"), QStringLiteral("2026/9/1")),
                                            row(QStringLiteral("粤A10002"), QStringLiteral("李四"), QStringLiteral("2026-13-01")),
                                            row(QStringLiteral("粤A10003"), QStringLiteral("王五"), {}, QStringLiteral("1HGCM82633A004353")),
                                            row(QStringLiteral("粤A10001"), QStringLiteral("赵六")),
                                            row(QStringLiteral("粤A10005"), QStringLiteral("钱七"))}));
        file.close();
        // The file dialog is replaced by a chooser that returns the written path, and cleared
        // again right after the import so it does not linger.
        customers::TImportMemberForm::setFileChooser([&](QWidget *) { return path; });
        // The next message box shown gets Yes.
        f.messages().answerNext(QMessageBox::Yes);
        QVERIFY(ui::click(form, QStringLiteral("数据导入")));
        customers::TImportMemberForm::setFileChooser({});
        QCOMPARE(f.messages().lastText(), QStringLiteral("数据已经导入内存中, 请先校对客户资料是否正确, 若正确请按保存资料即可完成!"));
        shell::DataGrid *grid = ui::grid(form);
        QCOMPARE(grid->rowCount(), 5);
        QCOMPARE(grid->displayText(0, QStringLiteral("年审时间")), QStringLiteral("2026-09-01"));
        QCOMPARE(grid->displayText(1, QStringLiteral("问题")),
                 QStringLiteral("年审时间\"2026-13-01\"不是日期,请写成2026-03-05这样的日期!"));
        QCOMPARE(grid->displayText(2, QStringLiteral("问题")), QString());
        QCOMPARE(grid->displayText(2, QStringLiteral("提醒")), QStringLiteral("VIN码第9位校验位应为5，现为3，可能有字符输错了。"));
        QCOMPARE(grid->displayText(3, QStringLiteral("问题")), QStringLiteral("车牌号码与第2行相同,不能重复导入!"));
        QCOMPARE(grid->displayText(3, QStringLiteral("行号")), QStringLiteral("5"));
        QCOMPARE(static_cast<shell::FunctionForm *>(form)->statusText(),
                 QStringLiteral("共5行客户资料,其中2行有问题(见问题列),保存时不导入。"));
        // Importing only fills the grid; nothing reaches the table until a save.
        QCOMPARE(count(f.db(), "客户信息表"), 0);

        // "否" writes nothing; "是" the three sound rows.
        QVERIFY(ui::click(form, QStringLiteral("保存资料")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("有2行客户资料有问题,不会导入;保存其余的3行吗？"));
        QCOMPARE(count(f.db(), "客户信息表"), 0);
        f.messages().answerNext(QMessageBox::Yes);
        QVERIFY(ui::click(form, QStringLiteral("保存资料")));
        QCOMPARE(count(f.db(), "客户信息表"), 3);
        // After the save the grid is emptied, so the next save finds nothing and shows
        // kNoCustomersToImport.
        QCOMPARE(grid->rowCount(), 0);
        QCOMPARE(static_cast<shell::FunctionForm *>(form)->statusText(), QStringLiteral("客户资料保存成功,共导入3个客户档案。"));

        // Nothing left to save.
        QVERIFY(ui::click(form, QStringLiteral("保存资料")));
        QCOMPARE(f.messages().lastText(), customers::kNoCustomersToImport);
        QVERIFY(ui::click(form, QStringLiteral("关闭")));
    }
};

JC_TEST_MAIN(CustomerImportFormTest)
#include "tst_customerimportform.moc"
