/*
 * Declares the generator's shared state and the small helpers that every generation file uses. The
 * Generator holds the organisation, the goods catalogue, per-warehouse stock rows, active wash
 * cards and note counters, and passes rows to TableWriter objects taken from its BulkLoader. The
 * note writers (repairOrder, serviceNote, purchase, transfer, usage) draw from m_rng and advance
 * shared counters, while stockIn, stockOut and markStocked keep m_stock, m_stocked and
 * m_stockedPos in step. The year-end stock-take draws only from m_takeRng. writeCatalogueAndState
 * reads the counters, stock and cards that the history left behind.
 */
#pragma once
// The data generator's working parts, shared by the files that write each kind of note
// (datagen.cpp: set-up and the day loop; gen_notes.cpp: repair orders, settlements,
// service notes, wash cards; gen_stock.cpp: stock notes; gen_final.cpp: the rows that
// hold final state, written at the end).

#include "bench/bulkloader.h"
#include "bench/datagen.h"
#include "sampledata/rng.h"
#include "sampledata/vehicles.h"
#include "sampledata/vocab.h"
#include "store/money.h"

#include <QDateTime>
#include <cmath>
#include <deque>
#include <vector>

namespace bench::gen {

using sampledata::Rng;
using sampledata::vocab::personName;
using store::Money;
namespace vocab = sampledata::vocab;

// The version goes into the marker text below, so data sets from generators with different
// versions carry different markers.
constexpr int kGeneratorVersion = 2;   // 2: the year-end stock-takes

// Puts version, years, seed and last day into one text, so two data sets made with equal options
// and version get the same marker.
inline QString marker(const DataSetOptions &o)
{
    return QStringLiteral("基准数据生成完成:v%1,%2年,种子%3,止于%4")
        .arg(kGeneratorVersion).arg(o.years).arg(o.seed).arg(o.lastDay.toString(QStringLiteral("yyyy-MM-dd")));
}

// Zero-pads on the left to the given width and never truncates, e.g. padded(7, 4) gives "0007" and
// padded(123, 2) gives "123".
inline QString padded(qint64 n, int width) { return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')); }
// Rounds half away from zero at 2, 4 or 6 decimals, e.g. round4(1.23456) gives 1.2346.
inline double round2(double v) { return std::round(v * 100.0) / 100.0; }
inline double round4(double v) { return std::round(v * 10000.0) / 10000.0; }
inline double round6(double v) { return std::round(v * 1000000.0) / 1000000.0; }
// Null QVariants that keep their column's type, so a null cell is still a text, number or date
// column.
inline QVariant nullText() { return QVariant(QMetaType::fromType<QString>()); }
inline QVariant nullNumber() { return QVariant(QMetaType::fromType<double>()); }
inline QVariant nullDate() { return QVariant(QMetaType::fromType<QDate>()); }
inline QVariant money(Money m) { return QVariant::fromValue(m); }
// Times are offsets from 08:00, e.g. 36000 seconds gives 18:00.
inline QDateTime at(const QDate &d, int secondsAfterEight) { return QDateTime(d, QTime(8, 0).addSecs(secondsAfterEight)); }

inline const QStringList kBranchNames = {QStringLiteral("芙蓉店"), QStringLiteral("岳麓店"), QStringLiteral("雨花店"),
                                  QStringLiteral("开福店"), QStringLiteral("天心店")};

// Index 0 in m_depts is the head office and the rest are branches. orders, settlements and
// serviceNotes hold the last number used, and they are incremented before each new note.
struct Dept {
    QString code, name;
    QStringList employees;
    QStringList operatorNames;
    QStringList operatorCodes;
    int orders = 0, settlements = 0, serviceNotes = 0;
};

struct Goods {
    QString code, name, spec, category, unit, brand, barcode;
    Money purchase, sale, lowest;
    double upper = 1000, lower = 1;
};

// One warehouse's row for one goods. exists turns true at the first stock-in and is never reset,
// so a row can exist with zero quantity.
struct Stock {
    double qty = 0;
    Money total;
    double avg = 0;
    bool exists = false;
    qint16 lastModifier = -1;   // operator of the last stock-in: index into m_allOperatorNames
};

using Customer = sampledata::VehicleOwner;

// customer indexes the customer list, dept indexes m_depts, type indexes kCardTypes and used
// counts swipes so far.
struct Card {
    QString number;
    int customer = 0;
    int dept = 0;
    QDate opened;
    int type = 0;
    int used = 0;
};

struct CardType {
    QString name;
    int uses;
    int price;
};
// Type 0 gives 30 uses for 600 yuan and type 1 gives 10 uses for 500 yuan. openCard picks type 1
// one time in four.
inline const CardType kCardTypes[] = {{QStringLiteral("洗车卡30次"), 30, 600}, {QStringLiteral("精洗卡10次"), 10, 500}};

struct ServiceItem {
    QString category, name;
    Money fee, lowest;
};

// goods -1 means the line has no material, and hours and fee left invalid mean it has no labour.
// addLine turns either case into typed nulls.
struct OrderLine {
    QString item;
    QVariant hours, fee;
    int goods = -1;
    double cost = 0, price = 0, qty = 0;
};

// goods indexes m_goods, and amount is price times qty as money.
struct NoteLine {
    int goods;
    double price;
    double qty;
    Money amount;
};

// Splits a comma list into column names and drops empty entries, so a trailing comma adds no
// column.
inline QStringList cols(const char *list) { return QString::fromUtf8(list).split(QLatin1Char(','), Qt::SkipEmptyParts); }

class Generator {
public:
    Generator(store::Db &db, const DataSetOptions &o, const std::function<void(const QString &)> &log);
    DataSetReport run();

private:
    // organisation, catalogue, customers (datagen.cpp)
    void makeOrganisation();
    void makeGoods();
    void makeServiceItems();
    Customer customer(int i) const;
    // Customers go round-robin to branches 1 to YearVolumes::branches and never to the head
    // office, e.g. with 5 branches customer 7 gets branch 3.
    int homeBranch(int customerIndex) const { return customerIndex % YearVolumes::branches + 1; }
    // Spreads creation dates evenly over the history. The qint64 keeps i * m_days from overflowing
    // int.
    QDate customerCreated(int i) const { return m_firstDay.addDays(qint64(i) * m_days / m_customerCount); }

    // one day (datagen.cpp)
    void simulateDay(int day, const QDate &d);
    int pickCustomerForOrder(int b);
    int anyKnownCustomer();
    // Both pickers draw from m_rng, so each call moves the main random stream on.
    QString operatorOf(int b) { return m_depts[b].operatorNames[m_rng.below(m_depts[b].operatorNames.size())]; }
    QString employeeOf(int b) { return m_depts[b].employees[m_rng.below(m_depts[b].employees.size())]; }
    // Journal times fall within ten hours after 08:00.
    void journal(const QDate &d, const QString &text, const QString &who) { m_journal->add({at(d, m_rng.below(36000)), text, who}); }

    // workshop and car-care notes (gen_notes.cpp)
    void repairOrder(int b, int ci);
    void addLine(TableWriter &w, const QString &no, const OrderLine &l, bool settlement);
    void serviceNote(int b);
    void openCard(int b);
    void writeCard(const Card &card, bool expired);

    // stock (gen_stock.cpp)
    void markStocked(int w, int g);
    std::vector<int> pickStocked(int w, int count);
    void stockIn(int w, const NoteLine &l, const QString &no, const QString &type, const QString &op, const QString &handler);
    Money stockOut(int w, const NoteLine &l, const QString &no, const QString &type, const QString &handler);
    void writeInNote(const QString &no, const QString &from, int w, const QString &type, const QString &paperNo,
                     const QString &op, const QString &handler, const std::vector<NoteLine> &lines);
    void purchase();
    void transfer(int b);
    void usage(int b);
    static constexpr int kSuppliers = 40;
    QString supplierName(int i) const;

    // the year-end stock-take of every warehouse (gen_stocktake.cpp)
    void yearlyStockTake(const QDate &d);

    // final state (gen_final.cpp)
    void writeCatalogueAndState();
    // decoration notes, after everything else (gen_decoration.cpp)
    void decorationNotes();

    store::Db &m_db;
    DataSetOptions m_o;
    std::function<void(const QString &)> m_log;
    Rng m_rng;
    BulkLoader m_loader;
    QDate m_firstDay, m_day;
    int m_days = 0;
    int m_customerCount = 0;
    int m_createdBefore = 0;
    std::vector<std::deque<int>> m_newCustomers;
    std::vector<int> m_visitedToday;
    std::vector<int> m_mileage;
    std::vector<Dept> m_depts;
    QStringList m_allOperatorNames;
    std::vector<Goods> m_goods;
    // The outer index follows m_depts, so warehouse w belongs to department w.
    std::vector<std::vector<Stock>> m_stock;       // [warehouse][goods]
    std::vector<std::vector<int>> m_stocked;       // goods with stock on hand, per warehouse
    // For each goods, its index in m_stocked[w], or -1 when it is not there. Only markStocked
    // changes these.
    std::vector<std::vector<int>> m_stockedPos;
    std::vector<ServiceItem> m_serviceItems;
    std::vector<Card> m_activeCards;
    int m_cardCounter = 0;
    // Global counters shared by all warehouses for head-office-style 0000 note numbers.
    int m_stockInCounter = 0, m_stockOutCounter = 0;
    // The stock-take draws from a stream of its own, so the rest of the data set is the same
    // with or without it.
    Rng m_takeRng{0};
    int m_checkCounter = 0;
    TableWriter *m_checkHead = nullptr, *m_checkLine = nullptr;

    // Writers the note methods add rows to. They are used without null checks.
    TableWriter *m_orderHead, *m_orderLine, *m_settleHead, *m_settleLine, *m_cash, *m_consumption, *m_service, *m_cardRows,
        *m_journal, *m_logins, *m_inHead, *m_inLine, *m_outHead, *m_outLine, *m_ledger;
};

} // namespace bench::gen
