/*
 * Checks what the print layouts make of card tickets, service note tickets and decoration notes.
 * Each test builds rows in a test database through the same calls the forms use, passes them to a
 * layout's build function, and compares the resulting page model's texts, paper, margins and
 * bands. A decoration note is written straight into its two tables so its amounts are known
 * exactly, then loaded back, totalled and laid out; the display form is then opened on it through
 * the form fixture. The last test writes PDFs, kept in the folder named by JUNCHENG_KEEP_PDF when
 * that is set.
 */
#include "customers/cards/cardservice.h"
#include "customers/servicenotes/servicenotes.h"
#include "print/capitalamount.h"
#include "print/layouts/decorationnote.h"
#include "print/layouts/servicetickets.h"
#include "print/renderer.h"
#include "shell/common/datagrid.h"
#include "store/blankdb.h"
#include "workshop/decoration/decorationnotes.h"
#include "workshop/decoration/forms/listrepairinfoform.h"

#include "tests/support/fixtures.h"
#include "tests/support/testdb.h"
#include "tests/support/ui/formfixture.h"
#include "tests/support/ui/uidriver.h"

#include <QApplication>
#include <QFileInfo>
#include <QTest>

using namespace customers;
namespace ui = testsupport::ui;

namespace {

// A fixed day, so the dates the layouts print can be compared with literal text; the card's end
// date in cardTicketLinesInOrder is this day plus thirty.
const QDate kToday(2026, 5, 20);

// A decoration note with two lines: 2 × 12.345 of material and labour fees 50 + 30.
void insertDecorationNote(store::Db &db, const QString &number, bool paid)
{
    // The header row, where paid sets 付款标志; that flag decides whether the printed page header
    // carries the unpaid mark.
    db.execWrite(QStringLiteral("INSERT INTO 装簧单主表 (装簧单编号, 服务部门, 接收时间, 车牌号码, 托修单位, 付款标志, 保修项目一) "
                                "VALUES (?,?,?,?,?,?,?)"),
                 {number, store::kHeadOfficeName, kToday, QStringLiteral("粤B8"), QStringLiteral("陈先生"), paid ? 1 : 0,
                  QStringLiteral("贴膜")});
    // First line: labour 50 and material 12.345 × 2. Its stored 金额合计 of 74.69 is the material
    // rounded to 24.69 plus the 50 of labour, and it is the figure the display form's footer sums.
    db.execWrite(QStringLiteral("INSERT INTO 装簧单子表 (装簧单编号, 托收项目, 工时费, 物品名称, 物品单价, 物品数量, 金额合计) "
                                "VALUES (?,?,?,?,?,?,?)"),
                 {number, QStringLiteral("贴膜"), store::Money::fromYuan(50).toVariant(), QStringLiteral("太阳膜"), 12.345, 2.0,
                  store::Money::parse(QStringLiteral("74.69")).toVariant()});
    // Second line: labour only, with no material and no 金额合计. The footer therefore stays at 74.69,
    // while the printed total still counts its 30.
    db.execWrite(QStringLiteral("INSERT INTO 装簧单子表 (装簧单编号, 托收项目, 工时费) VALUES (?,?,?)"),
                 {number, QStringLiteral("安装"), store::Money::fromYuan(30).toVariant()});
}

} // namespace

class PrintedNotesTest : public QObject {
    Q_OBJECT
private slots:
    void cardTicketLinesInOrder()
    {
        testsupport::TestDatabase t;
        auto &db = t.db();
        CardOpening c;
        c.department = store::kHeadOfficeName;
        c.openedOn = kToday;
        c.number = QStringLiteral("K1");
        c.kind = kCountAndTimeCard;
        c.plate = QStringLiteral("粤B1");
        c.typeName = QStringLiteral("年卡");
        c.uses = QStringLiteral("12");
        c.price = QStringLiteral("360.5");
        c.payment = QStringLiteral("现金");
        c.start = kToday;
        c.end = kToday.addDays(30);
        c.customer = QStringLiteral("张三");
        // openCard stores the card and returns the id that cardRow reads the printed row back by;
        // a new card has been used 0 times.
        const int id = openCard(db, c, testsupport::clerk(), kToday);
        // Built with the default paper, which gives the 55 by 100 page checked below.
        const print::PageModel m = print::TPrintMeiyongCardForm::build(cardRow(db, id), {});
        QCOMPARE(m.pageCount(), 1);
        QCOMPARE(m.page.paper, QSizeF(55, 100));
        QCOMPARE(m.page.margins, QMarginsF(6, 1, 1, 5));
        const QStringList texts = m.texts();
        const QStringList expected = {store::kHeadOfficeName, "会员卡号：", "K1", "车牌号码：", "粤B1", "客户名称：", "张三",
                                      "会员卡名称：", "年卡", "开卡日期：", "2026-05-20", "会员卡可用次数：", "12", "次",
                                      "会员卡已用次数：", "0", "次", "开始使用时间：", "2026-05-20", "结束使用时间：",
                                      "2026-06-19", "开卡金额：", "360.50", "元", "备注：", "多谢惠顾，欢迎下次光临！"};
        // Only the leading texts are compared, in order, because the last text is the time of
        // printing, which differs on each run.
        QCOMPARE(texts.mid(0, expected.size()), expected);
        QCOMPARE(texts.size(), expected.size() + 1);   // and the time of printing
    }

    // Every ticket paper carries the same texts, on one page, inside its printable width.
    void ticketsFitEveryPaper()
    {
        testsupport::TestDatabase t;
        const QString no = beginServiceNote(t.db(), store::kHeadOfficeName, kToday);
        const QVariantMap row = serviceNoteRow(t.db(), no);
        const QStringList roll55 = print::TPrintMeiyongForm::build(row, {}).texts();
        // For each paper, the name maps back to the same value, both ticket layouts fit on one
        // page, and every item's rectangle lies inside the margins.
        for (print::TicketPaper paper : print::ticketPapers()) {
            const QString name = print::ticketPaperName(paper);
            QCOMPARE(print::ticketPaperFromName(name), paper);
            for (const print::PageModel &m : {print::TPrintMeiyongForm::build(row, {}, paper),
                                              print::TPrintMeiyongCardForm::build({}, {}, paper)}) {
                QCOMPARE(m.pageCount(), 1);
                const QRectF printable(m.page.margins.left(), m.page.margins.top(), m.page.contentWidth(),
                                       m.page.contentHeight());
                // The failure message names the paper and the text of the item that falls outside.
                for (const print::PageItem &item : m.pages.front().items)
                    QVERIFY2(printable.contains(item.rect), qPrintable(name + QLatin1Char(' ') + item.text));
            }
            // The texts match the 55 roll's except for the last one, so changing the paper moves
            // items but changes no other text.
            QCOMPARE(print::TPrintMeiyongForm::build(row, {}, paper).texts().mid(0, roll55.size() - 1), roll55.mid(0, roll55.size() - 1));
        }
        QCOMPARE(print::TPrintMeiyongForm::build(row, {}, print::TicketPaper::Roll80).page.paper.width(), 80.0);
        // An unknown paper name falls back to the 55 roll instead of failing.
        QCOMPARE(print::ticketPaperFromName(QStringLiteral("未知")), print::TicketPaper::Roll55);
    }

    void noteTicketPrintsEvenWhenEmpty()
    {
        testsupport::TestDatabase t;
        auto &db = t.db();
        const QString no = beginServiceNote(db, store::kHeadOfficeName, kToday);
        ServiceNote n;
        n.number = no;
        n.department = store::kHeadOfficeName;
        n.date = kToday;
        n.plate = QStringLiteral("粤B2");
        n.type = ServiceType::WalkIn;
        n.amount = QStringLiteral("25");
        n.payment = QStringLiteral("现金");
        n.staff = QStringLiteral("李四");
        saveServiceNote(db, n, testsupport::clerk(), kToday);
        // A walk-in note has no card, so the card labels print with nothing after them; the amount
        // 25 prints as 25.00.
        const QStringList texts = print::TPrintMeiyongForm::build(serviceNoteRow(db, no), {}).texts();
        const QStringList expected = {store::kHeadOfficeName, no, "2026-05-20", "车牌号码：", "粤B2", "结算类型：", "现金",
                                      "收费金额：", "25.00", "元", "会员卡编号：", "会员卡已用次数：", "次", "会员卡剩余次数：",
                                      "次", "施工员：", "李四", "备注：", "多谢惠顾，欢迎下次光临！"};
        QCOMPARE(texts.mid(0, expected.size()), expected);
        // An empty row still gives one 55 by 90 page with the closing line, so a ticket can be
        // printed for a note that has no values.
        const print::PageModel empty = print::TPrintMeiyongForm::build({}, {});
        QCOMPARE(empty.pageCount(), 1);
        QCOMPARE(empty.page.paper, QSizeF(55, 90));
        QVERIFY(empty.texts().contains(QStringLiteral("多谢惠顾，欢迎下次光临！")));
    }

    void decorationTotalAndUnpaidMark_data()
    {
        QTest::addColumn<bool>("paid");
        QTest::newRow("paid") << true;
        QTest::newRow("unpaid") << false;
    }
    void decorationTotalAndUnpaidMark()
    {
        QFETCH(bool, paid);
        testsupport::TestDatabase t;
        auto &db = t.db();
        insertDecorationNote(db, QStringLiteral("000000000007"), paid);
        const workshop::DecorationNote note = workshop::loadDecorationNote(db, QStringLiteral("000000000007"));
        QCOMPARE(note.lines.size(), 2);
        // 24.69 of material (24.69 to the cent) and 80 of labour.
        const store::Money total = print::decorationTotal(note.lines);
        // 104.69 is 24.69 + 50 + 30, which equals the stored 74.69 of the first line plus the
        // second line's 30.
        QCOMPARE(total.toString2(), QStringLiteral("104.69"));
        const print::PageModel m = print::TPrintForm5::build(workshop::decorationPrintValues(db, note), note.lines);
        QCOMPARE(m.pageCount(), 1);
        // The summary band carries the total twice: in figures with the yuan sign, and written out
        // in capital characters.
        const QStringList summary = m.pages[0].texts(print::BandKind::Summary);
        QVERIFY(summary.contains(QStringLiteral("￥104.69")));
        QVERIFY(summary.contains(QStringLiteral("壹佰零肆元陆角玖分")));
        // The unpaid mark sits in the page header exactly when the note was inserted with 付款标志 0.
        QCOMPARE(m.pages[0].texts(print::BandKind::PageHeader).contains(QStringLiteral("（未付款）")), !paid);
        // The detail band shows the material amount rounded to the cent.
        QVERIFY(m.pages[0].texts(print::BandKind::Detail).contains(QStringLiteral("24.69")));
    }

    void decorationWithoutLinesPrintsNothing()
    {
        testsupport::TestDatabase t;
        auto &db = t.db();
        // A header with only a number and a department, and no lines.
        db.execWrite(QStringLiteral("INSERT INTO 装簧单主表 (装簧单编号, 服务部门) VALUES ('000000000008', ?)"),
                     {store::kHeadOfficeName});
        const workshop::DecorationNote note = workshop::loadDecorationNote(db, QStringLiteral("000000000008"));
        QVERIFY(note.isFound());
        // A note that is found but has no lines gives an empty page model, so there is nothing to
        // print.
        QVERIFY(print::TPrintForm5::build(workshop::decorationPrintValues(db, note), note.lines).isEmpty());
    }

    void decorationDisplayOpensOnANumber()
    {
        ui::FormFixture f;
        insertDecorationNote(f.db(), QStringLiteral("000000000009"), false);
        auto *form = f.show(new workshop::TListRepairInfoForm(f.owner()));
        // showNote returns false for a number that has no note, and true once a stored number is
        // given.
        QVERIFY(!form->showNote(QStringLiteral("000000000099")));
        QVERIFY(form->showNote(QStringLiteral("000000000009")));
        QCOMPARE(form->boxText(QStringLiteral("车牌号码")), QStringLiteral("粤B8"));
        QCOMPARE(form->boxText(QStringLiteral("接收时间")), QStringLiteral("2026-05-20"));
        QCOMPARE(form->boxText(QStringLiteral("保修项目一")), QStringLiteral("贴膜"));
        // 付款标志 was inserted as 0, so the form shows the unpaid state.
        QVERIFY(form->isUnpaidShown());
        QCOMPARE(form->lineGrid()->rowCount(), 2);
        // The footer sums 金额合计 over both lines: 74.69 from the first and nothing from the second.
        QCOMPARE(form->lineGrid()->footerText(QStringLiteral("金额合计")), QStringLiteral("74.69"));
        form->close();
    }

    // The pages written as PDF (for looking at them: JUNCHENG_KEEP_PDF=folder).
    void pagesWriteAsPdf()
    {
        testsupport::TestDatabase t;
        auto &db = t.db();
        insertDecorationNote(db, QStringLiteral("000000000010"), false);
        const workshop::DecorationNote note = workshop::loadDecorationNote(db, QStringLiteral("000000000010"));
        // Without JUNCHENG_KEEP_PDF, the files go to a temporary path of the test database.
        const QString folder = qEnvironmentVariable("JUNCHENG_KEEP_PDF", t.tempPath({}));
        const QString decoration = folder + QStringLiteral("/decoration.pdf");
        QVERIFY(print::writePdf(print::TPrintForm5::build(workshop::decorationPrintValues(db, note), note.lines), decoration));
        QVERIFY(QFileInfo(decoration).size() > 0);
        // The empty note ticket is written as well, using its one-page layout.
        QVERIFY(print::writePdf(print::TPrintMeiyongForm::build({}, {}), folder + QStringLiteral("/noteticket.pdf")));
    }
};

JC_TEST_MAIN(PrintedNotesTest)
#include "tst_printednotes.moc"
