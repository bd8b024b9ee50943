/*
 * Builds the "今日营业" page: a heading with a 刷新 button, ten figure cards in rows of five, and a list
 * of the cars in the shop with a chart tab. The figures live in m_figures. refresh and reread each
 * work on a copy and only replace m_figures and redraw after a read that did not fail, so a failed
 * read leaves the last figures on screen. refresh reads every part and reports errors through
 * callService. reread is driven by LiveRefresh with the changed tables, and a failure there is
 * shown in the heading. TTodayForm wraps a page in a function form and refreshes it once.
 */
#include "reports/forms/todaypage.h"
#include "shell/common/database.h"
#include "print/forms/chartview.h"
#include "reports/monthreceipts.h"
#include "shell/common/datagrid.h"
#include "shell/common/liverefresh.h"
#include "shell/common/permissiongate.h"
#include "shell/common/servicecall.h"
#include "shell/core/shopsettings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace reports {

namespace {


// The Chinese locale makes dddd produce the Chinese weekday name.
QString dayText(const QDate &d)
{
    return QLocale(QLocale::Chinese, QLocale::China).toString(d, QStringLiteral("yyyy-MM-dd dddd"));
}

QString spanText(const ReceiptSpan &s)
{
    // A single day shows its date and weekday; a span of days shows "MM-dd 至 MM-dd".
    return s.from == s.to ? QLocale(QLocale::Chinese, QLocale::China).toString(s.from, QStringLiteral("MM-dd dddd"))
                          : QStringLiteral("%1 至 %2").arg(s.from.toString(QStringLiteral("MM-dd")), s.to.toString(QStringLiteral("MM-dd")));
}

// "+3.2%" against a base; the difference itself over a base of nothing.
QString changeText(const store::Money &now, const store::Money &base)
{
    // Now 1050.00 against a base of 1000.00 gives a difference of 50.00 and "+5.0%". Now 900.00
    // gives "-10.0%", with the minus coming from the number itself. A zero difference still gets
    // "+".
    const store::Money diff = now - base;
    const QString sign = diff.units() >= 0 ? QStringLiteral("+") : QString();
    // With a base of zero there is nothing to divide by, so the signed difference is shown
    // instead: now 30.00 against a base of 0 gives "+30.00".
    if (base.units() == 0)
        return sign + diff.toString2();
    return sign + QString::number(100.0 * double(diff.units()) / double(base.units()), 'f', 1) + QLatin1Char('%');
}

} // namespace

TodayPage::TodayPage(QWidget *parent)
    : HomePage(parent), m_live(new shell::LiveRefresh(this, [this](const QSet<QString> &tables) { reread(tables); }))
{
    // These rules match only widgets carrying the todayCard property, which addCard sets on every
    // card.
    setStyleSheet(QStringLiteral("QPushButton[todayCard=\"true\"] { background: #f4f8fc; border: 1px solid #9fb8d0;"
                                 " border-radius: 6px; text-align: left; }"
                                 "QPushButton[todayCard=\"true\"]:hover { background: #e3eef9; }"));
    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("todayHeading"));
    m_heading->setStyleSheet(QStringLiteral("font-size: 20px; color: #1f4e79;"));
    top->addWidget(m_heading, 1);
    auto *refreshButton = new QPushButton(QStringLiteral("刷新"), this);
    refreshButton->setShortcut(Qt::Key_F5);
    refreshButton->setToolTip(QStringLiteral("F5"));
    connect(refreshButton, &QPushButton::clicked, this, &TodayPage::refresh);
    top->addWidget(refreshButton);
    v->addLayout(top);

    // Every operator sees the figures; a card opens its form only through the permission
    // gate of that form's command, so an operator without the right gets the usual denial.
    auto *cards = new QGridLayout;
    // Each card's place comes from its order of addition, five to a row. The sixth card, "未收结算单",
    // is index 5 and lands at row 1, column 0. Several cards open the same command.
    cards->setSpacing(8);
    addCard(cards, QStringLiteral("今日收款"), QStringLiteral("收费日报表"));
    addCard(cards, QStringLiteral("上周同日"), QStringLiteral("收费日报表"));
    addCard(cards, QStringLiteral("本月累计"), QStringLiteral("收费月报表"));
    addCard(cards, QStringLiteral("上月同期"), QStringLiteral("收费月报表"));
    addCard(cards, QStringLiteral("在厂车辆"), QStringLiteral("托修单查询"));
    addCard(cards, QStringLiteral("未收结算单"), QStringLiteral("待收费录入"));
    addCard(cards, QStringLiteral("未收美容单"), QStringLiteral("待收费录入"));
    addCard(cards, QStringLiteral("未收会员卡"), QStringLiteral("待收费录入"));
    addCard(cards, QStringLiteral("库存不足"), QStringLiteral("库存量警告"));
    addCard(cards, QStringLiteral("到期提醒"), QStringLiteral("客户到期提醒"));
    v->addLayout(cards);

    auto *carsTitle = new QLabel(QStringLiteral("在厂车辆"), this);
    carsTitle->setStyleSheet(QStringLiteral("font-size: 14px; color: #1f4e79;"));
    v->addWidget(carsTitle);
    // The six header labels match, in order, the six values showFigures writes into each row and
    // the fields given to setColumns.
    m_carRows = new QStandardItemModel(0, 6, this);
    m_carRows->setHorizontalHeaderLabels({QStringLiteral("托修单编号"), QStringLiteral("车牌号码"), QStringLiteral("车型"),
                                          QStringLiteral("接车时间"), QStringLiteral("预计完工时间"), QStringLiteral("超期")});
    m_cars = new shell::DataGrid(this);
    m_cars->setAccessibleName(QStringLiteral("在厂车辆"));
    m_cars->setModel(m_carRows);
    auto column = [](const char *field, int width, const QString &mask = {}) {
        shell::GridColumn c;
        c.field = QString::fromUtf8(field);
        c.mask = mask;
        c.width = width;
        return c;
    };
    m_cars->setColumns({column("托修单编号", 110), column("车牌号码", 90), column("车型", 140),
                        column("接车时间", 100, shell::kDateMask), column("预计完工时间", 100, shell::kDateMask),
                        column("超期", 50)});
    v->addWidget(m_cars, 1);
    m_chart = print::addChartTab(m_cars, QStringLiteral("在厂车辆"), QStringLiteral("收款图表"));
    // The chart re-reads each time it is shown. Without a database, for example before login, it
    // gets an empty list instead of querying.
    m_chart->setSource([] {
        return shell::hasDatabase() ? todayCharts(shell::database(), QDate::currentDate()) : QList<print::Chart>();
    }, print::ChartView::Reading::EachShow);
    // m_figures is still default here, so its day is invalid and the cards show dashes.
    showFigures();
}

void TodayPage::addCard(QGridLayout *grid, const QString &caption, const QString &command)
{
    auto *card = new QPushButton(this);
    card->setObjectName(caption);
    card->setAccessibleName(caption);
    card->setProperty("todayCard", true);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);   // as tall as its lines
    auto *lines = new QVBoxLayout(card);
    lines->setContentsMargins(10, 6, 10, 6);
    lines->setSizeConstraint(QLayout::SetMinimumSize);   // a button's own hint would clip a long figure
    lines->setSpacing(2);
    auto *title = new QLabel(caption, card);
    title->setStyleSheet(QStringLiteral("color: #555555;"));
    auto *figure = new QLabel(card);
    figure->setObjectName(QStringLiteral("figure"));
    figure->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold; color: #1f4e79;"));
    auto *detail = new QLabel(card);
    detail->setObjectName(QStringLiteral("detail"));
    detail->setStyleSheet(QStringLiteral("color: #555555;"));
    detail->setWordWrap(true);
    // The labels let mouse events through, so a click anywhere on the card reaches the button.
    for (QLabel *l : {title, figure, detail}) {
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        lines->addWidget(l);
    }
    lines->addStretch(1);
    // A click goes through openCommandForm with the card's command, not straight to a form.
    connect(card, &QPushButton::clicked, this, [this, command] { shell::openCommandForm(this, command); });
    // The card's index is the number of cards added before it; that index is what places it in the
    // grid above.
    const int at = int(m_cards.size());
    grid->addWidget(card, at / 5, at % 5);
    m_cards.insert(caption, card);
}

void TodayPage::setCard(const QString &caption, const QString &figure, const QString &detail)
{
    // The caption must be one added by addCard. Any other caption gives a null card that is then
    // dereferenced.
    QPushButton *c = m_cards.value(caption);
    c->findChild<QLabel *>(QStringLiteral("figure"))->setText(figure);
    c->findChild<QLabel *>(QStringLiteral("detail"))->setText(detail);
}

void TodayPage::refresh()
{
    if (!shell::hasDatabase())
        return;
    // The refresher is attached before the read, so later changes trigger reread even if this
    // first read fails.
    m_live->attach();
    TodayFigures read = m_figures;
    if (shell::callService(this, [&] {
            // The empty table set asks for every part. That is why the chart is refreshed for the
            // receipts below without checking which parts were read.
            refreshTodayFigures(shell::database(), read, QDate::currentDate(), shell::serviceIntervalKm(), {});
        })) {
        m_figures = read;
        showFigures();
        refreshChart({TodayPart::Receipts});
    }
}

void TodayPage::refreshChart(const QList<TodayPart> &partsRead)
{
    // The chart sums the same cash book as the receipts; hidden, it reads when next shown.
    if (partsRead.contains(TodayPart::Receipts) && m_chart->isVisible())
        m_chart->refresh();
}

void TodayPage::reread(const QSet<QString> &tables)
{
    if (!shell::hasDatabase())
        return;
    // Nobody asked for this one: a failure (the server's bad minute) says so on the page
    // instead of in a box, and the figures stay as last read; the next change or F5 tries again.
    TodayFigures read = m_figures;
    QList<TodayPart> partsRead;
    try {
        // The tables narrow the read to the parts whose statements use them. partsRead says which
        // parts were read, and the chart is refreshed only when the receipts were among them.
        partsRead = refreshTodayFigures(shell::database(), read, QDate::currentDate(), shell::serviceIntervalKm(), tables);
        refreshChart(partsRead);
    } catch (const std::exception &) {
        // The heading keeps the day of the last good read, and m_figures is left untouched.
        m_heading->setText(QStringLiteral("今日营业  ") + dayText(m_figures.day) + QStringLiteral("  (未能刷新,按F5重试)"));
        return;
    }
    m_figures = read;
    showFigures();
}

void TodayPage::showFigures()
{
    const TodayFigures &t = m_figures;
    if (!t.day.isValid()) {
        // Nothing read yet (before the login): no figure rather than a zero that looks read.
        m_heading->setText(QStringLiteral("今日营业"));
        // Every card gets the dash, so nothing on a fresh page looks like a real zero.
        for (const QString &caption : m_cards.keys())
            setCard(caption, QStringLiteral("—"), QString());
        return;
    }
    m_heading->setText(QStringLiteral("今日营业  ") + dayText(t.day));
    QStringList businesses;
    for (const workshop::ClosingRow &r : t.receipts)
        businesses << QStringLiteral("%1 %2").arg(r.business, r.total.toString2());
    setCard(QStringLiteral("今日收款"), t.receiptsTotal.toString2(), businesses.join(QStringLiteral("  ")));
    setCard(QStringLiteral("上周同日"), t.lastWeekSameDay.total.toString2(),
            spanText(t.lastWeekSameDay) + QStringLiteral("\n今日 ") + changeText(t.receiptsTotal, t.lastWeekSameDay.total));
    setCard(QStringLiteral("本月累计"), t.monthToDate.total.toString2(), spanText(t.monthToDate));
    setCard(QStringLiteral("上月同期"), t.lastMonthSameSpan.total.toString2(),
            spanText(t.lastMonthSameSpan) + QStringLiteral("\n本月 ")
                + changeText(t.monthToDate.total, t.lastMonthSameSpan.total));
    int overdue = 0;
    for (const CarInShop &c : t.carsInShop)
        overdue += c.overdue ? 1 : 0;
    setCard(QStringLiteral("在厂车辆"), QString::number(t.carsInShop.size()), QStringLiteral("超期 %1").arg(overdue));
    const QList<std::pair<QString, workshop::ReceivableKind>> unpaid{
        {QStringLiteral("未收结算单"), workshop::ReceivableKind::Settlement},
        {QStringLiteral("未收美容单"), workshop::ReceivableKind::ServiceNote},
        {QStringLiteral("未收会员卡"), workshop::ReceivableKind::Card}};
    for (const auto &[caption, kind] : unpaid) {
        // A kind missing from the hash yields a default-constructed PendingFigure.
        const PendingFigure f = t.unpaid.value(kind);
        setCard(caption, QString::number(f.count), QStringLiteral("合计 %1").arg(f.sum.toString2()));
    }
    setCard(QStringLiteral("库存不足"), QString::number(t.lowStockRows), QStringLiteral("低于最低库存限额"));
    int due = 0;
    QStringList kinds;
    for (const customers::ReminderKindInfo &k : customers::reminderKinds()) {
        const int n = t.dueCustomers.value(k.kind);
        due += n;
        if (n > 0)
            kinds << QStringLiteral("%1 %2").arg(QString(k.radio).remove(QStringLiteral("到期"))).arg(n);   // "年审 9"
    }
    if (t.dueByMileage > 0)
        kinds << QStringLiteral("按里程保养 %1").arg(t.dueByMileage);
    // The figure adds the reminder kinds and the mileage count. For example, 9 年审, 3 of another
    // kind and 2 by mileage give 14.
    setCard(QStringLiteral("到期提醒"), QString::number(due + t.dueByMileage), kinds.join(QStringLiteral("  ")));

    // The car list is rebuilt from scratch on every redraw, so cars no longer in the shop drop
    // out.
    m_carRows->removeRows(0, m_carRows->rowCount());
    for (const CarInShop &c : t.carsInShop) {
        QList<QStandardItem *> row;
        for (const QVariant &v : {QVariant(c.order), QVariant(c.plate), QVariant(c.model), QVariant(c.received),
                                  c.promised.isValid() ? QVariant(c.promised) : QVariant(),
                                  QVariant(c.overdue ? QStringLiteral("超期") : QString())}) {
            auto *item = new QStandardItem;
            item->setData(v, Qt::DisplayRole);
            item->setEditable(false);
            // Every cell of an overdue car is coloured, so the whole row shows red.
            if (c.overdue)
                item->setForeground(QColor(0xc0, 0x00, 0x00));
            row << item;
        }
        m_carRows->appendRow(row);
    }
}

TTodayForm::TTodayForm(QWidget *parent) : FunctionForm(parent, QStringLiteral("今日营业"))
{
    resize(900, 640);
    auto *v = new QVBoxLayout(body());
    v->setContentsMargins(0, 0, 0, 0);
    m_page = new TodayPage(body());
    v->addWidget(m_page);
    addExitButton(QStringLiteral("按下本按钮将退出!"));
    // Unlike the home page, which starts with dashes, the form reads its figures as soon as it is
    // built.
    m_page->refresh();
}

} // namespace reports
