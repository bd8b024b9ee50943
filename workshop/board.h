#pragma once
// The workshop board (在修车辆看板): every unsettled repair order as a card in the column of
// its state, and the orders settled today under 已完工. The state lives in 维修看板状态表,
// keyed by the order number; an order without a row waits for dispatch. Settling an order
// takes it off the active columns without a write: the board reads "no settlement names it".
//
//   workshop::Board board = workshop::readBoard(db, QDate::currentDate());
//   workshop::setBoardState(db, "000100000007", workshop::BoardState::InRepair, who);

#include "store/db.h"
#include "store/operatorcontext.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QStringList>
#include <optional>

namespace workshop {

// The columns in board order; Done holds only the orders settled on the board's day.
enum class BoardState { AwaitingDispatch, InRepair, AwaitingParts, AwaitingSettlement, Done };
constexpr int kBoardColumns = 5;

QString boardStateWord(BoardState state);   // "待派工", "维修中", "待料", "待结算", "已完工"
// The four states an operator sets (Done comes from the settlement), in board order.
QStringList settableBoardStateWords();
std::optional<BoardState> boardStateFromWord(const QString &word);

struct BoardCard {
    QString order;        // 托修单编号
    QString plate;        // 车牌号码
    QString model;        // 车型
    QString customer;     // 托修单位 (shown as 车主)
    QString adviser;      // 业务接待
    QString items;        // the lines' names, "换机油、四轮定位"
    QDate received;       // 接车时间
    QDate promised;       // 预计完工时间
    BoardState state = BoardState::AwaitingDispatch;
    bool overdue = false; // not settled and promised before the board's day
};

struct Board {
    QDate day;
    QList<BoardCard> cards;   // by column, then 接车时间 and number
    QList<BoardCard> column(BoardState state) const;
};

// The board in two statements (the cards; their lines), on the index of the unfinished
// orders and that of the day's settlements.
Board readBoard(store::Db &db, const QDate &day);
// The tables readBoard reads: work that wrote one of them may have changed the board.
QSet<QString> boardTables();

// Moves an order to a settable state: the row written (or replaced) and the journal entry
// "看板: <order> → <state>" in one transaction. Refuses (WorkshopError) Done, an unknown or
// never saved order, and a settled one.
void setBoardState(store::Db &db, const QString &order, BoardState state, const store::OperatorContext &who);

// The stored state of an order (AwaitingDispatch without a row).
BoardState boardStateOf(store::Db &db, const QString &order);

// Inside a repair order's save: writes the order's state if it differs from the stored one,
// with its journal entry; nothing for a settled order (it has left the board).
void keepBoardStateInSave(store::Db &db, const QString &order, BoardState state, const QString &operatorName);

} // namespace workshop
