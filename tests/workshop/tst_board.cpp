// The workshop board: the columns the orders stand in, the moves with their journal entries
// (kept across a restart), the orders that leave the board by their settlement, the refusals,
// and the state a repair order's save carries.

#include "tests/settlements/settlementfixture.h"
#include "tests/support/testdb.h"
#include "workshop/board.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTest>

using namespace settletest;
using workshop::BoardState;

// These declarations let QTest::addColumn and QFETCH carry PaymentKind and BoardState in the
// data-driven rows below.
Q_DECLARE_METATYPE(workshop::PaymentKind)
Q_DECLARE_METATYPE(workshop::BoardState)

namespace {

// The board is read on this day unless a test passes another. It is one day after the sample
// order's promise of 2024-05-09, so its card counts as overdue.
const QDate kBoardDay(2024, 5, 10);

// Returns the order numbers in the column's own order, so comparing with a QStringList checks both
// which cards are there and their order.
QStringList ordersIn(const workshop::Board &board, BoardState state)
{
    QStringList orders;
    for (const workshop::BoardCard &c : board.column(state))
        orders << c.order;
    return orders;
}

// Counts only journal rows whose content starts with "看板:", the prefix board moves write. Journal
// rows from saving the order do not count.
int boardEntries(store::Db &db)
{
    return count(db, QStringLiteral("操作流水表"), QStringLiteral("业务内容 LIKE '看板:%'"));
}

} // namespace

// Each case builds its own TestDatabase, so no board rows or journal entries carry over from one
// case to the next.
class BoardTest : public QObject {
    Q_OBJECT
private slots:
    void cardsShowTheOrderInItsColumn()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString a = savedOrder(db);
        const workshop::Board board = workshop::readBoard(db, kBoardDay);
        QCOMPARE(board.cards.size(), qsizetype(1));
        const workshop::BoardCard &c = board.cards.first();
        QCOMPARE(c.order, a);
        QCOMPARE(c.plate, QStringLiteral("粤A12345"));
        QCOMPARE(c.model, QStringLiteral("丰田凯美瑞"));
        QCOMPARE(c.customer, QStringLiteral("顺达物流"));
        QCOMPARE(c.adviser, QStringLiteral("李明"));
        QCOMPARE(c.items, QStringLiteral("更换机油、全合成机油"));
        QCOMPARE(c.promised, QDate(2024, 5, 9));
        // An order with no row in 维修看板状态表 is read as AwaitingDispatch. Saving the order does not
        // write a row.
        QCOMPARE(c.state, BoardState::AwaitingDispatch);   // no row yet
        QCOMPARE(count(db, QStringLiteral("维修看板状态表")), 0);
    }

    // Overdue: promised before the board's day, not on it.
    void overdueIsPromisedBeforeTheDay_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<bool>("overdue");
        QTest::newRow("day after the promise") << QDate(2024, 5, 10) << true;
        QTest::newRow("the promised day") << QDate(2024, 5, 9) << false;
        QTest::newRow("before it") << QDate(2024, 5, 8) << false;
    }
    void overdueIsPromisedBeforeTheDay()
    {
        QFETCH(QDate, day);
        QFETCH(bool, overdue);
        testsupport::TestDatabase t;
        savedOrder(t.db());
        // The sample order promises 2024-05-09, so only the day 2024-05-10 lies after it. The
        // promised day itself and the day before are not overdue.
        QCOMPARE(workshop::readBoard(t.db(), day).cards.value(0).overdue, overdue);
    }

    // Each move writes the row and one journal entry; a move to the column the card is in
    // writes nothing. The states are read back by another connection after this one closed.
    void movesAreJournalledAndSurviveARestart()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString a = savedOrder(db);
        const QString b = savedOrder(db, 100, 50, 10, QStringLiteral("粤A54321"));
        // The journal is counted after both orders are saved, so the +3 below counts board moves
        // only.
        const int before = count(db, QStringLiteral("操作流水表"));
        workshop::setBoardState(db, a, BoardState::InRepair, clerk());
        workshop::setBoardState(db, a, BoardState::AwaitingParts, manager());
        // A repeat of the state the card is already in. Tracing the four calls gives +1, +1, 0 and
        // +1, which is the +3 checked below.
        workshop::setBoardState(db, a, BoardState::AwaitingParts, manager());
        workshop::setBoardState(db, b, BoardState::AwaitingSettlement, clerk());
        QCOMPARE(count(db, QStringLiteral("操作流水表")), before + 3);
        QCOMPARE(testsupport::journalRows(db, QStringLiteral("看板: %1 → 维修中").arg(a)), 1);
        QCOMPARE(testsupport::journalRows(db, QStringLiteral("看板: %1 → 待料").arg(a)), 1);
        // b's move was the last one written, so it is the newest journal text.
        QCOMPARE(testsupport::journalText(db), QStringLiteral("看板: %1 → 待结算").arg(b));

        // Closing this connection and reading through a new one shows that the states live in the
        // database, not in the Db object.
        db.close();
        std::unique_ptr<store::Db> again = t.connect();
        const workshop::Board board = workshop::readBoard(*again, kBoardDay);
        QCOMPARE(ordersIn(board, BoardState::AwaitingParts), QStringList{a});
        QCOMPARE(ordersIn(board, BoardState::AwaitingSettlement), QStringList{b});
        QCOMPARE(ordersIn(board, BoardState::AwaitingDispatch), QStringList());
        // The row names the operator of the move to AwaitingParts, the manager. The clerk who made
        // the earlier InRepair move is replaced.
        QCOMPARE(again->scalar(QStringLiteral("SELECT 操作员 FROM 维修看板状态表 WHERE 托修单编号 = ?"), {a}).toString(),
                 manager().name);
    }

    // A settlement takes the order off the active columns, whether paid (the order is then
    // finished) or on account (it is not); 已完工 shows it on its settlement's day only.
    void settledOrdersLeaveTheActiveColumns_data()
    {
        QTest::addColumn<workshop::PaymentKind>("payment");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<bool>("done");
        QTest::newRow("cash, settled that day") << workshop::PaymentKind::Cash << QDate(2024, 5, 10) << true;
        QTest::newRow("on account, settled that day") << workshop::PaymentKind::OnAccount << QDate(2024, 5, 10) << true;
        QTest::newRow("cash, the day after") << workshop::PaymentKind::Cash << QDate(2024, 5, 11) << false;
        QTest::newRow("on account, the day after") << workshop::PaymentKind::OnAccount << QDate(2024, 5, 11) << false;
    }
    void settledOrdersLeaveTheActiveColumns()
    {
        QFETCH(workshop::PaymentKind, payment);
        QFETCH(QDate, day);
        QFETCH(bool, done);
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString settled = savedOrder(db);
        const QString open = savedOrder(db, 100, 50, 10, QStringLiteral("粤A54321"));
        // The order is first placed in AwaitingSettlement so that the settlement has to take it
        // out of an active column.
        workshop::setBoardState(db, settled, BoardState::AwaitingSettlement, clerk());
        workshop::saveSettlement(db, settlementOf(db, settled, payment), newMode());   // completed 2024-05-10

        const workshop::Board board = workshop::readBoard(db, day);
        // The second order was never moved or settled, so it stays in AwaitingDispatch without a
        // row.
        QCOMPARE(ordersIn(board, BoardState::AwaitingDispatch), QStringList{open});
        for (BoardState s : {BoardState::InRepair, BoardState::AwaitingParts, BoardState::AwaitingSettlement})
            QCOMPARE(ordersIn(board, s), QStringList());
        // Read on 2024-05-10, the settlement's day, the order shows in Done. Read on 2024-05-11 it
        // shows in no column, whichever the payment kind.
        QCOMPARE(ordersIn(board, BoardState::Done), done ? QStringList{settled} : QStringList());
        if (done) {
            QCOMPARE(board.column(BoardState::Done).first().items, QStringLiteral("更换机油、全合成机油"));
            // A done card is not flagged overdue, even though its promise of 2024-05-09 lies
            // before the board's day.
            QVERIFY(!board.column(BoardState::Done).first().overdue);
        }
    }

    void refusalsWriteNothing_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<BoardState>("state");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown order") << "unknown" << BoardState::InRepair
                                       << QStringLiteral("没有找到托修单 999999999999, 请查正后再试。");
        QTest::newRow("reserved, never saved") << "reserved" << BoardState::InRepair
                                               << QStringLiteral("没有找到托修单 %1, 请查正后再试。");
        QTest::newRow("settled") << "settled" << BoardState::InRepair
                                 << QStringLiteral("托修单 %1 已经结算, 不能再改变看板状态。");
        QTest::newRow("done by hand") << "open" << BoardState::Done
                                      << QStringLiteral("已完工由结算单决定, 请录入结算单。");
    }
    void refusalsWriteNothing()
    {
        QFETCH(QString, which);
        QFETCH(BoardState, state);
        QFETCH(QString, message);
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        // No order is saved under this number here, so the unknown row finds nothing.
        QString order = QStringLiteral("999999999999");
        if (which == QLatin1String("reserved"))
            order = workshop::beginRepairOrder(db, kDept);
        else if (which != QLatin1String("unknown"))
            order = savedOrder(db);
        if (which == QLatin1String("settled"))
            workshop::saveSettlement(db, settlementOf(db, order), newMode());
        // The journal is counted after the setup, so entries from the settlement's own save are
        // left out of the comparison.
        const int journalBefore = count(db, QStringLiteral("操作流水表"));
        // refusal runs the call and returns the text of the message it was refused with. That text
        // is compared with the expected message.
        QCOMPARE(testsupport::refusal([&] { workshop::setBoardState(db, order, state, clerk()); }),
                 message.contains(QLatin1String("%1")) ? message.arg(order) : message);
        // Not one refusal writes a state row, not even for the saved or settled orders.
        QCOMPARE(count(db, QStringLiteral("维修看板状态表")), 0);
        QCOMPARE(count(db, QStringLiteral("操作流水表")), journalBefore);
    }

    // The repair order's save carries its state: a new order written with the state given
    // (none for 待派工), a save without one keeps it, a changed one is journalled as a move.
    void theRepairOrderSaveCarriesTheState()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        workshop::RepairOrder o = sampleOrder(workshop::beginRepairOrder(db, kDept));
        // Saving a new order with AwaitingDispatch writes neither a state row nor a journal entry,
        // the same as having no state.
        o.boardState = BoardState::AwaitingDispatch;
        workshop::saveRepairOrder(db, o, orderNewMode());
        QCOMPARE(count(db, QStringLiteral("维修看板状态表")), 0);
        QCOMPARE(boardEntries(db), 0);

        o.boardState = BoardState::InRepair;
        workshop::saveRepairOrder(db, o, orderModifyMode());
        QCOMPARE(workshop::boardStateOf(db, o.number), BoardState::InRepair);
        QCOMPARE(testsupport::journalRows(db, QStringLiteral("看板: %1 → 维修中").arg(o.number)), 1);

        // With the optional empty, the save neither writes nor journals a state, so the stored
        // InRepair stays.
        o.boardState.reset();   // a caller that does not know the board
        workshop::saveRepairOrder(db, o, orderModifyMode());
        QCOMPARE(workshop::loadRepairOrder(db, o.number)->boardState, BoardState::InRepair);
        QCOMPARE(boardEntries(db), 1);

        // Settled, the order has left the board: its save leaves the state alone.
        workshop::saveSettlement(db, settlementOf(db, o.number), newMode());
        // After the settlement this requested state is ignored: the stored state stays InRepair
        // and no entry is added.
        o.boardState = BoardState::AwaitingParts;
        workshop::saveRepairOrder(db, o, orderModifyMode());
        QCOMPARE(workshop::boardStateOf(db, o.number), BoardState::InRepair);
        QCOMPARE(boardEntries(db), 1);
    }
};

JC_TEST_MAIN(BoardTest)
#include "tst_board.moc"
