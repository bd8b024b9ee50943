#pragma once
// One workstation at a busy counter, for bench/stations.cpp: a store::Db of its own (the
// main connection; the list reader opens with the first list, as in the program) and the
// counter's day drawn action by action by weight. Every save and query goes through the
// program's services, with drafts made as bench/drafts.h makes them for the save cases.

#include "bench/drafts.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace bench {

// How an action ended, as the form would tell the user.
enum class Outcome {
    Ok,
    Busy,      // the honest "another workstation is saving, try again" refusal
    Refused,   // a rule's refusal (store::RuleError)
    Failed,    // any other error
};

// What an action is to the user; the targets go by it.
enum class Role {
    Save,         // a note saved or a receivable collected (counts in saves/s; p99 < 50 ms)
    MonthQuery,   // a month's list (p99 < 100 ms)
    Other,        // a draft begun at 新增, the pending list, a report
};

struct Sample {
    QString kind;           // e.g. "save repair order"
    Role role = Role::Other;
    double ms = 0;
    Outcome outcome = Outcome::Ok;
    QString message;        // of a refusal or failure
};

class Workstation {
public:
    // Connects and reads what its forms pick from; the operator's branch is the station's.
    // `index` tells the workstations apart (their random draws, wash cards, 实际单号);
    // `catalogue` is the stock-in picker's goods, read once for every station. Throws.
    Workstation(const store::ConnectionSettings &settings, const DataSetOptions &data, const QString &operatorCode,
                int index, const StockInState &catalogue);
    ~Workstation();
    Workstation(const Workstation &) = delete;
    Workstation &operator=(const Workstation &) = delete;

    // Every kind of action once, untimed: a workstation is timed as it runs after a while
    // (its statements prepared, its server session past the first use of every table), not
    // as it runs just after the login.
    void warmUp();
    // One action of the counter, drawn by its weight; its timed parts go to `out`.
    void act(std::vector<Sample> &out);
    // Seconds to the next action at `pace` times a busy counter's real pace (drawn, mean
    // realSecondsPerAction() / pace).
    double thinkSeconds(double pace);
    static double realSecondsPerAction();
    // A busy counter at real pace: saves and month queries an hour.
    static int realSavesPerHour();
    static int realQueriesPerHour();

    // The note numbers this workstation reserved, each after its kind ("托修单 000100012345":
    // the counters of different notes give the same numbers), and the settlements it collected.
    const QStringList &numbers() const { return m_numbers; }
    const QStringList &collected() const { return m_collected; }

private:
    enum class Action { RepairOrder, Settlement, ServiceNote, StockIn, StockOut, Collection,
                        OrderMonth, SettlementMonth, NoteMonth, StockOutMonth, Report };
    Action draw();
    void repairOrder(std::vector<Sample> &out);
    void settlement(std::vector<Sample> &out);
    void serviceNote(std::vector<Sample> &out);
    void stockIn(std::vector<Sample> &out);
    void stockOut(std::vector<Sample> &out);
    void collection(std::vector<Sample> &out);
    void query(Action a, std::vector<Sample> &out);

    std::unique_ptr<store::Db> m_db;
    std::unique_ptr<BenchEnv> m_env;
    sampledata::Rng m_rng;
    WorkshopState m_workshop;
    CardState m_cards;
    StockInState m_stockIn;
    StockOutState m_stockOut;
    QStringList m_toSettle;     // repair orders saved here, waiting for their settlement
    QStringList m_numbers, m_collected;
};

} // namespace bench
