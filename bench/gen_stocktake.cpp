// The year-end stock-take of every warehouse: the count finds some goods short and books a
// loss note; the recount finds them on another shelf the same day and books the gain note.
// Both notes move the stock rows and write their ledger rows exactly as the program would,
// and leave every stock row where it was, so the notes of the following days are the same
// with or without the stock-take.

#include "bench/generator.h"

#include <unordered_set>

namespace bench::gen {

void Generator::yearlyStockTake(const QDate &d)
{
    for (int w = 0; w < int(m_depts.size()); ++w) {
        const std::vector<int> &stocked = m_stocked[w];
        if (stocked.empty())
            continue;
        // Up to 25 distinct goods on hand, each short by 1 to 3 (never more than it holds).
        std::vector<NoteLine> lines;
        std::unordered_set<int> seen;
        const int wanted = qMin(25, int(stocked.size()));
        for (int tries = 0; int(lines.size()) < wanted && tries < wanted * 4; ++tries) {
            const int g = stocked[m_takeRng.below(int(stocked.size()))];
            if (!seen.insert(g).second)
                continue;
            const Stock &s = m_stock[w][g];
            const double qty = qMin<double>(m_takeRng.range(1, 3), s.qty);
            if (qty <= 0)
                continue;
            lines.push_back({g, s.avg, qty, Money::fromDouble(s.avg * qty)});
        }
        if (lines.empty())
            continue;
        const Dept &dept = m_depts[w];
        const QString op = dept.operatorNames[m_takeRng.below(dept.operatorNames.size())];
        const QString handler = dept.employees[m_takeRng.below(dept.employees.size())];
        for (const bool gain : {false, true}) {
            const QString no = padded(++m_checkCounter, 12);
            const QString state = gain ? QStringLiteral("盘盈") : QStringLiteral("盘损");
            const QString business = gain ? QStringLiteral("盘盈入库") : QStringLiteral("盘损出库");
            m_checkHead->add({no, d, dept.name, state, QStringLiteral("PD") + padded(d.year(), 4) + padded(w, 2),
                              QStringLiteral("年终盘点"), op, handler});
            for (const NoteLine &l : lines) {
                const Goods &g = m_goods[l.goods];
                const Stock &s = m_stock[w][l.goods];
                m_checkLine->add({no, g.code, g.category, g.name, g.spec, g.unit, l.price, l.qty, money(l.amount)});
                // After the loss the row holds less; after the gain it is back where it was.
                const double qty = gain ? s.qty : s.qty - l.qty;
                const Money total = gain ? s.total : s.total - l.amount;
                const double avg = qty != 0 ? round6(total.toDouble() / qty) : s.avg;
                m_ledger->add({no, g.code, g.name, g.spec, g.unit, business, business, d, dept.name,
                               gain ? l.qty : 0.0, money(gain ? l.amount : Money()), gain ? 0.0 : l.qty,
                               money(gain ? Money() : l.amount), handler, qty, money(total),
                               money(Money::fromDouble(round4(gain ? s.avg : avg)))});
            }
            m_journal->add({at(d, 30000 + m_takeRng.below(6000)),
                            gain ? QStringLiteral("增加盘盈单  ") + no : QStringLiteral("增加盘损单 ") + no, op});
        }
    }
}

} // namespace bench::gen
