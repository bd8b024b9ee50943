// Search as you type: one keystroke in a chooser or picker, the list narrowed to the typed
// text's first screen (what the grid reads when it shows a statement; a chooser has no
// footer, so no count). Each repetition types the next text of a clerk's sequence: the
// initials of a customer's name letter by letter, the name itself and its last two characters
// (one and two characters at a name's start and end), the plate's beginning, a phone's last four
// digits as they are typed, and a text found nowhere (the whole index read); for goods, the
// initials of a name, a code's beginning, a bar code's last digits. p99 is over those keystrokes.

#include "bench/cases.h"
#include "customers/customerservice.h"
#include "shell/core/globalsearch.h"
#include "stock/goodssearch.h"
#include "store/pinyin.h"
#include "store/searchkeys.h"
#include "store/querymodel.h"

#include <QElapsedTimer>
#include <QMap>

#include <algorithm>
#include <tuple>
#include <vector>

namespace bench {

namespace {

// The texts typed, each prefix of each word in turn, up to four keys (a clerk stops typing
// once the list is short).
QStringList keystrokes(const QStringList &words)
{
    QStringList typed;
    for (const QString &w : words)
        for (int n = 1; n <= qMin(4, int(w.size())); ++n)
            typed << w.left(n);
    return typed;
}

// The times of each text typed, program side: which keystrokes make the tail (the warming
// runs count too, so a text typed first shows its cold time as its slowest).
struct KeystrokeTimes {
    QMap<QString, std::vector<double>> byText;

    void add(const QString &text, double ms) { byText[text].push_back(ms); }
    QString slowestFew() const
    {
        QList<std::tuple<double, double, QString>> all;   // median, max, text
        for (auto it = byText.cbegin(); it != byText.cend(); ++it) {
            std::vector<double> v = it.value();
            std::sort(v.begin(), v.end());
            all.append({v[v.size() / 2], v.back(), it.key()});
        }
        std::sort(all.begin(), all.end(), std::greater<>());
        QStringList few;
        for (qsizetype i = 0; i < qMin(qsizetype(5), all.size()); ++i)
            few << QStringLiteral("%1 %2 (%3)").arg(std::get<2>(all[i])).arg(std::get<0>(all[i]), 0, 'f', 1).arg(std::get<1>(all[i]), 0, 'f', 1);
        return QStringLiteral("slowest texts, median (max) ms: ") + few.join(QStringLiteral(", "));
    }
};

Case keystrokeCase(store::Db &db, const QString &name, const QString &label, int reps, const QStringList &typed,
                   std::function<store::ListQuery(const QString &)> statement)
{
    auto next = std::make_shared<int>(0);
    auto nextFloor = std::make_shared<int>(0);
    auto times = std::make_shared<KeystrokeTimes>();
    Case c;
    c.name = name;
    c.label = label;
    c.kind = CaseKind::Query;
    c.reps = reps;
    c.program.run = [&db, typed, statement, next, times] {
        QElapsedTimer t;
        t.start();
        const QString text = typed[(*next)++ % typed.size()];
        const store::ListQuery q = statement(text);
        store::QueryModel model(db);
        model.run(q.sql, q.params);
        model.rowCount();
        times->add(text, t.nsecsElapsed() / 1e6);
    };
    c.detail = [times] { return times->slowestFew(); };
    c.floor.run = [&db, typed, statement, nextFloor] {
        // The same statement read by hand, its first screen only.
        const store::ListQuery q = statement(typed[(*nextFloor)++ % typed.size()]);
        QSqlQuery &rows = db.prepared(q.sql + QStringLiteral(" LIMIT 255"));
        db.run(rows, q.params);
        readAll(rows);
        rows.finish();
    };
    c.note = QStringLiteral("typed in turn: %1").arg(typed.join(QLatin1Char(' ')));
    return c;
}

} // namespace

std::vector<Case> searchCases(BenchEnv &env)
{
    store::Db &db = env.db;
    std::vector<Case> cases;
    const auto customer = db.one(QStringLiteral("SELECT 车牌号码, 客户姓名, 手机号码, 联系电话 FROM 客户信息表 WHERE 车牌号码 = ?"),
                                 {env.plateInMonth});
    if (!customer)
        throw store::DbError(QStringLiteral("no customer with repair orders in the month queried"));
    const QString phone = customer->value(2).toString().isEmpty() ? customer->value(3).toString() : customer->value(2).toString();
    const QString name = customer->value(1).toString();
    const QStringList customerTexts = keystrokes({store::pinyinInitials(name), name, name.right(2),
                                                  customer->value(0).toString().left(4), phone.right(4),
                                                  QStringLiteral("zqxj")});
    cases.push_back(keystrokeCase(db, QStringLiteral("typed_customer"),
                                  QStringLiteral("customer list: one keystroke (initials, plate, phone, none)"), env.reps,
                                  customerTexts, [&db](const QString &t) { return customers::customerTyped(db, t); }));

    const auto goods = db.one(QStringLiteral("SELECT s.物品编号, s.物品名称, s.条形码 FROM 物品库存表 s WHERE s.仓库 = ? "
                                             "ORDER BY s.物品编号") + db.limitOne(),
                              {env.branchName});
    if (!goods)
        throw store::DbError(QStringLiteral("no stock row in the bench operator's warehouse"));
    const QStringList goodsTexts = keystrokes({store::pinyinInitials(goods->value(1).toString()),
                                               goods->value(0).toString().left(3), goods->value(2).toString().right(4),
                                               QStringLiteral("zqxj")});
    cases.push_back(keystrokeCase(db, QStringLiteral("typed_goods"),
                                  QStringLiteral("goods chooser: one keystroke (initials, code, bar code, none)"), env.reps,
                                  goodsTexts, [&db](const QString &t) { return stock::typedGoods(db, {}, t); }));
    const stock::GoodsScope warehouse{stock::GoodsSource::WarehouseStock, env.branchName};
    cases.push_back(keystrokeCase(db, QStringLiteral("typed_stock"),
                                  QStringLiteral("stock-out picker: one keystroke in a warehouse's stock"), env.reps,
                                  goodsTexts, [&db, warehouse](const QString &t) { return stock::typedGoods(db, warehouse, t); }));

    // The main window's search box: every kind looked for at each keystroke. Its floor is
    // the customers' and the goods' first rows and one note looked up by its number, by hand.
    const auto settlement = db.one(QStringLiteral("SELECT 结算单编号 FROM 结算单主表 WHERE 车牌号码 = ? ORDER BY 结算单编号")
                                       + db.limitOne(),
                                   {env.plateInMonth});
    if (!settlement)
        throw store::DbError(QStringLiteral("no settlement of the plate queried"));
    const QStringList everywhereTexts = customerTexts + keystrokes({store::pinyinInitials(goods->value(1).toString())})
                                        + QStringList{settlement->value(0).toString().left(8), settlement->value(0).toString()};
    auto nextEverywhere = std::make_shared<int>(0);
    auto nextEverywhereFloor = std::make_shared<int>(0);
    Case everywhere;
    everywhere.name = QStringLiteral("typed_everywhere");
    everywhere.label = QStringLiteral("main window search box: one keystroke, every kind");
    everywhere.kind = CaseKind::Query;
    everywhere.reps = env.reps;
    auto everywhereTimes = std::make_shared<KeystrokeTimes>();
    everywhere.program.run = [&db, everywhereTexts, nextEverywhere, everywhereTimes] {
        QElapsedTimer t;
        t.start();
        const QString text = everywhereTexts[(*nextEverywhere)++ % everywhereTexts.size()];
        shell::findEverywhere(db, text);
        everywhereTimes->add(text, t.nsecsElapsed() / 1e6);
    };
    everywhere.detail = [everywhereTimes] { return everywhereTimes->slowestFew(); };
    everywhere.floor.run = [&db, everywhereTexts, nextEverywhereFloor] {
        const QString text = everywhereTexts[(*nextEverywhereFloor)++ % everywhereTexts.size()];
        for (store::SearchKind kind : {store::SearchKind::Customer, store::SearchKind::Goods}) {
            const store::ListQuery q = store::typedList(db, kind, text, QStringLiteral("t.*"), {}, {}, {}, 5);
            QSqlQuery &rows = db.prepared(q.sql + QStringLiteral(" LIMIT 5"));
            db.run(rows, q.params);
            readAll(rows);
            rows.finish();
        }
        QSqlQuery &note = db.prepared(QStringLiteral("SELECT 结算单编号, 车牌号码, 完工时间 FROM 结算单主表 WHERE 结算单编号 = ?"));
        db.run(note, {text});
        readAll(note);
        note.finish();
    };
    everywhere.note = QStringLiteral("typed in turn: %1").arg(everywhereTexts.join(QLatin1Char(' ')));
    cases.push_back(everywhere);
    return cases;
}

} // namespace bench
