/*
 * Keeps a workshop board of repair-order cards grouped by state. An unsettled order's state is a
 * word stored in one board-table row per order, and each change also writes a journal line. 已完工 is
 * never taken from that table; it comes from the order having a settlement head row. `readBoard`
 * unions the unsettled orders with the orders whose settlement has the day's 完工时间, attaches item
 * names from the order lines, then stable-sorts the cards by state. `setBoardState` runs in its
 * own transaction with the order row locked, while `keepBoardStateInSave` writes within a save the
 * caller already has open.
 */
#include "workshop/board.h"
#include "workshop/repairorders.h"
#include "workshop/workshoperror.h"
#include "store/boardtable.h"
#include "store/journal.h"
#include "store/schema.h"

#include <QDateTime>
#include <QHash>
#include <QSqlQuery>

namespace workshop {

namespace {

// A state's enum value is its index into this list, so the order here has to match `BoardState`.
const QStringList &boardWords()
{
    static const QStringList words{QStringLiteral("待派工"), QStringLiteral("维修中"), QStringLiteral("待料"),
                                   QStringLiteral("待结算"), QStringLiteral("已完工")};
    return words;
}

// Upserts on 托修单编号, so each order keeps one board row. The operator name is cut to the column's
// width, and a journal line records the order and the new word.
void writeBoardRow(store::Db &db, const QString &order, BoardState state, const QString &operatorName)
{
    const QString word = boardStateWord(state);
    db.execLater(QStringLiteral("INSERT INTO %1 (托修单编号, 状态, 修改时间, 操作员) VALUES (?, ?, ?, ?) "
                                "ON CONFLICT (托修单编号) DO UPDATE SET 状态 = excluded.状态, "
                                "修改时间 = excluded.修改时间, 操作员 = excluded.操作员")
                     .arg(store::kWorkshopBoardStates),
                 {order, word, QDateTime::currentDateTime(),
                  store::cutToColumn(store::kWorkshopBoardStates, QStringLiteral("操作员"), operatorName)});
    store::writeJournal(db, QStringLiteral("看板: %1 → %2").arg(order.trimmed(), word), operatorName);
}

// An order counts as settled as soon as a settlement head row names it.
bool isSettled(store::Db &db, const QString &order)
{
    return db.exists(QStringLiteral("SELECT 1 FROM 结算单主表 WHERE 托修单编号 = ?"), {order});
}

// Drops empty names and repeats while keeping first-seen order, so `{"更换机油", "", "更换机油", "洗车"}`
// becomes "更换机油、洗车".
QString cardItems(const QStringList &names)
{
    QStringList distinct;
    for (const QString &n : names)
        if (!n.isEmpty() && !distinct.contains(n))
            distinct << n;
    return distinct.join(QStringLiteral("、"));
}

} // namespace

QString boardStateWord(BoardState state)
{
    // A value outside the list gives an empty string through `QList::value`.
    return boardWords().value(int(state));
}

QStringList settableBoardStateWords()
{
    // Returns only the words before Done, since a user never sets 已完工.
    return boardWords().mid(0, int(BoardState::Done));
}

std::optional<BoardState> boardStateFromWord(const QString &word)
{
    // The word is trimmed first, and an unknown or empty word gives no state.
    const qsizetype at = boardWords().indexOf(word.trimmed());
    if (at < 0)
        return std::nullopt;
    return BoardState(at);
}

QList<BoardCard> Board::column(BoardState state) const
{
    QList<BoardCard> in;
    for (const BoardCard &c : cards)
        if (c.state == state)
            in << c;
    return in;
}

QSet<QString> boardTables()
{
    return {QStringLiteral("托修单主表"), QStringLiteral("托修单子表"), QStringLiteral("结算单主表"), store::kWorkshopBoardStates};
}

Board readBoard(store::Db &db, const QDate &day)
{
    Board board;
    board.day = day;
    const QString columns = QStringLiteral("o.托修单编号, o.车牌号码, o.车型, o.托修单位, o.业务接待, o.接车时间, o.预计完工时间");
    // The first half of the union has unsettled orders with their stored word and flag 0. The
    // second half has orders settled on `day`, with a NULL word and flag 1. Rows sort by receive
    // time and then order number.
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1, b.状态, 0 AS 已结算 FROM 托修单主表 o "
                                         "LEFT JOIN %2 b ON b.托修单编号 = o.托修单编号 WHERE %3 "
                                         "UNION ALL SELECT %1, NULL, 1 FROM 结算单主表 s "
                                         "JOIN 托修单主表 o ON o.托修单编号 = s.托修单编号 WHERE s.完工时间 = ? "
                                         "ORDER BY 6, 1")
                              .arg(columns, store::kWorkshopBoardStates, unsettledOrdersWhere()),
                          {day});
    QHash<QString, qsizetype> byOrder;
    while (q.next()) {
        BoardCard c;
        c.order = q.value(0).toString();
        c.plate = q.value(1).toString();
        c.model = q.value(2).toString();
        c.customer = q.value(3).toString();
        c.adviser = q.value(4).toString();
        c.received = store::toDate(q.value(5));
        c.promised = store::toDate(q.value(6));
        const bool settled = q.value(8).toInt() == 1;
        // A word this program does not know (typed into the table by hand) waits for dispatch.
        const std::optional<BoardState> stored = boardStateFromWord(q.value(7).toString());
        // Settled means Done. An unsettled order whose stored word is 已完工, unknown or missing
        // shows as awaiting dispatch.
        c.state = settled ? BoardState::Done
                          : stored && *stored != BoardState::Done ? *stored : BoardState::AwaitingDispatch;
        // Only an unsettled order with a valid promised date earlier than `day` is overdue.
        c.overdue = !settled && c.promised.isValid() && c.promised < day;
        byOrder.insert(c.order, board.cards.size());
        board.cards << c;
    }
    if (board.cards.isEmpty())
        return board;

    // Reads the lines of the same set of orders, in line-number order, so a card's items follow
    // the order of entry.
    QSqlQuery lines = db.exec(QStringLiteral("SELECT l.托修单编号, l.维修项目, l.物品名称 FROM 托修单子表 l WHERE l.托修单编号 IN "
                                             "(SELECT o.托修单编号 FROM 托修单主表 o WHERE %1 "
                                             "UNION ALL SELECT s.托修单编号 FROM 结算单主表 s WHERE s.完工时间 = ?) "
                                             "ORDER BY l.托修单编号, l.托修单明细编号")
                                  .arg(unsettledOrdersWhere()),
                              {day});
    QHash<QString, QStringList> names;
    while (lines.next()) {
        const QString item = lines.value(1).toString().trimmed();
        // Uses the repair item, or the article name when the item is blank.
        names[lines.value(0).toString()] << (item.isEmpty() ? lines.value(2).toString().trimmed() : item);
    }
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        if (const auto at = byOrder.constFind(it.key()); at != byOrder.cend())
            board.cards[*at].items = cardItems(it.value());

    // Column by column, each in the statement's order.
    std::stable_sort(board.cards.begin(), board.cards.end(),
                     [](const BoardCard &a, const BoardCard &b) { return int(a.state) < int(b.state); });
    return board;
}

// With no board row the word is empty, and the state reads as awaiting dispatch. A stored 已完工
// reads the same way.
BoardState boardStateOf(store::Db &db, const QString &order)
{
    const QVariant word =
        db.scalar(QStringLiteral("SELECT 状态 FROM %1 WHERE 托修单编号 = ?").arg(store::kWorkshopBoardStates), {order});
    const std::optional<BoardState> s = boardStateFromWord(word.toString());
    return s && *s != BoardState::Done ? *s : BoardState::AwaitingDispatch;
}

void setBoardState(store::Db &db, const QString &order, BoardState state, const store::OperatorContext &who)
{
    // Done is refused first, before any read.
    if (state == BoardState::Done)
        throw WorkshopError(QStringLiteral("已完工由结算单决定, 请录入结算单。"));
    store::Transaction tx(db);
    // Holding the order's row: a settlement saved at another workstation (it updates the
    // row) waits, or has already been saved and is found below.
    const auto head = db.one(QStringLiteral("SELECT 接车时间 FROM 托修单主表 WHERE 托修单编号 = ?%1").arg(db.forUpdate()),
                             {order});
    // A missing order, or one whose receive time is null, is reported as not found.
    if (!head || head->value(0).isNull())
        throw WorkshopError(QStringLiteral("没有找到托修单 %1, 请查正后再试。").arg(order.trimmed()));
    if (isSettled(db, order))
        throw WorkshopError(QStringLiteral("托修单 %1 已经结算, 不能再改变看板状态。").arg(order.trimmed()));
    // When the state is unchanged, nothing is written and no journal line is added.
    if (boardStateOf(db, order) == state)
        return;
    writeBoardRow(db, order, state, who.name);
    tx.commit();
}

void keepBoardStateInSave(store::Db &db, const QString &order, BoardState state, const QString &operatorName)
{
    // Done, a settled order or an unchanged state are skipped silently, not refused. This function
    // takes no lock and opens no transaction of its own.
    if (state == BoardState::Done || isSettled(db, order) || boardStateOf(db, order) == state)
        return;
    writeBoardRow(db, order, state, operatorName);
}

} // namespace workshop
