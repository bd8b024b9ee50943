// A note begun on a workstation that then went down leaves its reserved header behind:
// no list shows it, the next note of its kind is not held up by it, and the sweep removes
// it once it has lain there a day, never a note saved or begun today.

#include "app/registerforms.h"
#include "customers/servicenotes/servicenotes.h"
#include "shell/common/formregistry.h"
#include "stock/queries/stocknotequeries.h"
#include "stock/stockin/stockinservice.h"
#include "stock/stockout/stockoutservice.h"
#include "stock/stocktake/stocktakeservice.h"
#include "store/reservednotes.h"
#include "tests/reliability/formwalk.h"
#include "tests/settlements/settlementfixture.h"
#include "tests/stockin/stockinfixture.h"
#include "tests/support/fixtures.h"
#include "tests/support/snapshot.h"
#include "tests/support/ui/formfixture.h"
#include "workshop/repairorders.h"

#include <QAbstractButton>
#include <QPointer>
#include <QRadioButton>
#include <QSet>
#include <QTest>

using namespace reliability;

namespace {

using Begin = std::function<QString(store::Db &)>;

// One way to begin a note of each kind of reserved header.
QList<std::pair<QString, Begin>> beginnings()
{
    return {
        {QStringLiteral("入库单主表"), [](store::Db &db) { return stock::beginStockInNote(db); }},
        {QStringLiteral("出库单主表"), [](store::Db &db) { return stock::beginStockOutNote(db); }},
        {QStringLiteral("盘盈损单主表"), [](store::Db &db) { return stock::beginCheckNote(db); }},
        {QStringLiteral("托修单主表"), [](store::Db &db) { return workshop::beginRepairOrder(db, settletest::kDept); }},
        {QStringLiteral("结算单主表"), [](store::Db &db) { return workshop::beginSettlement(db, settletest::kDept); }},
        {QStringLiteral("美容单主表"),
         [](store::Db &db) { return customers::beginServiceNote(db, store::kHeadOfficeName, QDate::currentDate()); }},
    };
}

} // namespace

class ReservedNotesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { app::registerAllForms(); }

    // Every kind the sweep knows is one the program reserves, and the other way round.
    void theSweepKnowsEveryReservedKind()
    {
        QStringList swept, reserved;
        for (const store::ReservedNoteKind &k : store::reservedNoteKinds())
            swept << k.header;
        for (const auto &b : beginnings())
            reserved << b.first;
        QCOMPARE(swept, reserved);
    }

    // Marked at the first sweep, kept through the day, removed with its journal entry the
    // day after; the next note of the kind gets its own number meanwhile.
    void aCrashedNoteIsSweptAfterADay_data()
    {
        QTest::addColumn<int>("kind");
        for (int i = 0; i < beginnings().size(); ++i)
            QTest::newRow(qPrintable(beginnings()[i].first)) << i;
    }
    void aCrashedNoteIsSweptAfterADay()
    {
        QFETCH(int, kind);
        const auto all = beginnings();
        const auto &[header, begin] = all[kind];
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString saved = settletest::savedOrder(db);
        const QString crashed = begin(db);
        const QString next = begin(db);
        QVERIFY(next != crashed);
        QCOMPARE(store::unsavedReservedNotes(db), (QStringList{header + ": " + crashed, header + ": " + next}));

        const QDateTime seen = QDateTime::currentDateTime().addSecs(-3600);
        QCOMPARE(store::sweepReservedNotes(db, QStringLiteral("管理员"), seen).marked, 2);
        QCOMPARE(store::sweepReservedNotes(db, QStringLiteral("管理员"), seen.addSecs(23 * 3600)).removed, 0);
        // The other workstation saves its note meanwhile: the mark goes with the save.
        markSaved(db, kind, next);
        const store::SweepResult r = store::sweepReservedNotes(db, QStringLiteral("管理员"), seen.addDays(1));
        QCOMPARE(r.removed, 1);
        QVERIFY(store::unsavedReservedNotes(db).isEmpty());
        const store::ReservedNoteKind &k = store::reservedNoteKinds()[kind];
        QVERIFY(!db.exists(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(k.header, k.key), {crashed}));
        QCOMPARE(testsupport::journalRows(db, QStringLiteral("清除未保存的预留单号:") + k.noun + crashed), 1);
        QVERIFY(db.exists(QStringLiteral("SELECT 1 FROM 托修单主表 WHERE 托修单编号 = ?"), {saved}));
    }

    // The stock note queries find a note by its number whatever its date: a reserved one is
    // no note to find, nor to open.
    void aStockNoteQueryByNumberSkipsAReservedHeader_data()
    {
        QTest::addColumn<bool>("stockIn");
        QTest::newRow("入库单编号") << true;
        QTest::newRow("出库单编号") << false;
    }
    void aStockNoteQueryByNumberSkipsAReservedHeader()
    {
        QFETCH(bool, stockIn);
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const stock::StockNoteQueryKind &kind = stockIn ? stock::stockInQueryKind() : stock::stockOutQueryKind();
        const QString number = stockIn ? stock::beginStockInNote(db) : stock::beginStockOutNote(db);
        const auto q = stock::criterionQuery(kind, kind.numberColumn, number, QDate::currentDate(), QDate::currentDate());
        QVERIFY(q);
        QVERIFY(!db.exec(q->sql, q->params).next());
        QVERIFY(!stock::stockNoteHeader(db, kind, number));
    }

    // A list, query, statistics or fee form of the program never shows a reserved number:
    // every registered form is opened and its query buttons pressed (as it opens, and with
    // the number typed under each of its criteria), dialogs included.
    void noFormShowsAReservedNote()
    {
        testsupport::ui::FormFixture f;
        QStringList numbers;
        for (const auto &b : beginnings())
            numbers << b.second(f.db());
        // The stock notes take their lines while they are filled in: one line each.
        store::Db &db = f.db();
        const QString oil = stockintest::addGoods(db, QStringLiteral("机油A"));
        stock::addPickedLine(db, numbers[0], stock::kPurchaseIn, stockintest::picked(db, oil, 4, 10));
        stockintest::addStockOutLine(db, numbers[1], oil, 5, 2);
        stock::CheckLine check;
        check.goodsCode = oil;
        check.name = QStringLiteral("机油A");
        check.price = 4;
        check.quantity = 1;
        check.amount = store::Money::fromYuan(4);
        stock::addCheckLine(db, numbers[2], check);
        QStringList leaks;
        QString current;
        auto scan = [&](QWidget *w) {
            for (const QString &text : shownTexts(w))
                if (numbers.contains(text))
                    leaks << current + QStringLiteral(": ") + text;
        };
        ModalCloser closer(scan);
        // One walk of a form: the query criterion `radio` chosen (-1: none), the number
        // typed into every box or not, the query buttons pressed; returns the form's
        // criteria.
        auto walk = [&](const QString &name, int radio, const QString &typed) {
            QPointer<QDialog> form = shell::createForm(name, f.owner());
            closer.keep(form);
            f.show(form.data());
            if (!form)
                return 0;
            QList<QRadioButton *> radios;
            for (QRadioButton *r : form->findChildren<QRadioButton *>())
                if (r->isVisible() && r->isEnabled())
                    radios << r;
            if (radio >= 0)
                radios[radio]->click();
            for (QWidget *box : form ? textBoxes(form) : QList<QWidget *>())
                if (!typed.isEmpty())
                    paste(box, typed);
            if (form)
                scan(form);
            for (QAbstractButton *b : mainButtons(form ? static_cast<QWidget *>(form) : f.owner()))
                if (form && b->isVisible() && b->isEnabled() && b->text() != QStringLiteral("保存"))
                    b->click();
            if (form) {
                scan(form);
                form->hide();
                delete form.data();
            }
            return int(radios.size());
        };
        int forms = 0, walks = 0;
        for (const QString &name : shell::registeredForms()) {
            current = name;
            ++forms;
            const int radios = walk(name, -1, {});
            for (const QString &number : QSet<QString>(numbers.begin(), numbers.end()))
                for (int r = -1; r < radios; ++r) {
                    current = QStringLiteral("%1 (criterion %2, %3 typed)").arg(name).arg(r).arg(number);
                    walk(name, r, number);
                    ++walks;
                }
        }
        qInfo("%d forms, %d walks with a reserved number typed", forms, walks);
        QVERIFY(forms > 50);
        QVERIFY2(leaks.isEmpty(), qPrintable(leaks.join(QLatin1Char('\n'))));
        QCOMPARE(store::unsavedReservedNotes(f.db()).size(), beginnings().size());
    }

private:
    // Saves the note `number` of the kind as the save services do: its "saved" columns
    // filled, its remark written over.
    static void markSaved(store::Db &db, int kind, const QString &number)
    {
        const store::ReservedNoteKind &k = store::reservedNoteKinds()[kind];
        db.execWrite(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = NULL WHERE %4 = ?").arg(k.header, k.savedColumns.last(), k.mark, k.key),
                     {QStringLiteral("小李"), number});
    }
};

JC_TEST_MAIN(ReservedNotesTest)
#include "tst_reservednotes.moc"
