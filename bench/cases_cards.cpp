// Wash cards and service notes: the card look-up and the three saves of the counter, the
// card opening, the card and note queries as their grids show them, and the expiry sweep.

#include "bench/cases.h"
#include "bench/drafts.h"
#include "bench/floorsql.h"
#include "customers/cards/cardservice.h"
#include "customers/servicenotes/servicenotes.h"
#include "sampledata/rng.h"
#include "shell/common/operatorcontext.h"
#include "store/querymodel.h"

#include <memory>

namespace bench {

namespace {

// Hand-written counterpart of a member note save, run in one transaction: the card's use count
// goes up by one, the note row is marked paid by card, and a journal line is added. The card
// update matches only an active card on the note's plate, and its RETURNING row feeds the note.
void floorMemberSave(store::Db &db, const CardState &st)
{
    const customers::ServiceNote &n = st.note;
    store::Transaction t(db);
    // The RETURNING columns come back in this order: new used count, allowed count, printed
    // number, opening department. The remaining uses are allowed minus used, so a 30-use card at 5
    // used after this update records 5 used and 25 left.
    const QVariantList use = runReturning(db, QStringLiteral(
        "UPDATE 洗车卡信息表 SET 洗车卡已使用次数 = 洗车卡已使用次数 + 1 WHERE 流水号 = ? AND 过期标志 = 0 AND 车牌号码 = ? "
        "RETURNING 洗车卡已使用次数, 洗车卡可使用次数, 印刷卡号, 开卡部门"), {n.cardId, n.plate});
    QSqlQuery &q = db.prepared(QStringLiteral(
        "UPDATE 美容单主表 SET 付款标志 = 1, 付款时间 = ?, 车牌号码 = ?, 洗车员 = ?, 会员服务 = 1, 收费金额 = 0, 会员卡编号 = ?, "
        "服务时间 = ?, 类型 = '刷卡', 印刷卡号 = ?, 开卡部门 = ?, 已用次数 = ?, 剩余次数 = ?, 审核标志 = 0 WHERE 美容单编号 = ?"));
    db.run(q, {n.date, n.plate, n.staff, n.cardNumber, n.date, use.value(2), use.value(3), use.value(0),
               use.value(1).toInt() - use.value(0).toInt(), n.number});
    floorJournal(db, QStringLiteral("录入洗车收费单:") + n.number, st.who.name);
    t.commit();
}

// Hand-written counterpart of a cash walk-in save: the note row is marked paid in cash, then one
// cash-book row and one consumption row are added and a journal line is written, all committed
// together.
void floorWalkInSave(store::Db &db, const CardState &st)
{
    const customers::ServiceNote &n = st.note;
    // This fixed charge matches the amount newNote puts on a walk-in note, and it is bound through
    // toBindable in each of the three places it is stored.
    const store::Money amount = store::Money::fromYuan(30);
    store::Transaction t(db);
    QSqlQuery &q = db.prepared(QStringLiteral(
        "UPDATE 美容单主表 SET 收费金额 = ?, 付款标志 = 1, 付款时间 = ?, 车牌号码 = ?, 洗车员 = ?, 会员服务 = 0, 服务时间 = ?, "
        "类型 = '现金', 审核标志 = 0 WHERE 美容单编号 = ?"));
    db.run(q, {db.toBindable(amount.toVariant()), n.date, n.plate, n.staff, n.date, n.number});
    insertRows(db, QStringLiteral("现金帐表"),
               {QStringLiteral("单据编号"), QStringLiteral("部门名称"), QStringLiteral("业务名称"), QStringLiteral("收费时间"),
                QStringLiteral("服务收费金额"), QStringLiteral("材料成本金额"), QStringLiteral("材料收费金额"),
                QStringLiteral("总收费金额"), QStringLiteral("收费标志"), QStringLiteral("收款时间"), QStringLiteral("收款方式")},
               {n.number, n.department, QStringLiteral("汽车美容服务"), n.date, db.toBindable(amount.toVariant()),
                0, 0, db.toBindable(amount.toVariant()), 1, n.date, QStringLiteral("现金")});
    insertRows(db, QStringLiteral("客户消费表"),
               {QStringLiteral("车牌号码"), QStringLiteral("消费类型"), QStringLiteral("消费时间"), QStringLiteral("服务部门"),
                QStringLiteral("服务员工"), QStringLiteral("收费金额")},
               {n.plate, QStringLiteral("汽车美容服务"), n.date, n.department, n.staff, db.toBindable(amount.toVariant())});
    floorJournal(db, QStringLiteral("录入洗车收费单:") + n.number, st.who.name);
    t.commit();
}

// Fills st.opening with a fresh count card for the next opening without touching the database, so
// it can serve as the untimed prepare of both sides.
void newOpening(CardState &st)
{
    customers::CardOpening c;
    c.department = st.who.department;
    c.openedOn = QDate::currentDate();
    // st.opened starts at the count of existing B-numbers (see takeCards) and rises before each
    // use, so after 41 such cards the next number is B000000042, nine digits zero-padded.
    c.number = QStringLiteral("B%1").arg(++st.opened, 9, 10, QLatin1Char('0'));
    c.kind = customers::kCountCard;
    // The plate is random in 10000–99999, so it may or may not match an existing customer record,
    // and floorOpening handles both cases.
    c.plate = QStringLiteral("湘B%1").arg(st.rng.range(10000, 99999));
    c.typeName = QStringLiteral("洗车卡30次");
    c.uses = QStringLiteral("30");
    c.price = QStringLiteral("600");
    c.payment = QStringLiteral("现金");
    c.customer = QStringLiteral("基准客户");
    st.opening = c;
}

// Hand-written counterpart of a card opening: number look-up, card row, customer record
// update-or-insert, cash-book row, consumption row and journal, all in one transaction.
void floorOpening(store::Db &db, const CardState &st)
{
    const customers::CardOpening &c = st.opening;
    // The price and the 30 uses written below are literals that match the text fields newOpening
    // sets.
    const QVariant price = db.toBindable(store::Money::fromYuan(600).toVariant());
    store::Transaction t(db);
    // The number check: the look-up is run and its first row stepped to, so its cost is in the
    // timing.
    QSqlQuery &dup = db.prepared(QStringLiteral("SELECT 1 FROM 洗车卡信息表 WHERE 洗车卡号 = ?"));
    db.run(dup, {c.number});
    dup.next();
    dup.finish();
    insertRows(db, QStringLiteral("洗车卡信息表"),
               {QStringLiteral("车牌号码"), QStringLiteral("洗车卡号"), QStringLiteral("开卡金额"), QStringLiteral("开卡日期"),
                QStringLiteral("洗车卡名称"), QStringLiteral("客户名称"), QStringLiteral("开卡部门"), QStringLiteral("过期标志"),
                QStringLiteral("付款标志"), QStringLiteral("洗车卡类别"), QStringLiteral("洗车卡可使用次数"),
                QStringLiteral("洗车卡已使用次数")},
               {c.plate, c.number, price, c.openedOn, c.typeName, c.customer, c.department, 0, 1, c.kind, 30, 0});
    // The customer record is keyed by plate: a known plate gets its name and phone updated, and an
    // unknown one gets a new record dated on the opening day.
    QSqlQuery &has = db.prepared(QStringLiteral("SELECT 1 FROM 客户信息表 WHERE 车牌号码 = ?"));
    db.run(has, {c.plate});
    const bool known = has.next();
    has.finish();
    if (known) {
        QSqlQuery &u = db.prepared(QStringLiteral("UPDATE 客户信息表 SET 客户姓名 = ?, 联系电话 = ? WHERE 车牌号码 = ?"));
        db.run(u, {c.customer, c.phone, c.plate});
    } else {
        insertRows(db, QStringLiteral("客户信息表"),
                   {QStringLiteral("车牌号码"), QStringLiteral("客户姓名"), QStringLiteral("联系电话"), QStringLiteral("建档时间"),
                    QStringLiteral("建档部门")},
                   {c.plate, c.customer, c.phone, c.openedOn, c.department});
    }
    insertRows(db, QStringLiteral("现金帐表"),
               {QStringLiteral("单据编号"), QStringLiteral("部门名称"), QStringLiteral("业务名称"), QStringLiteral("收费时间"),
                QStringLiteral("服务收费金额"), QStringLiteral("总收费金额"), QStringLiteral("收费人"), QStringLiteral("收费标志"),
                QStringLiteral("收款时间"), QStringLiteral("收款方式")},
               {c.number, c.department, QStringLiteral("会员卡开卡收费"), c.openedOn, price, price, st.who.name, 1,
                c.openedOn, c.payment});
    insertRows(db, QStringLiteral("客户消费表"),
               {QStringLiteral("车牌号码"), QStringLiteral("客户姓名"), QStringLiteral("消费类型"), QStringLiteral("消费时间"),
                QStringLiteral("服务部门"), QStringLiteral("收费金额")},
               {c.plate, c.customer, QStringLiteral("会员开卡"), c.openedOn, c.department, price});
    floorJournal(db, QStringLiteral("会员开卡,会员卡号是:") + c.number, st.who.name);
    t.commit();
}

// The note query's grid: the first page of its model, read cell by cell, and the footer.
void showNotePage(store::Db &db, const customers::NoteListFilter &filter)
{
    // The model reads one page on run. Fetching every cell's data makes the display path run as a
    // visible grid would, and totals covers the footer.
    customers::ServiceNoteListModel model(db);
    model.run(filter);
    for (int r = 0; r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            (void)model.index(r, c).data();
    (void)model.totals();
}

// The floor of a grid: the first 255 rows of the listed statement and one aggregate.
void floorGrid(store::Db &db, const QString &from, const QString &where, const QString &order, const QVariantList &params,
               const QString &sumField)
{
    // LIMIT 255 stands for the first page of the program's grid, while the count and sum below go
    // over every matching row, not only that page.
    QSqlQuery &rows = db.prepared(QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY %3 LIMIT 255").arg(from, where, order));
    db.run(rows, params);
    readAll(rows);
    rows.finish();
    QSqlQuery &totals = db.prepared(QStringLiteral("SELECT COUNT(*), SUM(%1) FROM %2 WHERE %3").arg(sumField, from, where));
    db.run(totals, params);
    readAll(totals);
    totals.finish();
}

// Builds a query case whose program side shows the grid through showGrids and whose floor side
// runs floorGrid. params is called on each run, so it sees the state at that time. Callers may
// pass an empty query and then replace program.run, as the note cases do.
Case gridCase(BenchEnv &env, const QString &name, const QString &label, int reps, std::function<store::ListQuery()> query,
              const QString &from, const QString &where, const QString &order, std::function<QVariantList()> params,
              const QString &sumField)
{
    Case c;
    c.name = name;
    c.label = label;
    c.kind = CaseKind::Query;
    c.reps = reps;
    // query is called inside the lambda, so the list query is rebuilt on each repetition.
    c.program.run = [&env, query, sumField] { showGrids(env.db, {{query(), {sumField}}}); };
    c.floor.run = [&env, from, where, order, params, sumField] { floorGrid(env.db, from, where, order, params(), sumField); };
    return c;
}

// Fills st.cards with active count cards that match the extra condition, then sets the card,
// number counter and operator the cases use. The count-card kind is always bound first, so params
// bind to the placeholders inside condition after it.
void takeCards(store::Db &db, const BenchEnv &env, CardState &st, const QString &condition, const QVariantList &params)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT 流水号, 洗车卡号, 车牌号码 FROM 洗车卡信息表 WHERE 过期标志 = 0 AND 洗车卡类别 = ? %1")
                              .arg(condition),
                          QVariantList{customers::kCountCard} + params);
    while (q.next())
        st.cards.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
    // Every member case picks from st.cards, so an empty list stops setup here rather than failing
    // later.
    if (st.cards.empty())
        throw store::DbError(QStringLiteral("the data set has no active wash card"));
    // Numbers of cards opened by earlier runs on the same data set are not taken again.
    st.opened = db.scalar(QStringLiteral("SELECT COUNT(*) FROM 洗车卡信息表 WHERE 洗车卡号 LIKE 'B%'")).toInt();
    // The look-up and query cases use the first card taken, which is the smallest serial under
    // loadCards' ordering.
    st.cardPlate = st.cards.front().plate;
    st.cardNumber = st.cards.front().number;
    st.who = {env.operatorCode, env.operatorName, QStringLiteral("经理"), env.branchName, QStringLiteral("湘A")};
}

} // namespace

void loadCards(store::Db &db, const BenchEnv &env, CardState &st)
{
    // At most the 400 earliest active count cards, by serial number.
    takeCards(db, env, st, QStringLiteral("ORDER BY 流水号 LIMIT 400"), {});
}

// Takes up to count cards with at least uses left and turns off topping up, so their counts are
// used as they stand. skip spreads workstations over the matching cards.
void loadCardsWithUsesLeft(store::Db &db, const BenchEnv &env, CardState &st, int uses, int skip, int count)
{
    st.topUpCards = false;
    const QString spare = QStringLiteral("AND 洗车卡可使用次数 - 洗车卡已使用次数 >= ?");
    // More workstations than such cards: they share, from the first one on.
    const int available = db.scalar(QStringLiteral("SELECT COUNT(*) FROM 洗车卡信息表 WHERE 过期标志 = 0 AND 洗车卡类别 = ? %1").arg(spare),
                                    {customers::kCountCard, uses}).toInt();
    // The offset keeps a full window of count cards in range. With 100 matching, count 40 and skip
    // 70, the offset is 70 % 61 = 9, which takes rows 10–49. When no more than count match, every
    // caller starts at offset 0.
    takeCards(db, env, st, spare + QStringLiteral(" ORDER BY 流水号 LIMIT ? OFFSET ?"),
              {uses, count, available > count ? skip % (available - count + 1) : 0});
}

// Begins a service note for today (untimed, as prepare) and stores it as st.note. A member note
// takes a random card from st.cards, and a walk-in note takes a random plate and a cash amount of
// 30.
void newNote(store::Db &db, CardState &st, bool member)
{
    customers::ServiceNote n;
    n.number = customers::beginServiceNote(db, st.who.department, QDate::currentDate());
    n.department = st.who.department;
    n.date = QDate::currentDate();
    n.staff = QStringLiteral("洗车员");
    if (member) {
        // rng.below draws an index below the list size, so any taken card can be picked, and the
        // same card can be picked more than once.
        const ActiveCard &c = st.cards[size_t(st.rng.below(int(st.cards.size())))];
        // The card keeps uses to take, whatever the repetitions before.
        if (st.topUpCards)
            db.execWrite(QStringLiteral("UPDATE 洗车卡信息表 SET 洗车卡已使用次数 = 0, 洗车卡可使用次数 = 1000000 WHERE 流水号 = ?"), {c.id});
        n.type = customers::ServiceType::Member;
        n.plate = c.plate;
        n.cardId = c.id;
        n.cardNumber = c.number;
    } else {
        n.type = customers::ServiceType::WalkIn;
        n.plate = QStringLiteral("湘A%1").arg(st.rng.range(10000, 99999));
        n.amount = QStringLiteral("30");
        n.payment = QStringLiteral("现金");
    }
    st.note = n;
}

// Builds the card and note cases over one shared CardState. Each lambda holds the shared pointer,
// so the state lives as long as the cases, while db and env are captured by reference and must
// outlive them.
std::vector<Case> cardCases(BenchEnv &env)
{
    store::Db &db = env.db;
    auto st = std::make_shared<CardState>();
    // Runs once, before any case, and throws when the data set has no active count card.
    loadCards(db, env, *st);
    std::vector<Case> cases;
    {
        Case c;
        c.name = QStringLiteral("card_lookup_plate");
        c.label = QStringLiteral("member card look-up by plate + check");
        c.kind = CaseKind::Query;
        c.reps = env.reps;
        // The check's result is discarded; only a missing card counts as an error.
        c.program.run = [&db, st] {
            const auto card = customers::activeCardByPlate(db, st->cardPlate);
            if (!card)
                throw store::DbError(QStringLiteral("no active card"));
            (void)customers::cardCheckFailure(*card, QDate::currentDate());
        };
        c.floor.run = [&db, st] {
            QSqlQuery &q = db.prepared(QStringLiteral("SELECT * FROM 洗车卡信息表 WHERE 车牌号码 = ? AND 过期标志 = 0 ORDER BY 流水号 LIMIT 1"));
            db.run(q, {st->cardPlate});
            readAll(q);
            q.finish();
        };
        cases.push_back(c);
    }
    {
        Case c;
        c.name = QStringLiteral("member_note_save");
        c.label = QStringLiteral("save member service note (card use)");
        c.kind = CaseKind::Save;
        c.reps = env.reps;
        c.note = QStringLiteral("note begun (untimed); timed: conditional card use, note, journal");
        // Both sides prepare the same way, so a member save on either side starts from a new note
        // on a randomly picked card.
        c.program.prepare = [&db, st] { newNote(db, *st, true); };
        c.program.run = [&db, st] { customers::saveServiceNote(db, st->note, st->who, QDate::currentDate()); };
        c.floor.prepare = [&db, st] { newNote(db, *st, true); };
        c.floor.run = [&db, st] { floorMemberSave(db, *st); };
        cases.push_back(c);
    }
    {
        Case c;
        c.name = QStringLiteral("walkin_note_save");
        c.label = QStringLiteral("save walk-in service note (cash)");
        c.kind = CaseKind::Save;
        c.reps = env.reps;
        c.note = QStringLiteral("note begun (untimed); timed: note, cash book, consumption, journal");
        c.program.prepare = [&db, st] { newNote(db, *st, false); };
        c.program.run = [&db, st] { customers::saveServiceNote(db, st->note, st->who, QDate::currentDate()); };
        c.floor.prepare = [&db, st] { newNote(db, *st, false); };
        c.floor.run = [&db, st] { floorWalkInSave(db, *st); };
        cases.push_back(c);
    }
    {
        Case c;
        c.name = QStringLiteral("card_open");
        c.label = QStringLiteral("open a count card");
        c.kind = CaseKind::Save;
        c.reps = env.reps;
        c.note = QStringLiteral("timed: number check, card, customer record, cash book, consumption, journal");
        c.program.prepare = [st] { newOpening(*st); };
        c.program.run = [&db, st] { customers::openCard(db, st->opening, st->who, QDate::currentDate()); };
        c.floor.prepare = [st] { newOpening(*st); };
        c.floor.run = [&db, st] { floorOpening(db, *st); };
        cases.push_back(c);
    }
    const QString cards = QStringLiteral("洗车卡信息表");
    // Looks up the first card by number. Every card grid sums the opening amount.
    cases.push_back(gridCase(env, QStringLiteral("card_query_number"), QStringLiteral("card query by number"), env.reps,
                             [st] { return *customers::cardQuery(customers::CardQueryBy::Number, st->cardNumber, {}, {}); },
                             cards, QStringLiteral("洗车卡号 = ?"), QStringLiteral("流水号"),
                             [st] { return QVariantList{st->cardNumber}; }, QStringLiteral("开卡金额")));
    cases.push_back(gridCase(env, QStringLiteral("card_query_plate"), QStringLiteral("card query by plate"), env.reps,
                             [st] { return *customers::cardQuery(customers::CardQueryBy::Plate, st->cardPlate, {}, {}); },
                             cards, QStringLiteral("车牌号码 = ?"), QStringLiteral("洗车卡号, 流水号"),
                             [st] { return QVariantList{st->cardPlate}; }, QStringLiteral("开卡金额")));
    // Number mode with an empty value and the month's bounds lists the cards opened in that month.
    cases.push_back(gridCase(env, QStringLiteral("card_query_month"), QStringLiteral("card query, 1 month opened"), env.reps,
                             [&env] { return *customers::cardQuery(customers::CardQueryBy::Number, {}, env.monthFirst, env.monthLast); },
                             cards, QStringLiteral("开卡日期 >= ? AND 开卡日期 <= ?"), QStringLiteral("洗车卡号, 流水号"),
                             [&env] { return QVariantList{env.monthFirst, env.monthLast}; }, QStringLiteral("开卡金额")));
    const QString notes = QStringLiteral("美容单主表");
    {
        // The empty query is never called: program.run is replaced below with the note model's
        // page, while the floor side stays floorGrid over the note table.
        Case c = gridCase(env, QStringLiteral("note_query_dept_month"), QStringLiteral("service-note query, a branch's month"),
                          env.reps, {}, notes, QStringLiteral("服务时间 >= ? AND 服务时间 <= ? AND 服务部门 = ?"),
                          QStringLiteral("美容单编号"),
                          [&env] { return QVariantList{env.monthFirst, env.monthLast, env.branchName}; },
                          QStringLiteral("收费金额"));
        c.program.run = [&env] {
            showNotePage(env.db, customers::serviceNoteFilter(customers::NoteQueryBy::Department, env.branchName, {},
                                                              env.monthFirst, env.monthLast));
        };
        cases.push_back(c);
    }
    {
        // reps/20 has a floor of 10, so 100 repetitions give 10 and 400 give 20.
        Case c = gridCase(env, QStringLiteral("note_query_year"), QStringLiteral("service-note query, a year of all branches"),
                          qMax(10, env.reps / 20), {}, notes, QStringLiteral("服务时间 >= ? AND 服务时间 <= ?"),
                          QStringLiteral("美容单编号"),
                          [&env] { return QVariantList{env.monthLast.addYears(-1).addDays(1), env.monthLast}; },
                          QStringLiteral("收费金额"));
        // The span runs from the day after monthLast a year earlier through monthLast, one year
        // inclusive, with the same bounds as the floor's parameters.
        c.program.run = [&env] {
            showNotePage(env.db, customers::serviceNoteFilter(customers::NoteQueryBy::Department, {}, {},
                                                              env.monthLast.addYears(-1).addDays(1), env.monthLast));
        };
        c.note = QStringLiteral("target < 2 s (a year is not an interactive screen)");
        cases.push_back(c);
    }
    {
        Case c;
        c.name = QStringLiteral("card_sweep");
        c.label = QStringLiteral("expiry sweep of every card");
        c.kind = CaseKind::Save;
        c.reps = qMax(10, env.reps / 20);
        c.note = QStringLiteral("target < 2 s; every repetition finds the same used-up cards to expire (reset untimed)");
        // The same reset serves as prepare for both sides, so each repetition of either side
        // starts with the same used-up active cards.
        const auto reset = [&db, st] {
            // The used-up active cards the sweep expires: the first 20 active ones, used up again.
            for (size_t i = 0; i < qMin<size_t>(20, st->cards.size()); ++i)
                db.execWrite(QStringLiteral("UPDATE 洗车卡信息表 SET 过期标志 = 0, 洗车卡已使用次数 = 洗车卡可使用次数 WHERE 流水号 = ?"),
                             {st->cards[i].id});
        };
        c.program.prepare = reset;
        c.program.run = [&db] { customers::sweepExpiredCards(db, QDate::currentDate()); };
        c.floor.prepare = reset;
        // Expires every card past its end date or with all its uses taken, skipping cards already
        // expired and cards never used.
        c.floor.run = [&db] {
            QSqlQuery &q = db.prepared(QStringLiteral(
                "UPDATE 洗车卡信息表 SET 过期标志 = 1 WHERE ((洗车卡结束使用时间 < ?) OR (洗车卡可使用次数 = 洗车卡已使用次数)) "
                "AND 过期标志 <> 1 AND 洗车卡已使用次数 <> 0"));
            db.run(q, {QDate::currentDate()});
            q.finish();
        };
        cases.push_back(c);
    }
    return cases;
}

} // namespace bench
