#include "bench/stationmix.h"

#include "customers/servicenotes/notelistmodel.h"
#include "reports/stockreport.h"
#include "stock/queries/stocknotequeries.h"
#include "store/querymodel.h"
#include "store/resultmodel.h"
#include "workshop/fees/receivables.h"
#include "workshop/queries/notequeries.h"

#include <QElapsedTimer>
#include <cmath>
#include <functional>

namespace bench {

namespace {

// A busy counter at real pace, an hour: 24 saves (one every 2.5 minutes), 12 month
// queries (one every 5 minutes) and one report. The saves follow the data set's day of a
// branch: orders and their settlements, twice as many service notes as orders, a few stock
// notes and collections.
constexpr int kSavesPerHour = 24;
constexpr int kQueriesPerHour = 12;
constexpr int kReportsPerHour = 1;

constexpr int kCardsPerStation = 5;
constexpr int kCardUsesLeft = 5;
constexpr double kOnAccountShare = 0.1;   // settlements left on account, as in the data set
constexpr double kMemberShare = 0.7;      // service notes paid with a wash card

const QString kBegun = QStringLiteral("新增: number reserved");
const QString kPicked = QStringLiteral("stock note begun, lines picked");

Outcome outcomeOf(const store::DbError &e)
{
    // The services' two honest "busy, try again" texts: a lock waited on past the busy
    // timeout, and a number counter that kept moving under this workstation.
    if (e.message() == store::kBusyMessage || e.message().contains(QStringLiteral("一直在被其他工作站改动")))
        return Outcome::Busy;
    return Outcome::Failed;
}

// Runs f as one timed action; returns whether it went through.
bool timed(std::vector<Sample> &out, const QString &kind, Role role, const std::function<void()> &f)
{
    Sample s{kind, role};
    QElapsedTimer t;
    t.start();
    try {
        f();
    } catch (const store::DbError &e) {
        s.outcome = outcomeOf(e);
        s.message = e.message();
    } catch (const store::RuleError &e) {
        s.outcome = Outcome::Refused;
        s.message = e.message();
    } catch (const std::exception &e) {
        s.outcome = Outcome::Failed;
        s.message = QString::fromUtf8(e.what());
    }
    s.ms = t.nsecsElapsed() / 1e6;
    out.push_back(s);
    return s.outcome == Outcome::Ok;
}

// A draft whose save failed is given up as the form gives it up when closed.
void abandon(const std::function<void()> &f)
{
    try {
        f();
    } catch (const std::exception &) {
        // The draft stays begun, as it would after a workstation crash.
    }
}

// A stock note: begun with its lines picked, then saved; given up when either fails.
// `number` is the draft's, set by begin.
void stockNote(std::vector<Sample> &out, QStringList &numbers, const QString &noteKind, const QString &saveKind, QString &number,
               const std::function<void()> &begin, const std::function<void()> &save,
               const std::function<void(const QString &)> &giveUp)
{
    number.clear();
    const bool begun = timed(out, kPicked, Role::Other, begin);
    const QString reserved = number;
    if (!reserved.isEmpty())
        numbers << noteKind + QLatin1Char(' ') + reserved;
    if (!(begun && timed(out, saveKind, Role::Save, save)) && !reserved.isEmpty())
        abandon([&] { giveUp(reserved); });
}

} // namespace

Workstation::Workstation(const store::ConnectionSettings &settings, const DataSetOptions &data, const QString &operatorCode,
                         int index, const StockInState &catalogue)
    : m_db(std::make_unique<store::Db>(settings)), m_rng(0x5747A710u + index)
{
    m_env = std::make_unique<BenchEnv>(*m_db);
    m_env->data = data;
    m_env->discover(operatorCode);
    loadWorkshopState(*m_db, *m_env, m_workshop);
    m_workshop.rng = sampledata::Rng(1000 + index);
    loadCardsWithUsesLeft(*m_db, *m_env, m_cards, kCardUsesLeft, index * kCardsPerStation, kCardsPerStation);
    m_cards.rng = sampledata::Rng(2000 + index);
    m_stockIn = catalogue;
    m_stockIn.rng = sampledata::Rng(3000 + index);
    m_stockIn.handler = m_workshop.technician;
    loadStockOut(*m_db, *m_env, m_stockOut);
    m_stockOut.rng = sampledata::Rng(4000 + index);
    m_stockOut.saved = index * 10000;   // 实际单号 of its own
}

Workstation::~Workstation() = default;

double Workstation::realSecondsPerAction() { return 3600.0 / (kSavesPerHour + kQueriesPerHour + kReportsPerHour); }
int Workstation::realSavesPerHour() { return kSavesPerHour; }
int Workstation::realQueriesPerHour() { return kQueriesPerHour; }

double Workstation::thinkSeconds(double pace)
{
    // Arrivals at random (exponential gaps), so the stations do not march in step.
    return -std::log(1.0 - m_rng.unit()) * realSecondsPerAction() / pace;
}

Workstation::Action Workstation::draw()
{
    struct Weight {
        Action action;
        int perHour;
    };
    static constexpr Weight kMix[] = {
        {Action::RepairOrder, 6}, {Action::Settlement, 6}, {Action::ServiceNote, 8}, {Action::StockIn, 1},
        {Action::StockOut, 2},    {Action::Collection, 1}, {Action::OrderMonth, 3},  {Action::SettlementMonth, 3},
        {Action::NoteMonth, 3},   {Action::StockOutMonth, 3}, {Action::Report, kReportsPerHour}};
    int pick = m_rng.below(kSavesPerHour + kQueriesPerHour + kReportsPerHour);
    for (const Weight &w : kMix) {
        if (pick < w.perHour)
            return w.action;
        pick -= w.perHour;
    }
    return Action::Report;
}

void Workstation::warmUp()
{
    std::vector<Sample> untimed;
    repairOrder(untimed);
    settlement(untimed);
    for (int i = 0; i < 3; ++i)   // a card use and a walk-in, most likely
        serviceNote(untimed);
    stockIn(untimed);
    stockOut(untimed);
    collection(untimed);
    for (Action a : {Action::OrderMonth, Action::SettlementMonth, Action::NoteMonth, Action::StockOutMonth})
        query(a, untimed);
}

void Workstation::act(std::vector<Sample> &out)
{
    switch (const Action a = draw()) {
    case Action::RepairOrder: return repairOrder(out);
    case Action::Settlement: return settlement(out);
    case Action::ServiceNote: return serviceNote(out);
    case Action::StockIn: return stockIn(out);
    case Action::StockOut: return stockOut(out);
    case Action::Collection: return collection(out);
    default: return query(a, out);
    }
}

void Workstation::repairOrder(std::vector<Sample> &out)
{
    if (!timed(out, kBegun, Role::Other, [&] { newOrder(*m_db, m_workshop, m_rng.range(3, 13)); }))
        return;
    const QString number = m_workshop.order.number;
    m_numbers << QStringLiteral("托修单 ") + number;
    if (timed(out, QStringLiteral("save repair order"), Role::Save, [&] {
            workshop::saveRepairOrder(*m_db, m_workshop.order, {workshop::SaveMode::New, m_workshop.who, std::nullopt});
        }))
        m_toSettle << number;
    else
        abandon([&] { workshop::abandonRepairOrder(*m_db, number); });
}

void Workstation::settlement(std::vector<Sample> &out)
{
    if (m_toSettle.isEmpty())
        return repairOrder(out);   // no car of this counter is finished yet
    const QString order = m_toSettle.takeFirst();
    if (!timed(out, kBegun, Role::Other, [&] { newSettlementOf(*m_db, m_workshop, order); })) {
        m_toSettle.prepend(order);
        return;
    }
    workshop::Settlement &s = m_workshop.settlement;
    m_numbers << QStringLiteral("结算单 ") + s.number;
    if (m_rng.chance(kOnAccountShare))
        s.payment = workshop::PaymentKind::OnAccount;
    if (!timed(out, QStringLiteral("save settlement"), Role::Save, [&] {
            workshop::saveSettlement(*m_db, s, {workshop::SaveMode::New, m_workshop.who, QDate::currentDate()});
        })) {
        abandon([&] { workshop::abandonSettlement(*m_db, s.number); });
        m_toSettle.prepend(order);
    }
}

void Workstation::serviceNote(std::vector<Sample> &out)
{
    const bool member = m_rng.chance(kMemberShare);
    if (!timed(out, kBegun, Role::Other, [&] { newNote(*m_db, m_cards, member); }))
        return;
    const QString number = m_cards.note.number;
    m_numbers << QStringLiteral("美容单 ") + number;
    if (!timed(out, member ? QStringLiteral("save service note (card use)") : QStringLiteral("save service note (walk-in)"), Role::Save,
               [&] { customers::saveServiceNote(*m_db, m_cards.note, m_cards.who, QDate::currentDate()); }))
        abandon([&] { customers::abandonServiceNote(*m_db, number); });
}

void Workstation::stockIn(std::vector<Sample> &out)
{
    stockNote(out, m_numbers, QStringLiteral("入库单"), QStringLiteral("save stock-in note, 20 lines"), m_stockIn.number,
              [&] { beginStockIn(*m_db, m_stockIn, 20); },
              [&] { stock::saveStockInNote(*m_db, stockInHeader(m_stockIn, *m_env), m_env->operatorName); },
              [&](const QString &number) { stock::abandonStockInNote(*m_db, number); });
}

void Workstation::stockOut(std::vector<Sample> &out)
{
    stockNote(out, m_numbers, QStringLiteral("出库单"), QStringLiteral("save stock-out sale, 5 lines"), m_stockOut.number,
              [&] { beginSale(*m_db, m_stockOut, 5); },
              [&] {
                  stock::saveStockOutNote(*m_db, saleHeader(m_stockOut, *m_env), m_env->operatorName);
                  ++m_stockOut.saved;
              },
              [&](const QString &number) { stock::abandonStockOutNote(*m_db, number); });
}

void Workstation::collection(std::vector<Sample> &out)
{
    // The pending list of the branch's settlements, and one of its rows taken at random: two
    // counters of a branch may well pick the same one, and the second must be refused.
    const QDate today = QDate::currentDate();
    std::optional<workshop::Receivable> picked;
    timed(out, QStringLiteral("pending list, branch"), Role::Other, [&] {
        store::QueryModel list(*m_db);
        const store::ListQuery q = workshop::pendingQuery(
            *m_db, workshop::ReceivableKind::Settlement,
            workshop::PendingFilter{today.addDays(-workshop::kPendingFromDays), today, workshop::PendingCondition::Department,
                                    m_env->branchName});
        list.run(q.sql, q.params);
        if (list.rowCount() == 0)
            return;
        const QSqlRecord rec = list.record(m_rng.below(list.rowCount()));
        QVariantMap row;
        for (int i = 0; i < rec.count(); ++i)
            row.insert(rec.fieldName(i), rec.value(i));
        picked = workshop::receivableFrom(workshop::ReceivableKind::Settlement, row);
    });
    if (!picked)
        return;
    if (timed(out, QStringLiteral("collect a settlement"), Role::Save,
              [&] { workshop::collectReceivable(*m_db, *picked, picked->due, today, m_workshop.who); }))
        m_collected << picked->number;
}

void Workstation::query(Action a, std::vector<Sample> &out)
{
    store::Db &db = *m_db;
    const QDate first = m_env->monthFirst, last = m_env->monthLast;
    switch (a) {
    case Action::OrderMonth:
        timed(out, QStringLiteral("repair order query, month"), Role::MonthQuery,
              [&] { workshop::runNoteQuery(db, workshop::NoteTable::RepairOrders, {first, last, {}, {}}); });
        break;
    case Action::SettlementMonth:
        timed(out, QStringLiteral("settlement query, month"), Role::MonthQuery,
              [&] { workshop::runNoteQuery(db, workshop::NoteTable::Settlements, {first, last, {}, {}}); });
        break;
    case Action::NoteMonth:
        timed(out, QStringLiteral("service-note list, branch month"), Role::MonthQuery, [&] {
            customers::ServiceNoteListModel model(db);
            model.run(customers::serviceNoteFilter(customers::NoteQueryBy::Department, m_env->branchName, {}, first, last));
            (void)model.rowCount();
            (void)model.totals();
        });
        break;
    case Action::StockOutMonth:
        timed(out, QStringLiteral("stock-out query, month"), Role::MonthQuery,
              [&] { stock::runStockNoteQuery(db, stock::dateRangeQuery(stock::stockOutQueryKind(), first, last)); });
        break;
    default:
        timed(out, QStringLiteral("report: 分类汇总报表, month"), Role::Other, [&] {
            store::ResultModel model;
            reports::loadClassifiedSummary(db, model, first, last);
        });
        break;
    }
}

} // namespace bench
