#include "customers/forms/entermemberform.h"
#include "customers/forms/registercustomers.h"
#include "sampledata/vehicles.h"
#include "shell/core/vincheck.h"
#include "tests/support/ui/formfixture.h"
#include "tests/support/ui/uidriver.h"

#include <QLineEdit>
#include <QTest>
#include "tests/support/testdb.h"

namespace ui = testsupport::ui;

class VinCheckTest : public QObject {
    Q_OBJECT
private slots:
    void rule_data()
    {
        QTest::addColumn<QString>("vin");
        QTest::addColumn<QString>("problem");   // empty: passes
        const QString none;
        // Valid, check digit computed: North America (Honda, with X; Tesla; Toyota Canada), China.
        QTest::newRow("honda") << "1HGCM82633A004352" << none;
        QTest::newRow("check digit X") << "1M8GDM9AXKP042788" << none;
        QTest::newRow("tesla") << "5YJ3E1EA2KF317000" << none;
        QTest::newRow("toyota canada") << "2T1BURHE3JC074375" << none;
        QTest::newRow("shanghai vw, X") << "LSVAU218XN2183294" << none;
        QTest::newRow("faw vw") << "LFV2A21K5A4000001" << none;
        QTest::newRow("lower case, spaces") << " 1hgcm82633a004352 " << none;
        // Europe and Japan carry no check digit: position 9 is whatever the maker put there.
        QTest::newRow("europe, no digit") << "WVWZZZ1KZ6W612305" << none;
        QTest::newRow("japan, no digit") << "JHMCM56517C404453" << none;
        // Not 17 characters: not a modern VIN, kept as typed.
        QTest::newRow("16 characters") << "1HGCM82633A00435" << none;
        QTest::newRow("empty") << "" << none;
        // Mistyped.
        QTest::newRow("last digit wrong") << "1HGCM82633A004353"
                                          << "VIN码第9位校验位应为5，现为3，可能有字符输错了。";
        QTest::newRow("two swapped") << "LFV2A21K5A4000010" << "VIN码第9位校验位应为6，现为5，可能有字符输错了。";
        QTest::newRow("check digit not X") << "LSVAU2180N2183294" << "VIN码第9位校验位应为X，现为0，可能有字符输错了。";
        QTest::newRow("letter O for zero") << "1HGCM8263OA004352"
                                           << "VIN码第10位是字母O，VIN码不用字母I、O、Q（可能是数字1或0）。";
        QTest::newRow("letter I, europe too") << "WVWZZZ1KZ6W6I2305"
                                              << "VIN码第13位是字母I，VIN码不用字母I、O、Q（可能是数字1或0）。";
        QTest::newRow("Q") << "LFV2A21K5A400000Q" << "VIN码第17位是字母Q，VIN码不用字母I、O、Q（可能是数字1或0）。";
        QTest::newRow("dash") << "LFV2A21K5-4000001" << "VIN码第10位“-”不是字母或数字。";
        QTest::newRow("emoji") << QStringLiteral("LFV2A21K5A40000\U0001F697") << "VIN码第16位“\U0001F697”不是字母或数字。";
        QTest::newRow("chinese") << "LFV2A21K5A400000京" << "VIN码第17位“京”不是字母或数字。";
    }

    void rule()
    {
        QFETCH(QString, vin);
        QFETCH(QString, problem);
        QCOMPARE(shell::vinProblem(vin), problem);
    }

    // The demo's and the benchmark's vehicles carry valid VINs: a clerk tabbing through a
    // customer's record is not warned about a VIN nobody mistyped.
    void sampleVehiclesPass()
    {
        for (int i = 0; i < 2000; ++i) {
            const QString vin = sampledata::vehicleOwner(42, i).vin;
            QVERIFY2(shell::vinProblem(vin).isEmpty(), qPrintable(vin + shell::vinProblem(vin)));
        }
    }

    // Leaving the customer's VIN box with a mistyped VIN warns once; the clerk keeps it.
    void warnsOnLeaving()
    {
        customers::registerCustomerForms();
        ui::FormFixture f;
        QWidget *form = f.open(QStringLiteral("TEnterMemberForm"));
        QVERIFY(ui::click(form, QStringLiteral("新增")));
        auto *vin = qobject_cast<QLineEdit *>(ui::box(form, QStringLiteral("VIN码")));
        QVERIFY(vin);
        ui::type(vin, QStringLiteral("1HGCM82633A004353"));
        ui::leave(vin);
        QCOMPARE(f.messages().lastText(), QStringLiteral("VIN码第9位校验位应为5，现为3，可能有字符输错了。\n"
                                                         "请核对车辆上的VIN码；如确认无误，可以保留。"));
        QCOMPARE(vin->text(), QStringLiteral("1HGCM82633A004353"));
        const int shown = f.messages().count();
        vin->setFocus();
        ui::leave(vin);
        QCOMPARE(f.messages().count(), shown);
        ui::type(vin, QStringLiteral("1HGCM82633A004352"));
        ui::leave(vin);
        QCOMPARE(f.messages().count(), shown);
    }
};

JC_TEST_MAIN(VinCheckTest)
#include "tst_vincheck.moc"
