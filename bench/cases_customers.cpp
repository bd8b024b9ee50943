// Customers: the due-reminder list shown after login, the customer query by plate and by
// name, the customer list's search that finds nothing, a customer save, and the
// consumption points over a month and a year.

#include "bench/cases.h"
#include "bench/floorsql.h"
#include "customers/consumption.h"
#include "customers/customerservice.h"
#include "store/operatorcontext.h"
#include "store/querymodel.h"

#include <memory>

namespace bench {

namespace {

// What a grid does with a statement: the first screen of rows, then the footer's count
// (and sums) over the whole result.
qint64 gridScreen(store::Db &db, const store::ListQuery &q, const QStringList &sums = {})
{
    // The model is built anew on each call, so no fetched rows carry over between repetitions and
    // every run pays for the statement's first screen and its footer together.
    store::QueryModel model(db);
    model.run(q.sql, q.params);
    // totals(sums) works out the footer over the whole result, with a sum for each named column.
    // Only its row count is returned, and the callers here discard it.
    return model.totals(sums).rows;
}

// The floor of a list: the first 255 rows and one aggregate, by hand.
void floorList(store::Db &db, const QString &columns, const QString &from, const QString &where, const QString &order,
               const QVariantList &params, const QString &aggregate = QStringLiteral("COUNT(*)"))
{
    // The column list, table, condition and order are pasted in as text, and the values go through
    // params. Both statements share the same WHERE text, so the one params list binds correctly to
    // each of them.
    QSqlQuery &rows = db.prepared(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT 255").arg(columns, from, where, order));
    db.run(rows, params);
    readAll(rows);
    // finish() releases the result of the statement that db.prepared hands back by reference, so
    // the next repetition can run it again.
    rows.finish();
    QSqlQuery &total = db.prepared(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(aggregate, from, where));
    db.run(total, params);
    readAll(total);
    total.finish();
}

// Fills in the fields that every query case shares, and moves both callables into the case.
// Callers set the note afterwards when they need one.
Case queryCase(const QString &name, const QString &label, int reps, std::function<void()> program, std::function<void()> floor)
{
    Case c;
    c.name = name;
    c.label = label;
    c.kind = CaseKind::Query;
    c.reps = reps;
    c.program.run = std::move(program);
    c.floor.run = std::move(floor);
    return c;
}

} // namespace

std::vector<Case> customerCases(BenchEnv &env)
{
    store::Db &db = env.db;
    std::vector<Case> cases;
    // Every period in this file ends at the last day of the bench month.
    const QDate today = env.monthLast;
    const QString plate = env.plateInMonth;
    // The name is looked up from the chosen plate, so the by-plate and by-name cases look up the
    // same customer. If no row matches, the name comes back empty and the check below stops the
    // bench.
    const QString name = db.scalar(QStringLiteral("SELECT 客户姓名 FROM 客户信息表 WHERE 车牌号码 = ?"), {plate}).toString();
    if (plate.isEmpty() || name.isEmpty())
        throw store::DbError(QStringLiteral("no customer with repair orders in the month queried"));

    {
        // The program is given today and the kind. The floor is given the finished cut-off, today
        // plus the kind's look-ahead days, and lists every record whose oil-change date falls on
        // or before it.
        const customers::ReminderKindInfo &kind = customers::reminderKind(customers::ReminderKind::OilChange);
        const QDate until = today.addDays(kind.lookAheadDays);
        Case c = queryCase(
            QStringLiteral("due_reminders"), QStringLiteral("保养到期 list after login (first screen + count)"), env.reps,
            [&db, today] {
                gridScreen(db, customers::dueReminderQuery(db, customers::ReminderKind::OilChange, today));
            },
            [&db, until] {
                floorList(db, QStringLiteral("车牌号码, 客户姓名, 联系电话, 换机油时间"), QStringLiteral("客户信息表"),
                          QStringLiteral("换机油时间 <= ?"), QStringLiteral("换机油时间 DESC, 车牌号码"), {until});
            });
        cases.push_back(c);
    }

    // The customer query fills its record panel and all six pages at "查询".
    for (const bool byName : {false, true}) {
        const QString text = byName ? name : plate;
        // Both cases pass customerQuery the same window, from 180 days before today up to today.
        const QDate from = today.addDays(-180);
        Case c = queryCase(
            byName ? QStringLiteral("customer_query_name") : QStringLiteral("customer_query_plate"),
            byName ? QStringLiteral("customer query by name (record + 6 pages)") : QStringLiteral("customer query by plate (record + 6 pages)"),
            env.reps / 2,
            [&db, byName, text, from, today] {
                const customers::CustomerQuery q = customers::customerQuery(
                    db, byName ? customers::CustomerQueryBy::Name : customers::CustomerQueryBy::Plate, text, from, today);
                gridScreen(db, q.record);
                for (const store::ListQuery &page : q.pages)
                    gridScreen(db, page);
            },
            [&db, byName, text, from, today] {
                // The same statements without the model: what the pages cost by themselves.
                const customers::CustomerQuery q = customers::customerQuery(
                    db, byName ? customers::CustomerQueryBy::Name : customers::CustomerQueryBy::Plate, text, from, today);
                // The record comes first and the pages follow, so the floor reads the same
                // statements in the same order as the program. Appending " LIMIT 255" requires
                // that no statement already ends in a LIMIT of its own.
                for (const store::ListQuery &s : QList<store::ListQuery>{q.record} + q.pages) {
                    QSqlQuery &rows = db.prepared(s.sql + QStringLiteral(" LIMIT 255"));
                    db.run(rows, s.params);
                    readAll(rows);
                    rows.finish();
                }
            });
        c.note = QStringLiteral("floor: the service's own statements read directly (LIMIT 255), no count");
        cases.push_back(c);
    }

    {
        // A text meant to match no customer, so the search scans every record and returns nothing.
        const QString nothing = QStringLiteral("无此客户ZZ");
        Case c = queryCase(
            QStringLiteral("customer_list_search_none"), QStringLiteral("customer list search finding nothing"), env.reps / 4,
            [&db, nothing] { gridScreen(db, customers::customerSearch(db, nothing)); },
            [&db, nothing] {
                // The floor asks db for its like operator so its comparison fits the backend. Each
                // of the three placeholders gets its own copy of the '%text%' pattern.
                const QString like = db.likeOperator();
                floorList(db, QStringLiteral("车牌号码, 客户姓名"), QStringLiteral("客户信息表"),
                          QStringLiteral("客户姓名 %1 ? OR 车牌号码 %1 ? OR 车型 %1 ?").arg(like), QStringLiteral("车牌号码"),
                          {QStringLiteral("%") + nothing + QStringLiteral("%"), QStringLiteral("%") + nothing + QStringLiteral("%"),
                           QStringLiteral("%") + nothing + QStringLiteral("%")});
            });
        c.note = QStringLiteral("a contains-search scans every record (three columns in turn, the floor in one pass); "
                                "an index cannot serve '%text%' without trigrams");
        cases.push_back(c);
    }

    {
        // The record is fetched once and dereferenced, so the plate must exist. The shared_ptr
        // lets the program and the floor update the same customer's row.
        auto record = std::make_shared<customers::CustomerRecord>(*customers::customerByPlate(db, plate));
        store::OperatorContext who;
        who.name = env.operatorName;
        who.department = env.branchName;
        Case c;
        c.name = QStringLiteral("customer_save");
        c.label = QStringLiteral("save a modified customer record");
        c.kind = CaseKind::Save;
        c.reps = env.reps;
        c.program.run = [&db, record, who, today] {
            // Only the program changes the mobile number, giving each save a new value. For
            // example, a remainder of 1234567 gives 13901234567. The remainder stays below
            // 99999999, so the number always has 11 digits.
            record->mobile = QString::number(13900000000LL + (QDateTime::currentMSecsSinceEpoch() % 99999999));
            customers::modifyCustomer(db, *record, who, today);
        };
        c.floor.run = [&db, record, who, today] {
            // The update and the journal line go into one transaction, which is committed only
            // after both are written.
            store::Transaction tx(db);
            QSqlQuery &u = db.prepared(QStringLiteral(
                "UPDATE 客户信息表 SET 客户姓名 = ?, 联系电话 = ?, 车型 = ?, 颜色 = ?, 里程数 = ?, 车架码 = ?, 机头码 = ?, 单位 = ?, "
                "联系人 = ?, 手机号码 = ?, 备注 = ?, 地址 = ?, 邮编 = ?, 传真 = ?, 购保险信息 = ?, 年审时间 = ?, 购保险时间 = ?, "
                "换机油时间 = ?, 打腊时间 = ?, 封釉时间 = ?, 二保时间 = ?, 建档时间 = ? WHERE 车牌号码 = ?"));
            // An invalid date becomes a null QVariant typed as QDate, so an unset reminder date is
            // written as NULL.
            const auto d = [](const QDate &x) { return x.isValid() ? QVariant(x) : QVariant(QMetaType::fromType<QDate>()); };
            const customers::CustomerRecord &r = *record;
            // The 23 values follow the SET list one to one: today fills 建档时间, and the plate comes
            // last for the WHERE clause. Changing either the list or the values means changing the
            // other to match.
            db.run(u, {r.name, r.phone, r.model, r.colour, r.mileage.toInt(), r.vin, r.engineNo, r.company, r.contact, r.mobile,
                       r.remark, r.address, r.postcode, r.fax, r.insurance, d(r.annualCheck), d(r.insuranceDue), d(r.oilChange),
                       d(r.quarterCheck), d(r.secondService), d(r.otherReminder), today, r.plate});
            u.finish();
            // The journal line names the plate and is written inside the same transaction as the
            // update.
            floorJournal(db, QStringLiteral("修改客户信息,车牌号码:%1").arg(r.plate), who.name);
            tx.commit();
        };
        cases.push_back(c);
    }

    // Consumption points: every row of the period, count and points (the amounts' sum).
    for (const bool year : {false, true}) {
        // A year runs from the day after today's date a year earlier, so a 31 December today gives
        // 1 January of the same year. A month starts at env.monthFirst.
        const QDate from = year ? today.addYears(-1).addDays(1) : env.monthFirst;
        Case c = queryCase(
            year ? QStringLiteral("consumption_points_year") : QStringLiteral("consumption_points_month"),
            year ? QStringLiteral("consumption points, all rows, 1 year") : QStringLiteral("consumption points, all rows, 1 month"),
            qMax(10, env.reps / 10),
            [&db, from, today] {
                // No filter and an empty text ask for every row of the period, and the footer sums
                // 收费金额.
                gridScreen(db, *customers::consumptionQuery(db, customers::ConsumptionBy::None, QString(), from, today),
                           {QStringLiteral("收费金额")});
            },
            [&db, from, today] {
                // The upper bound is the day after today, compared with <, so the rows of today
                // itself are included.
                floorList(db, QStringLiteral("*"), QStringLiteral("客户消费表"), QStringLiteral("消费时间 >= ? AND 消费时间 < ?"),
                          QStringLiteral("流水号"), {from, today.addDays(1)}, QStringLiteral("COUNT(*), SUM(收费金额)"));
            });
        c.note = QStringLiteral("target < 1 s for a month, < 2 s for a year");
        cases.push_back(c);
    }
    return cases;
}

} // namespace bench
