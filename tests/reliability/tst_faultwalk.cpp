// Every save is all or nothing: each save service is run with a failure injected at its
// first statement, then its second, ... and at its commit, until it goes through. After
// every failure the database must be exactly as before, the same input must be savable
// again, and the save that finally goes through must leave the rows an undisturbed save
// leaves. A new save is covered by adding one row to saveCases().
// A second walk loses the reply to each save's COMMIT (the save went through, the clerk was
// told the connection broke): pressing "保存" again must be refused as already saved, or,
// for a save that repeats as itself (a modification), change nothing but its journal entry.

#include "admin/dept/deptservice.h"
#include "admin/init/initservice.h"
#include "admin/operators/operatorservice.h"
#include "customers/cards/cardservice.h"
#include "customers/customerimport.h"
#include "customers/customerservice.h"
#include "customers/servicenotes/servicenotes.h"
#include "customers/suppliers/supplierservice.h"
#include "stock/categoryservice.h"
#include "stock/goodsimport/goodsimportservice.h"
#include "stock/goodsservice.h"
#include "stock/pricing/pricingservice.h"
#include "stock/stocktake/stocktakeservice.h"
#include "stock/stockin/stockinservice.h"
#include "stock/stockout/stockoutservice.h"
#include "store/reservednotes.h"
#include "tests/cards/cardfixture.h"
#include "tests/fees/feesfixture.h"
#include "tests/goodsimport/sheetcells.h"
#include "tests/settlements/settlementfixture.h"
#include "tests/stockin/stockinfixture.h"
#include "tests/stockout/stockoutfixture.h"
#include "tests/support/snapshot.h"
#include "tests/support/testdb.h"
#include "workshop/serviceitems.h"

#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {

using SaveAction = std::function<void()>;
// Prepares what the save needs (outside the walk) and returns the save itself, which may
// be called again after a failure with the same input, as a form's "保存" would be.
using SaveCase = std::function<SaveAction(store::Db &)>;

// One save under test: name becomes the data row's tag, and prepare is called once on each of two
// fresh databases per test, so it must produce the same rows both times.
struct NamedCase {
    const char *name;
    // Runs outside the fault walk; only the action it returns is walked and retried.
    SaveCase prepare;
    // The save may be made again with the same input (a modification, a list's cells, a
    // price change, a sweep, the initialisation): after a lost reply it goes through again
    // and writes the same rows (its journal entry twice). Every other save is refused.
    bool repeats = false;
    // Rows without a key, where identical rows are allowed (service items): a save made again
    // adds an identical row, which nothing can tell from a second entry the clerk meant.
    bool keyless = false;
};

// A fixed day, so the undisturbed and the walked database get the same dates and their snapshots
// can be compared.
const QDate kToday(2024, 5, 10);

// Takes the note number from beginServiceNote during prepare, so every retry of the walked save
// reuses that one number.
customers::ServiceNote serviceNote(store::Db &db, customers::ServiceType type)
{
    customers::ServiceNote n;
    n.number = customers::beginServiceNote(db, store::kHeadOfficeName, kToday);
    n.department = store::kHeadOfficeName;
    n.date = kToday;
    n.plate = QStringLiteral("粤B88888");
    n.staff = QStringLiteral("周敏");
    n.type = type;
    n.payment = QStringLiteral("记帐");
    n.cashier = QStringLiteral("小李");
    return n;
}

// Built once on first call; each action captures the Db by reference, so it is valid only while
// that database lives, which the tests ensure by keeping it in scope until the end.
const std::vector<NamedCase> &saveCases()
{
    using namespace settletest;
    static const std::vector<NamedCase> cases = {
        {"repair order", [](store::Db &db) -> SaveAction {
             // The order is begun in prepare and held by shared pointer, so the action keeps it
             // alive after prepare returns and each retry saves the same order.
             auto o = std::make_shared<workshop::RepairOrder>(sampleOrder(workshop::beginRepairOrder(db, kDept)));
             return [&db, o] { workshop::saveRepairOrder(db, *o, orderNewMode()); };
         }},
        {"repair order modified", [](store::Db &db) -> SaveAction {
             auto o = std::make_shared<workshop::RepairOrder>(sampleOrder(workshop::beginRepairOrder(db, kDept)));
             // The first save happens in prepare, outside the walk; only the second save, in
             // modify mode, is walked, which is why this case repeats.
             workshop::saveRepairOrder(db, *o, orderNewMode());
             o->lines.append(labourLine(QStringLiteral("四轮定位"), 120));
             o->status = QStringLiteral("维修中");
             o->boardState = workshop::BoardState::InRepair;
             return [&db, o] { workshop::saveRepairOrder(db, *o, orderModifyMode()); };
         }, true},
        {"board move", [](store::Db &db) -> SaveAction {
             const QString order = savedOrder(db);
             // Moving the board state to the same value twice leaves the same rows, so the case is
             // marked as repeating.
             return [&db, order] { workshop::setBoardState(db, order, workshop::BoardState::AwaitingParts, clerk()); };
         }, true},
        {"settlement in cash", [](store::Db &db) -> SaveAction {
             auto s = std::make_shared<workshop::Settlement>(settlementOf(db, savedOrder(db)));
             return [&db, s] { workshop::saveSettlement(db, *s, newMode()); };
         }},
        {"settlement on account", [](store::Db &db) -> SaveAction {
             // The same as the cash case, except that settlementOf is given
             // PaymentKind::OnAccount.
             auto s = std::make_shared<workshop::Settlement>(settlementOf(db, savedOrder(db), workshop::PaymentKind::OnAccount));
             return [&db, s] { workshop::saveSettlement(db, *s, newMode()); };
         }},
        {"settlement collected", [](store::Db &db) -> SaveAction {
             // Prepare creates the on-account settlement and reads its pending receivable; only
             // the collection, dated a day after kToday, is walked.
             const QString number = feestest::onAccountSettlement(db, kToday);
             const workshop::Receivable r = workshop::receivableFrom(
                 workshop::ReceivableKind::Settlement, feestest::pendingRow(db, workshop::ReceivableKind::Settlement, number));
             return [&db, r] { workshop::collectReceivable(db, r, r.due, kToday.addDays(1), feestest::cashier()); };
         }},
        {"stock-in note", [](store::Db &db) -> SaveAction {
             const QString number = stock::beginStockInNote(db);
             const QString oil = stockintest::addGoods(db, QStringLiteral("机油A"));
             const QString filter = stockintest::addGoods(db, QStringLiteral("机滤B"));
             // The lines are added in prepare; the walked save receives only the header and the
             // operator.
             stock::addPickedLine(db, number, stock::kPurchaseIn, stockintest::picked(db, oil, 4, 10));
             stock::addPickedLine(db, number, stock::kPurchaseIn, stockintest::picked(db, filter, 2.5, 4));
             const stock::StockInHeader h = stockintest::header(number);
             return [&db, h] { stock::saveStockInNote(db, h, stockintest::kOperator); };
         }},
        {"stock-out sale, unpaid", [](store::Db &db) -> SaveAction {
             using namespace stockouttest;
             const QString number = stock::beginStockOutNote(db);
             const QString oil = stockedGoods(db, QStringLiteral("机油A"), 20, 90);
             const QString filter = stockedGoods(db, QStringLiteral("机滤B"), 10, 25);
             stock::addPickedOutLine(db, number, stock::kOutSale, outLine(db, oil, 8, 5));
             stock::addPickedOutLine(db, number, stock::kOutSale, outLine(db, filter, 6, 2));
             // The header is built by a stockouttest helper with the sale kind; the walked action
             // saves only that header.
             const stock::StockOutHeader h = outHeader(number, stock::kOutSale, false);
             return [&db, h] { stock::saveStockOutNote(db, h, kOperator); };
         }},
        {"stock-out transfer", [](store::Db &db) -> SaveAction {
             using namespace stockouttest;
             const QString number = stock::beginStockOutNote(db);
             const QString oil = stockedGoods(db, QStringLiteral("机油A"), 20, 90);
             stock::addPickedOutLine(db, number, stock::kOutTransfer, outLine(db, oil, 4.5, 5));
             // Differs from the sale case in its note kind and in the receiver set on the header.
             stock::StockOutHeader h = outHeader(number, stock::kOutTransfer);
             h.receiver = QStringLiteral("河西分店");
             return [&db, h] { stock::saveStockOutNote(db, h, kOperator); };
         }},
        {"wash card opened", [](store::Db &db) -> SaveAction {
             const customers::CardOpening c = cardtest::countCard(QStringLiteral("K0001"), QStringLiteral("粤B88888"), kToday);
             return [&db, c] { customers::openCard(db, c, clerk(), kToday); };
         }},
        {"member service note", [](store::Db &db) -> SaveAction {
             // The card is opened in prepare with the same data as the card-opening case; the
             // walked save is the note charged to it.
             const int card = customers::openCard(db, cardtest::countCard(QStringLiteral("K0001"), QStringLiteral("粤B88888"), kToday), clerk(), kToday);
             customers::ServiceNote n = serviceNote(db, customers::ServiceType::Member);
             n.cardId = card;
             n.cardNumber = QStringLiteral("K0001");
             n.customer = QStringLiteral("林先生");
             return [&db, n] { customers::saveServiceNote(db, n, clerk(), kToday); };
         }},
        {"walk-in service note on account", [](store::Db &db) -> SaveAction {
             customers::ServiceNote n = serviceNote(db, customers::ServiceType::WalkIn);
             n.amount = QStringLiteral("30");
             return [&db, n] { customers::saveServiceNote(db, n, clerk(), kToday); };
         }},
        {"walk-in service note collected", [](store::Db &db) -> SaveAction {
             customers::ServiceNote n = serviceNote(db, customers::ServiceType::WalkIn);
             n.amount = QStringLiteral("30");
             // The note is saved in prepare so that a pending receivable exists; only its
             // collection is walked.
             customers::saveServiceNote(db, n, clerk(), kToday);
             const workshop::Receivable r = workshop::receivableFrom(
                 workshop::ReceivableKind::ServiceNote, feestest::pendingRow(db, workshop::ReceivableKind::ServiceNote, n.number));
             return [&db, r] { workshop::collectReceivable(db, r, r.due, kToday.addDays(1), feestest::cashier()); };
         }},
        {"gain/loss note, loss", [](store::Db &db) -> SaveAction {
             using namespace stockouttest;
             const QString number = stock::beginCheckNote(db);
             // Two goods are stocked and each gets a check line at unit price 4.5, so the amounts
             // are 9.0 and 4.5.
             for (const auto &[name, qty] : {std::pair{"机油A", 2.0}, std::pair{"机滤B", 1.0}}) {
                 const QString code = stockedGoods(db, QString::fromUtf8(name), 10, 45);
                 const stock::Goods g = *stock::goodsByCode(db, code);
                 stock::CheckLine l;
                 l.goodsCode = code;
                 l.category = g.category;
                 l.name = g.name;
                 l.unit = g.unit;
                 l.price = 4.5;
                 l.quantity = qty;
                 l.amount = store::Money::fromDouble(4.5 * qty);
                 stock::addCheckLine(db, number, l);
             }
             stock::CheckHeader h;
             h.number = number;
             h.date = kToday;
             h.warehouse = kHead;
             h.kind = stock::CheckKind::Loss;
             h.handler = QStringLiteral("张三");
             return [&db, h] { stock::saveCheckNote(db, h, kOperator); };
         }},
        {"price adjustment", [](store::Db &db) -> SaveAction {
             using namespace stockouttest;
             // The goods are stocked in prepare; the walked adjustment writes all the prices,
             // limits and the barcode in one call, and is marked as repeating.
             const QString code = stockedGoods(db, QStringLiteral("机油A"), 10, 45);
             stock::PriceAdjustment a;
             a.code = code;
             a.purchasePrice = store::Money::fromYuan(4);
             a.salePrice = store::Money::fromYuan(7);
             a.lowestPrice = store::Money::fromYuan(5);
             a.upperLimit = 200;
             a.lowerLimit = 5;
             a.barcode = QStringLiteral("6900000000024");
             return [&db, a] { stock::adjustGoodsPrices(db, a, kOperator); };
         }, true},
        {"opening stock", [](store::Db &db) -> SaveAction {
             stock::OpeningStock o;
             o.goodsCode = stockintest::addGoods(db, QStringLiteral("机油A"));
             o.warehouse = store::kHeadOfficeName;
             o.quantity = 5;
             o.averageCost = 3.2;
             o.upperLimit = 100;
             o.lowerLimit = 2;
             return [&db, o] { stock::saveOpeningStock(db, o, QStringLiteral("管理员")); };
         }},
        {"goods import", [](store::Db &db) -> SaveAction {
             // The category and the import preview are made in prepare; the walked save receives
             // the preview's rows.
             stock::addCategory(db, QStringLiteral("滤清器"), QStringLiteral("管理员"));
             const stock::ImportTarget target{QStringLiteral("滤清器"), store::kHeadOfficeName};
             const QList<stock::ImportRow> rows =
                 stock::previewGoodsImport(db, target,
                                           {importtest::titles(),
                                            importtest::valuesRow(2, {QStringLiteral("机滤A"), QStringLiteral("W712"), QStringLiteral("个"), 3.0, 12.5, 100.0, 1.0, QString()}),
                                            importtest::valuesRow(3, {QStringLiteral("空滤B"), QStringLiteral("C2029"), QStringLiteral("个"), 2.0, 20.0, 100.0, 1.0,
                                                                            QStringLiteral("6900000000031")})})
                     .rows;
             return [&db, target, rows] { stock::saveGoodsImport(db, target, rows, QStringLiteral("管理员")); };
         }},
        {"customer import", [](store::Db &db) -> SaveAction {
             // The first sheet row holds the column titles and the next two hold one customer
             // each; only the previewed rows reach the walked save.
             const QList<customers::CustomerImportRow> rows =
                 customers::previewCustomerImport(
                     db, {importtest::valuesRow(1, {QStringLiteral("车牌号码"), QStringLiteral("客户名称")}),
                          importtest::valuesRow(2, {QStringLiteral("粤A10001"), QStringLiteral("张三")}),
                          importtest::valuesRow(3, {QStringLiteral("粤A10002"), QStringLiteral("李四")})})
                     .rows;
             return [&db, rows] { customers::saveCustomerImport(db, rows, QStringLiteral("管理员"), QDate(2026, 5, 20)); };
         }},
        {"goods with opening stock", [](store::Db &db) -> SaveAction {
             stockintest::addGoods(db, QStringLiteral("已有物品"));   // makes the category
             // An existing goods record is loaded, then given a new name and barcode before being
             // passed to addGoods with an opening quantity of 5.
             stock::Goods g = *stock::goodsByCode(db, stockintest::addGoods(db, QStringLiteral("样品")));
             g.name = QStringLiteral("新物品");
             g.barcode = QStringLiteral("6900000000017");
             return [&db, g] { stock::addGoods(db, g, 5.0, QStringLiteral("管理员")); };
         }},
        {"customer added", [](store::Db &db) -> SaveAction {
             customers::CustomerRecord r;
             r.plate = QStringLiteral("粤B88888");
             r.name = QStringLiteral("林先生");
             r.oilChange = kToday.addDays(30);
             return [&db, r] { customers::addCustomer(db, r, clerk(), kToday); };
         }},
        {"customer modified", [](store::Db &db) -> SaveAction {
             customers::CustomerRecord r;
             r.plate = QStringLiteral("粤B88888");
             r.name = QStringLiteral("林先生");
             // The customer is added in prepare; the walked save is the modification with a phone
             // number and an insurance date.
             customers::addCustomer(db, r, clerk(), kToday);
             r.phone = QStringLiteral("020-1234");
             r.insuranceDue = kToday.addDays(60);
             return [&db, r] { customers::modifyCustomer(db, r, clerk(), kToday); };
         }, true},
        {"customer list cells", [](store::Db &db) -> SaveAction {
             customers::CustomerRecord r;
             r.plate = QStringLiteral("粤B88888");
             customers::addCustomer(db, r, clerk(), kToday);
             // The map's keys name the customer table's columns, and its values are the texts the
             // list cells would hold.
             const QVariantMap edited{{QStringLiteral("客户姓名"), QStringLiteral("林太太")},
                                      {QStringLiteral("年审时间"), QStringLiteral("2025-01-31")}};
             return [&db, edited] { customers::updateCustomerCells(db, QStringLiteral("粤B88888"), edited); };
         }, true},
        {"customer deleted", [](store::Db &db) -> SaveAction {
             customers::CustomerRecord r;
             r.plate = QStringLiteral("粤B88888");
             // Deleting the customer is walked, and the case is marked as repeating.
             customers::addCustomer(db, r, clerk(), kToday);
             return [&db] { customers::deleteCustomer(db, QStringLiteral("粤B88888"), manager()); };
         }, true},
        {"supplier", [](store::Db &db) -> SaveAction {
             customers::Supplier s;
             // The code is taken in prepare, so every retry of the walked save submits the same
             // code; the department case below does the same.
             s.code = customers::nextSupplierCode(db);
             s.name = QStringLiteral("华通配件");
             s.type = QStringLiteral("配件");
             return [&db, s] { customers::addSupplier(db, s, QStringLiteral("管理员")); };
         }},
        {"department", [](store::Db &db) -> SaveAction {
             admin::Department d;
             d.code = admin::nextDepartmentCode(db);
             d.name = QStringLiteral("河西分店");
             d.phone = QStringLiteral("0731-1234");
             return [&db, d] { admin::addDepartment(db, d, QStringLiteral("管理员")); };
         }},
        {"operator", [](store::Db &db) -> SaveAction {
             admin::NewOperator op;
             op.departmentCode = store::kHeadOfficeCode;
             op.department = store::kHeadOfficeName;
             op.proposedCode = QStringLiteral("000001");
             op.name = QStringLiteral("小周");
             // The password and its confirmation are given the same value.
             op.password = op.check = QStringLiteral("123456");
             op.category = QStringLiteral("操作员");
             op.rights = {QStringLiteral("托修单录入"), QStringLiteral("修改密码")};
             return [&db, op] { admin::addOperator(db, op, manager()); };
         }},
        {"system initialisation", [](store::Db &db) -> SaveAction {
             // A settlement and a department are saved in prepare so that the initialisation has
             // rows to act on.
             saveSettlement(db, settlementOf(db, savedOrder(db)), newMode());
             admin::addDepartment(db, {QStringLiteral("0001"), QStringLiteral("一分店"), {}, {}, {}, {}}, QStringLiteral("管理员"));
             // Held by shared pointer inside the action, so the temporary directory stays on disk
             // as long as the action lives and is removed with it.
             auto backups = std::make_shared<QTemporaryDir>();
             const admin::CompanyInfo company{QStringLiteral("骏程汽修连锁"), QStringLiteral("长沙市芙蓉路8号"),
                                              QStringLiteral("0731-8888"), QStringLiteral("0731-8889"),
                                              QStringLiteral("刘总"), QStringLiteral("湘B")};
             const store::OperatorContext admin{store::kSuperUserCode, store::kSuperUserName, QStringLiteral("管理员"),
                                                store::kHeadOfficeName, {}};
             return [&db, backups, company, admin] { admin::initialiseSystem(db, company, backups->path(), admin); };
         }, true},
        {"reserved notes swept", [](store::Db &db) -> SaveAction {
             // Three notes begun on a workstation that went down, marked by a sweep two days ago.
             stock::beginStockInNote(db);
             stock::beginStockOutNote(db);
             workshop::beginRepairOrder(db, kDept);
             // A sweep dated two days back runs in prepare; the walked action is a second sweep at
             // the current time, and it repeats.
             store::sweepReservedNotes(db, QStringLiteral("管理员"), QDateTime::currentDateTime().addDays(-2));
             return [&db] { store::sweepReservedNotes(db, QStringLiteral("管理员")); };
         }, true},
        {"service item", [](store::Db &db) -> SaveAction {
             workshop::addServiceCategory(db, QStringLiteral("保养"), QStringLiteral("管理员"));
             workshop::ServiceItem item;
             item.category = QStringLiteral("保养");
             item.name = QStringLiteral("更换机油机滤");
             item.fee = store::Money::fromYuan(30);
             item.lowestFee = store::Money::fromYuan(25);
             return [&db, item] { workshop::addServiceItem(db, item, QStringLiteral("管理员")); };
         }, false, true},
    };
    return cases;
}

} // namespace

// Runs every entry of saveCases() through two walks: injected faults at each statement, and a
// commit whose reply is lost.
class FaultWalkTest : public QObject {
    Q_OBJECT
private slots:
    // Each data row carries only an index into saveCases(), tagged with the case name.
    void everySaveIsAllOrNothing_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(saveCases().size()); ++i)
            QTest::newRow(saveCases()[size_t(i)].name) << i;
    }

    void everySaveIsAllOrNothing()
    {
        QFETCH(int, index);
        const NamedCase &c = saveCases()[size_t(index)];

        // The rows an undisturbed save leaves.
        testsupport::TestDatabase undisturbed;
        // The action is called immediately and without faults, giving the reference rows that the
        // final walked save must match.
        c.prepare(undisturbed.db())();
        const testsupport::Snapshot saved = testsupport::snapshot(undisturbed.db());

        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const SaveAction save = c.prepare(db);
        // Taken after prepare, so the prepared rows belong to the state every failure must return
        // to.
        const testsupport::Snapshot before = testsupport::snapshot(db);
        int failures = 0;
        // Faults move forward one step per attempt: for a save with three statements and a commit,
        // attempts 1 to 4 fail and attempt 5 goes through, giving four failures.
        for (int n = 1;; ++n) {
            // Stops a save that fails at every position from looping forever.
            QVERIFY2(n < 500, "the save never went through");
            db.injectFaultAt(n);
            bool failed = false;
            try {
                save();
            } catch (const std::exception &) {
                failed = true;
            }
            // Set back to 0, the value used throughout for running with no fault, before any
            // snapshot reads the database.
            db.injectFaultAt(0);
            if (!failed)
                break;
            ++failures;
            const QString changed = testsupport::snapshotDifference(before, testsupport::snapshot(db));
            // After each failure the database must equal the state before the save, and the next
            // line requires that no transaction be left open.
            QVERIFY2(changed.isEmpty(), qPrintable(QStringLiteral("failure at statement %1 left: %2").arg(n).arg(changed)));
            QVERIFY(!db.inTransaction());
        }
        // At least two failures are required; otherwise the walk did not pass through more than
        // one step of the save.
        QVERIFY2(failures > 1, "no statement was walked");
        // The save that goes through after all the failures must leave exactly the rows of the
        // undisturbed run.
        const QString differs = testsupport::snapshotDifference(saved, testsupport::snapshot(db));
        QVERIFY2(differs.isEmpty(), qPrintable(QStringLiteral("after %1 failures the save differs: %2").arg(failures).arg(differs)));
        qInfo("%s: %d failures injected", c.name, failures);
    }

    // The commit goes through and its reply is lost: the clerk saves again.
    void aLostReplyNeverSavesTwice_data() { everySaveIsAllOrNothing_data(); }

    // The commit succeeds but its reply is lost; the save is made once more, as a clerk would
    // after the error.
    void aLostReplyNeverSavesTwice()
    {
        QFETCH(int, index);
        const NamedCase &c = saveCases()[size_t(index)];
        // Keyless saves are skipped because a second save would add an identical row, which
        // nothing can tell from one the clerk meant to add.
        if (c.keyless)
            QSKIP("identical rows are allowed in this table: a save made again adds one");

        testsupport::TestDatabase undisturbed;
        c.prepare(undisturbed.db())();
        testsupport::Snapshot saved = testsupport::snapshot(undisturbed.db());

        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const SaveAction save = c.prepare(db);
        db.injectLostReply();
        QString told;
        try {
            save();
        } catch (const store::DbError &e) {
            told = e.message();
        }
        // The message is compared word for word, so any change to the text the store raises must
        // be made here too.
        QCOMPARE(told, QStringLiteral("与服务器的连接在保存的最后一步中断,不能确定本次保存是否完成,请稍后再保存一次!(已经保存的单据会提示不能重复保存)"));
        QVERIFY(!db.inTransaction());
        // It was kept whole.
        QString differs = testsupport::snapshotDifference(saved, testsupport::snapshot(db));
        // Although the caller was told the connection broke, the first save must have gone through
        // whole.
        QVERIFY2(differs.isEmpty(), qPrintable(QStringLiteral("the saved rows differ: %1").arg(differs)));

        // "保存" again, on the connection opened anew.
        QString refusal;
        try {
            // Only a RuleError counts as a refusal; any other exception propagates and ends the
            // test as a failure.
            save();
        } catch (const store::RuleError &e) {
            refusal = e.message();
        }
        testsupport::Snapshot after = testsupport::snapshot(db);
        // A repeating save may write its rows again, so the journal table, which gets a second
        // entry, is left out of both snapshots.
        if (c.repeats) {
            // The same rows again; only the journal has the save's entry twice.
            saved.remove(QStringLiteral("操作流水表"));
            after.remove(QStringLiteral("操作流水表"));
        } else {
            // A save that does not repeat must have been refused.
            QVERIFY2(!refusal.isEmpty(), "saved again after a lost reply");
        }
        differs = testsupport::snapshotDifference(saved, after);
        QVERIFY2(differs.isEmpty(), qPrintable(QStringLiteral("saving again changed: %1").arg(differs)));
        qInfo("%s: %s", c.name, refusal.isEmpty() ? "saved again as itself" : qPrintable(QStringLiteral("refused: ") + refusal));
    }

    // The commit itself failing leaves nothing either.
    void aFailingCommitWritesNothing()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        customers::CustomerRecord r;
        r.plate = QStringLiteral("粤B1");
        const testsupport::Snapshot before = testsupport::snapshot(db);
        // Count the save's statements on a copy of the work, then fail right after them.
        {
            // A trial run inside a transaction that is never committed; the snapshot check below
            // confirms that nothing it wrote stayed.
            store::Transaction tx(db);
            customers::addCustomer(db, r, testsupport::clerk(), kToday);
            QVERIFY(db.statementsInTransaction() > 0);
        }
        db.injectFaultAt(0);
        QVERIFY(testsupport::snapshotDifference(before, testsupport::snapshot(db)).isEmpty());
        int statements = 0;
        {
            store::Transaction probe(db);
            customers::addCustomer(db, r, testsupport::clerk(), kToday);
            // Counts the statements addCustomer runs inside a transaction, so the fault can be
            // placed just past them.
            statements = db.statementsInTransaction();
        }
        // If the probe counted 3 statements, the fault goes to step 4, the first step after them,
        // which is the commit.
        db.injectFaultAt(statements + 1);
        // The add must then fail with a DbError, and the following checks require that it leave no
        // rows and no open transaction.
        QVERIFY_THROWS_EXCEPTION(store::DbError, customers::addCustomer(db, r, testsupport::clerk(), kToday));
        db.injectFaultAt(0);
        QVERIFY(testsupport::snapshotDifference(before, testsupport::snapshot(db)).isEmpty());
        QVERIFY(!db.inTransaction());
    }
};

JC_TEST_MAIN(FaultWalkTest)
#include "tst_faultwalk.moc"
