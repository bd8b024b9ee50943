// Repair orders with their settlements, service notes and wash cards.

#include "bench/generator.h"
#include "sampledata/vocab.h"

namespace bench::gen {

// Books one repair order for customer ci at branch b on the current day. If the order finishes in
// time, it also books its settlement, cash, consumption and journal rows. Order and settlement
// numbers come from the branch's own counters.
void Generator::repairOrder(int b, int ci)
{
    Dept &dept = m_depts[b];
    // The counter is pre-incremented, so numbers start at branch code plus 00000001.
    const QString no = dept.code + padded(++dept.orders, 8);
    const Customer c = customer(ci);
    int &mileage = m_mileage[ci];
    // A customer's first order seeds mileage from the seed hash (3000 to 62999), not from m_rng.
    // Each order then adds a random 300 to 6000, capped at 999999.
    if (mileage == 0)
        mileage = 3000 + int(Rng::hash(m_o.seed, ci) % 60000);
    mileage = qMin(999999, mileage + m_rng.range(300, 6000));
    const QString op = operatorOf(b), tech = employeeOf(b), inspector = employeeOf(b);
    // One order in ten gets a surcharge rate of 5 percent, and the surcharge is applied to
    // material only.
    const double rate = m_rng.chance(0.1) ? 5.0 : 0.0;

    std::vector<OrderLine> lines(m_rng.range(YearVolumes::linesPerOrderMin, YearVolumes::linesPerOrderMax));
    double labour = 0, material = 0, cost = 0;
    for (OrderLine &l : lines) {
        // Kinds 8 and 9 fill both the labour and the goods fields of the same line.
        const int kind = m_rng.below(10);   // 0-4 labour, 5-7 material, 8-9 both
        if (kind < 5 || kind >= 8) {
            const ServiceItem &s = m_serviceItems[m_rng.below(int(m_serviceItems.size()))];
            l.item = s.name;
            // Hours come in half-hour steps from 0.5 to 6.
            l.hours = m_rng.range(1, 12) * 0.5;
            l.fee = s.fee.toDouble();
            labour += s.fee.toDouble();
        }
        if (kind >= 5) {
            l.goods = m_rng.below(int(m_goods.size()));
            const Stock &st = m_stock[b][l.goods];
            // Material is costed at the branch's average when it holds stock, else at the
            // catalogue purchase price. The stock row itself is not reduced here.
            l.cost = st.exists && st.qty > 0 ? st.avg : m_goods[l.goods].purchase.toDouble();
            l.price = m_goods[l.goods].sale.toDouble();
            l.qty = m_rng.range(1, 4);
            material += l.price * l.qty;
            cost += l.cost * l.qty;
        }
    }
    // E.g. material 1000 at rate 5 gives a surcharge of 50, so the total is 1050 plus labour.
    const double surcharge = material * rate / 100.0;
    const double total = material + labour + surcharge;

    const QDate received = m_day;
    const QDate finished = received.addDays(m_rng.range(0, 3));
    // An order is settled only if it finishes by the last day and was received at least two days
    // before it, so orders from the final days stay open.
    const bool settled = finished <= m_o.lastDay && received.daysTo(m_o.lastDay) >= 2;
    // Nine in ten pay cash. The rest are on account and count as collected only if the collection
    // date, 5 to 60 days after finishing, still falls within the history.
    const bool cash = m_rng.chance(0.9);
    QDate collected;
    if (settled && !cash) {
        const QDate when = finished.addDays(m_rng.range(5, 60));
        if (when <= m_o.lastDay) collected = when;
    }
    // done means fully paid: either cash, or an account already collected.
    const bool done = settled && (cash || collected.isValid());

    m_orderHead->add({no, dept.name, no, received, received.addDays(3), c.plate, c.model, c.colour, c.vin, c.engine, mileage,
                      c.name, c.contact, c.phone, c.mobile, c.address, c.postcode, QString(),
                      vocab::inspectionNotes()[m_rng.below(vocab::inspectionNotes().size())], rate,
                      settled ? QStringLiteral("维修完成") : QStringLiteral("正在维修"), QString(), op, tech, inspector,
                      QString(), op, 0, 0, done ? 1 : 0, 0});
    for (const OrderLine &l : lines)
        addLine(*m_orderLine, no, l, false);
    journal(received, QStringLiteral("新增托修单:") + no, op);
    // Unsettled orders stop here, with no settlement, cash or consumption rows.
    if (!settled)
        return;

    const QString sno = dept.code + padded(++dept.settlements, 8);
    const QString clerk = operatorOf(b);
    const Money grand = Money::fromDouble(total);
    // The paid date is the finish day for cash, the collection day for paid accounts, and null for
    // open accounts. kind is chosen by the same three cases.
    QVariant paidOn = cash ? QVariant(finished) : collected.isValid() ? QVariant(collected) : nullDate();
    const QString kind = cash ? QStringLiteral("现金") : collected.isValid() ? QStringLiteral("已付款") : QStringLiteral("记帐");
    m_settleHead->add({sno, dept.name, no, sno, received, finished, finished, c.plate, c.model, c.colour, c.vin, c.engine,
                       mileage, c.name, c.contact, c.phone, c.mobile, c.address, c.postcode, QString(), rate,
                       money(grand.roundedToCents()), QStringLiteral("已结算"), kind, done ? 1 : 0, paidOn, 0, QString(),
                       clerk, tech, inspector, QString(), clerk});
    for (const OrderLine &l : lines)
        addLine(*m_settleLine, sno, l, true);
    // The cash row splits the grand total into labour, material cost, and material plus surcharge.
    m_cash->add({sno, dept.name, QStringLiteral("汽车维修"), finished, money(Money::fromDouble(labour)),
                 money(Money::fromDouble(cost)), money(Money::fromDouble(material + surcharge)), money(grand), clerk,
                 done ? 1 : 0, paidOn, cash ? QStringLiteral("现金") : QStringLiteral("记帐")});
    m_consumption->add({c.plate, c.name, QStringLiteral("汽车维修"), finished, dept.name, tech, money(grand), sno});
    journal(finished, QStringLiteral("新增结算单:") + sno, clerk);
    if (collected.isValid())
        journal(collected, QStringLiteral("录入应收款,对应单据:") + sno, operatorOf(b));
}

// Writes one line of an order or a settlement. Settlement rows carry one extra trailing null
// number column. The goods columns become typed nulls when goods is -1.
void Generator::addLine(TableWriter &w, const QString &no, const OrderLine &l, bool settlement)
{
    const bool hasGoods = l.goods >= 0;
    const Goods *g = hasGoods ? &m_goods[l.goods] : nullptr;
    // Material-only lines leave hours and fee invalid, and these become null numbers.
    QVariant item = l.item.isEmpty() ? nullText() : QVariant(l.item);
    QVariant hours = l.hours.isValid() ? l.hours : nullNumber();
    QVariant fee = l.fee.isValid() ? l.fee : nullNumber();
    if (settlement)
        w.add({no, item, hours, fee, hasGoods ? QVariant(g->code) : nullText(), hasGoods ? QVariant(g->name) : nullText(),
               hasGoods ? QVariant(g->unit) : nullText(), hasGoods ? QVariant(l.cost) : nullNumber(),
               hasGoods ? QVariant(l.price) : nullNumber(), hasGoods ? QVariant(l.qty) : nullNumber(),
               hasGoods ? QVariant(l.cost * l.qty) : nullNumber(), hasGoods ? QVariant(l.price * l.qty) : nullNumber(),
               nullText(), nullNumber()});
    else
        w.add({no, item, hours, fee, hasGoods ? QVariant(g->code) : nullText(), hasGoods ? QVariant(g->name) : nullText(),
               hasGoods ? QVariant(g->unit) : nullText(), hasGoods ? QVariant(l.cost) : nullNumber(),
               hasGoods ? QVariant(l.price) : nullNumber(), hasGoods ? QVariant(l.qty) : nullNumber(),
               hasGoods ? QVariant(l.cost * l.qty) : nullNumber(), hasGoods ? QVariant(l.price * l.qty) : nullNumber(),
               nullText()});
}

// Books one car-care note. Kind 0-69 is a card swipe, 70-96 is cash and 97-99 is on account, so
// the shares are 70, 27 and 3 in 100.
void Generator::serviceNote(int b)
{
    Dept &dept = m_depts[b];
    const QString no = dept.code + padded(++dept.serviceNotes, 8);
    const QString washer = employeeOf(b), op = operatorOf(b);
    const int kind = m_rng.below(100);
    if (kind < 70) {
        // While fewer than 400 cards are active a new one is opened first, which also keeps the
        // list non-empty before a slot is drawn.
        if (m_activeCards.size() < 400)
            openCard(b);
        const int slot = m_rng.below(int(m_activeCards.size()));
        Card &card = m_activeCards[slot];
        const int uses = kCardTypes[card.type].uses;
        ++card.used;
        const Customer c = customer(card.customer);
        m_service->add({no, dept.name, m_day, c.plate, QString(), 1, QStringLiteral("刷卡"), money(Money()), card.number,
                        QString(), m_depts[card.dept].name, card.used, uses - card.used, washer, QString(), 1, m_day,
                        QString(), QString(), 0});
        // A used-up card is written as expired and removed by moving the last card into its slot,
        // which reorders the list.
        if (card.used == uses) {
            writeCard(card, true);
            m_activeCards[slot] = m_activeCards.back();
            m_activeCards.pop_back();
        }
    } else {
        const bool cash = kind < 97;
        const Customer c = customer(anyKnownCustomer());
        // The amount is a multiple of 5 yuan, from 20 to 300.
        const Money amount = Money::fromYuan(5 * m_rng.range(4, 60));
        QDate collected;
        if (!cash) {
            const QDate when = m_day.addDays(m_rng.range(3, 45));
            if (when <= m_o.lastDay) collected = when;
        }
        const bool paid = cash || collected.isValid();
        // The date column gets the collection date when one is known, else the note's own day.
        m_service->add({no, dept.name, m_day, c.plate, QString(), 0, cash ? QStringLiteral("现金") : QStringLiteral("记帐"),
                        money(amount), QString(), QString(), QString(), nullNumber(), nullNumber(), washer, QString(),
                        paid ? 1 : 0, collected.isValid() ? collected : m_day, QString(), QString(), 0});
        m_cash->add({no, dept.name, QStringLiteral("汽车美容服务"), m_day, money(amount), money(Money()), money(Money()),
                     money(amount), op, paid ? 1 : 0, cash ? QVariant(m_day) : collected.isValid() ? QVariant(collected) : nullDate(),
                     cash ? QStringLiteral("现金") : QStringLiteral("记帐")});
        m_consumption->add({c.plate, c.name, QStringLiteral("汽车美容服务"), m_day, dept.name, washer, money(amount), nullText()});
        if (collected.isValid())
            journal(collected, QStringLiteral("录入应收款,对应单据:") + no, operatorOf(b));
    }
    // Every note gets its journal entry on its own day, whatever the payment.
    journal(m_day, QStringLiteral("录入洗车收费单:") + no, op);
}

// Opens a card for a known customer at branch b. The fee is always taken in cash on the same day.
void Generator::openCard(int b)
{
    Card card;
    // The number is "8" plus a seven-digit counter shared by all branches.
    card.number = QStringLiteral("8") + padded(++m_cardCounter, 7);
    card.customer = anyKnownCustomer();
    card.dept = b;
    card.opened = m_day;
    card.type = m_rng.below(4) == 0 ? 1 : 0;
    const Customer c = customer(card.customer);
    const Money price = Money::fromYuan(kCardTypes[card.type].price);
    const QString op = operatorOf(b);
    m_cash->add({card.number, m_depts[b].name, QStringLiteral("会员卡开卡收费"), m_day, money(price), money(Money()),
                 money(Money()), money(price), op, 1, m_day, QStringLiteral("现金")});
    m_consumption->add({c.plate, c.name, QStringLiteral("会员开卡"), m_day, m_depts[b].name, QString(), money(price), nullText()});
    journal(m_day, QStringLiteral("会员开卡,会员卡号是:") + card.number, op);
    m_activeCards.push_back(card);
}

// Writes one card row with its use count. serviceNote calls it for cards that run out, and
// writeCatalogueAndState calls it for cards still active at the end.
void Generator::writeCard(const Card &card, bool expired)
{
    const Customer c = customer(card.customer);
    const CardType &t = kCardTypes[card.type];
    m_cardRows->add({card.number, QString(), c.plate, c.name, c.phone, card.opened, m_depts[card.dept].name,
                     money(Money::fromYuan(t.price)), 1, QStringLiteral("计次卡"), t.name, t.uses, card.used, expired ? 1 : 0,
                     QString(), 0});
}

} // namespace bench::gen
