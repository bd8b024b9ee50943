// Decoration notes (装簧单): no form writes them, the shop's older system did; the display
// and the print read them. Made after everything else from a random stream of their own,
// so the rest of the data set is the same with or without them.

#include "bench/generator.h"

namespace bench::gen {

namespace {
const char *const kJobs[][3] = {
    {"贴太阳膜", "太阳膜", "卷"}, {"真皮座套", "真皮座套", "套"}, {"安装倒车雷达", "倒车雷达", "套"},
    {"脚垫", "全包围脚垫", "套"}, {"底盘装甲", "底盘装甲胶", "桶"}, {"行车记录仪", "行车记录仪", "台"},
};
}

void Generator::decorationNotes()
{
    Rng rng(Rng::hash(m_o.seed, 880000));
    TableWriter &head = m_loader.table(QStringLiteral("装簧单主表"), cols(
        "装簧单编号,服务部门,接收时间,取车时间,实际单号,车牌号码,车型,颜色,里程数,托修单位,联系人,联系电话,接车员,装簧员,"
        "接车前检查,保修项目一,保修期一,收费标志,付款标志,付款时间"));
    TableWriter &lines = m_loader.table(QStringLiteral("装簧单子表"), cols(
        "装簧单编号,托收项目,工时费,标料编号,物品名称,单位,物品单价,物品数量,金额合计"));
    // About two a branch a week.
    std::vector<int> counter(m_depts.size(), 0);
    for (int day = 0; day < m_days; day += 3) {
        const QDate d = m_firstDay.addDays(day);
        const int b = 1 + rng.below(YearVolumes::branches);
        const QString no = m_depts[b].code + padded(++counter[b], 8);
        const int ci = rng.below(qMax(1, int(qint64(m_customerCount) * (day + 1) / m_days)));
        const Customer c = customer(ci);
        const bool paid = rng.below(10) != 0;
        const int n = rng.range(1, 3);
        const int first = rng.below(int(std::size(kJobs)));
        head.add({no, m_depts[b].name, d, d.addDays(rng.below(3)), nullText(), c.plate, c.model.left(6), c.colour,
                  rng.range(5000, 150000), c.name.left(25), c.contact.left(6), c.phone.left(16),
                  m_depts[b].employees[rng.below(m_depts[b].employees.size())], m_depts[b].employees[0],
                  nullText(), QString::fromUtf8(kJobs[first][0]), 12, 1, paid ? 1 : 0, paid ? QVariant(d) : nullDate()});
        for (int i = 0; i < n; ++i) {
            const auto &job = kJobs[(first + i) % std::size(kJobs)];
            const double price = round2(rng.range(80, 2400) + rng.below(100) / 100.0);
            const double qty = rng.range(1, 2);
            const Money fee = Money::fromYuan(rng.range(2, 30) * 10);
            lines.add({no, QString::fromUtf8(job[0]), money(fee), QStringLiteral("ZH%1").arg(first + i, 3, 10, QLatin1Char('0')),
                       QString::fromUtf8(job[1]), QString::fromUtf8(job[2]), price, qty,
                       money(fee + Money::fromDouble(price * qty))});
        }
    }
}

} // namespace bench::gen
