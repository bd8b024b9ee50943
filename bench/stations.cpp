/*
 * Drives a load test against one PostgreSQL database. For each workstation count,
 * runStationThreads starts that many threads, and each builds a Workstation and warms it up. The
 * threads then wait on a latch so they all start acting together, while the main thread samples
 * the server's sessions and the machine's CPU. summarize turns the threads' Sample lists into
 * per-kind percentiles, checks that no reserved number or collected settlement was given twice,
 * logs a table and returns JSON. Shared carries state from run to run: reserved numbers,
 * collection counts and the serial offset all keep growing. After the last count, checkDataSet
 * checks the data set's rules.
 */
#include "bench/stations.h"

#include "bench/harness.h"
#include "bench/stationmix.h"
#include "store/blankdb.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QMap>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <latch>
#include <map>
#include <memory>
#include <sys/resource.h>

namespace bench {

namespace {

// A save kind's p99 must stay below this many milliseconds; KindFigures::missed reports MISS at or
// above it.
constexpr double kSaveTargetMs = 50;
// The same kind of bound for month queries; kinds of any other role have no target.
constexpr double kQueryTargetMs = 100;
// How often the main thread wakes to sample the server and to see whether every thread has
// finished, so a run can end up to this long after its last thread.
constexpr int kSampleEveryMs = 200;

// Fewer decimals for larger values: 3.14159 gives "3.14", 42.7 gives "42.7", 250.4 gives "250".
QString ms(double v) { return QString::number(v, 'f', v < 10 ? 2 : v < 100 ? 1 : 0); }

// Busy and total jiffies of every CPU of the machine (the other engineers' work included).
std::pair<quint64, quint64> machineCpu()
{
    // The first line of /proc/stat is the machine-wide cpu line, summed over all CPUs.
    QFile f(QStringLiteral("/proc/stat"));
    // Without /proc both counts are 0; the busy share later divides by at least 1, so it comes out
    // 0.
    if (!f.open(QIODevice::ReadOnly))
        return {0, 0};
    // simplified() collapses the padding, so split puts the "cpu" label at index 0 and the jiffy
    // counters after it.
    const QList<QByteArray> v = f.readLine().simplified().split(' ');
    quint64 total = 0, idle = 0;
    // Starts at 1 to skip the label.
    for (int i = 1; i < v.size(); ++i) {
        total += v[i].toULongLong();
        if (i == 4 || i == 5)   // idle, iowait
            idle += v[i].toULongLong();
    }
    // Busy is everything except idle and iowait; callers take the difference of two readings, so
    // only the change between them matters.
    return {total - idle, total};
}

// User plus system CPU time of this whole process, all its threads included, in seconds.
double ownCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // The microsecond parts are summed before scaling: 1 s 600000 µs of user time plus 0 s 500000
    // µs of system time gives 1 + 0 + 1.1 = 2.1 s.
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    // The first field, the one-minute load average, as text; "?" if the file cannot be opened.
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 0) : QStringLiteral("?");
}

// What the server's sessions of the bench database were doing, sampled during a run: on
// CPU, waiting (by wait event), or idle inside a transaction while their workstation
// works; and for lock waits, the statement that waited.
struct WaitSampler {
    // The number of sample() calls; it is the divisor that turns the tallies into average session
    // counts.
    int samples = 0;
    // states tallies sessions per state label over all samples; lockedStatements tallies, per
    // query text cut to 60 characters, the sessions waiting on a Lock event.
    QMap<QString, int> states, lockedStatements;

    // One snapshot: each other session of this database that is active or idle in a transaction
    // adds one to its label, so a session seen in 10 samples counts 10.
    void sample(store::Db &db)
    {
        ++samples;
        // pg_backend_pid() leaves out the sampler's own connection; sessions idle outside a
        // transaction are not counted at all.
        QSqlQuery q = db.exec(QStringLiteral(
            "SELECT state, COALESCE(wait_event_type, ''), COALESCE(wait_event, ''), LEFT(query, 60) FROM pg_stat_activity "
            "WHERE datname = current_database() AND pid <> pg_backend_pid() AND state IN ('active', 'idle in transaction')"));
        while (q.next()) {
            const QString type = q.value(1).toString(), event = q.value(2).toString();
            // An active session with no wait event type counts as on CPU; otherwise its label is
            // type:event, such as "Lock:transactionid".
            const QString what = q.value(0).toString() != QLatin1String("active") ? QStringLiteral("idle in transaction")
                                 : type.isEmpty()                                ? QStringLiteral("on CPU")
                                                                                 : type + QLatin1Char(':') + event;
            ++states[what];
            // Whitespace is collapsed, so the same statement laid out differently is tallied once.
            if (type == QLatin1String("Lock"))
                ++lockedStatements[q.value(3).toString().simplified()];
        }
    }
    // Average sessions in each state over the run, busiest first.
    QStringList busiest(const QMap<QString, int> &counts, int n) const
    {
        // greater<> orders the multimap by descending count; equal counts keep their insertion
        // order, which is the QMap's key order.
        std::multimap<int, QString, std::greater<>> order;
        for (auto it = counts.begin(); it != counts.end(); ++it)
            order.emplace(it.value(), it.key());
        QStringList out;
        for (const auto &[count, what] : order) {
            // Stops after the n highest counts.
            if (out.size() == n)
                break;
            // A state tallied 30 times over 300 samples averages 0.10 sessions; qMax keeps a run
            // with no samples from dividing by zero.
            out << QStringLiteral("%1 %2").arg(what).arg(double(count) / qMax(1, samples), 0, 'f', 2);
        }
        return out;
    }
};

// Per-kind totals of one run; busy, refused and failed count samples with those outcomes, and
// stats is filled once every sample has been gathered.
struct KindFigures {
    QString kind;
    Role role = Role::Other;
    Stats stats;
    int busy = 0, refused = 0, failed = 0;
    // 0 means no target, so missed() is never true for roles other than saves and month queries.
    double target() const { return role == Role::Save ? kSaveTargetMs : role == Role::MonthQuery ? kQueryTargetMs : 0; }
    // A save whose p99 is exactly 50 ms counts as missed.
    bool missed() const { return target() > 0 && stats.p99 >= target(); }
};

// Station i works in branch i mod 5 as that branch's operator i / 5 (mod 3), so the
// branches fill up evenly.
QStringList stationOperators(store::Db &db)
{
    QMap<QString, QStringList> byBranch;
    // Head office operators are left out; ordering by branch, then code, makes the rotation the
    // same on every run.
    QSqlQuery q = db.exec(QStringLiteral("SELECT 部门编号, 操作员代号 FROM 操作员信息表 WHERE 部门编号 <> ? ORDER BY 部门编号, 操作员代号"),
                          {store::kHeadOfficeCode});
    while (q.next())
        byBranch[q.value(0).toString()] << q.value(1).toString();
    QStringList out;
    // Round r takes the r-th operator of each branch, in branch order: branches A{a1,a2} and B{b1}
    // give a1, b1, a2.
    for (int round = 0; !byBranch.isEmpty(); ++round) {
        bool any = false;
        for (const QStringList &ops : std::as_const(byBranch))
            if (round < ops.size()) {
                out << ops[round];
                any = true;
            }
        // Stops once the longest branch's list is used up.
        if (!any)
            break;
    }
    // An empty list is refused because runStationThreads takes a station's serial modulo this
    // list's size.
    if (out.isEmpty())
        throw store::DbError(QStringLiteral("the data set has no branch operators"));
    return out;
}

// State kept across all runs of one runStations call; runStationThreads and summarize both update
// it, so the runs must go one after another.
struct Shared {
    store::ConnectionSettings settings;
    DataSetOptions data;
    StationOptions options;
    // The station-to-operator rotation, indexed by a station's serial modulo its size.
    QStringList operators;
    // Filled once by loadStockIn before the first run and handed to every Workstation.
    StockInState catalogue;
    QSet<QString> numbers;              // every number reserved by any run so far
    QHash<QString, int> collections;    // settlement -> times collected
    int started = 0;                    // workstations of the runs before: each run's draw anew
};

// What the workstations of one run did, each in its own slot.
struct Finished {
    // One slot per workstation index, sized before the threads start, so each thread writes only
    // its own element and no vector resizes while threads run.
    std::vector<std::vector<Sample>> samples;
    std::vector<QStringList> numbers, collected;
    // Empty for a station that started; otherwise the exception text from its setup.
    std::vector<QString> setupErrors;
    WaitSampler waits;
    // machineBusy is the busy share of all CPU jiffies during the run; ownShare is this process's
    // CPU seconds per wall second per ideal thread.
    double machineBusy = 0, ownShare = 0;
    QString loadBefore, loadAfter;

    explicit Finished(int count) : samples(size_t(count)), numbers(size_t(count)), collected(size_t(count)), setupErrors(size_t(count)) {}
};

// Starts the workstations, lets them work for the run's seconds while sampling the server,
// and waits for their last actions.
void runStationThreads(Shared &sh, store::Db &db, int count, Finished &f, const std::function<void(const QString &)> &log)
{
    // ready counts down as each thread finishes or fails its setup; go is released once by the
    // main thread, so setup time stays out of the window and all stations start together.
    std::latch ready(count), go(1);
    // Started only just before go is released; threads read it after go.wait(), so they always see
    // it running.
    QElapsedTimer clock;
    const qint64 windowMs = qint64(sh.options.seconds) * 1000;

    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < count; ++i) {
        // Captures by reference: sh, f, the latches and the clock outlive the threads because
        // every thread is waited for before this function returns.
        threads.emplace_back(QThread::create([&, i] {
            std::unique_ptr<Workstation> ws;
            try {
                // Serials continue across runs through sh.started: a run of 10 after a run of 1
                // uses serials 1 to 10.
                const int serial = sh.started + i;
                ws = std::make_unique<Workstation>(sh.settings, sh.data, sh.operators[serial % sh.operators.size()], serial,
                                                   sh.catalogue);
                ws->warmUp();
            } catch (const std::exception &e) {
                // A failed setup still counts down ready and waits on go before returning, so
                // neither latch hangs; its sample slot stays empty.
                f.setupErrors[size_t(i)] = QString::fromUtf8(e.what());
            }
            ready.count_down();
            go.wait();
            if (!ws)
                return;
            // Between actions the thread sits in its event loop, as the program's does
            // (the list reader's idle timer ends its read transaction there).
            QEventLoop idle;
            for (;;) {
                // The think time comes before each action, and a station stops when that wait
                // would reach the window's end: with a 60 s window, at 55 s elapsed an 8 s think
                // stops it, since 55000 + 8000 >= 60000.
                const qint64 wait = qint64(ws->thinkSeconds(sh.options.pace) * 1000);
                if (clock.elapsed() + wait >= windowMs)
                    break;
                // The timer quits the local loop after the think time; exec() runs the thread's
                // pending events in the meantime.
                QTimer::singleShot(wait, &idle, &QEventLoop::quit);
                idle.exec();
                // Appends the action's timing to this station's own slot.
                ws->act(f.samples[size_t(i)]);
            }
            f.numbers[size_t(i)] = ws->numbers();
            f.collected[size_t(i)] = ws->collected();
            ws.reset();   // its connections belong to this thread
        }));
        threads.back()->start();
    }
    // Setup errors are read only after every thread has counted down, so every slot has been
    // written.
    ready.wait();
    for (const QString &e : f.setupErrors)
        if (!e.isEmpty())
            log(QStringLiteral("  a workstation could not start: %1").arg(e));

    // The CPU and load readings bracket the acting phase, starting with the window.
    const auto cpuBefore = machineCpu();
    const double ownBefore = ownCpuSeconds();
    f.loadBefore = loadAverage();
    clock.start();
    go.count_down();
    // The server is sampled only inside the window, but polling goes on until every thread ends,
    // because actions may run past the window.
    for (bool running = true; running;) {
        QThread::msleep(kSampleEveryMs);
        if (clock.elapsed() < windowMs)
            f.waits.sample(db);
        running = false;
        for (const auto &t : threads)
            running = running || !t->isFinished();
    }
    // Joins the threads before their slots are read.
    for (const auto &t : threads)
        t->wait();
    // elapsed includes the time the last actions ran past the window, so ownShare is divided by
    // the real acting time.
    const double elapsed = clock.elapsed() / 1000.0;
    const auto cpuAfter = machineCpu();
    // Busy jiffies over total jiffies between the two readings: 400 busy of 1600 gives 0.25.
    f.machineBusy = double(cpuAfter.first - cpuBefore.first) / qMax<quint64>(1, cpuAfter.second - cpuBefore.second);
    // 12 s of process CPU over 60 s on 4 ideal threads gives 12 / 60 / 4 = 0.05.
    f.ownShare = (ownCpuSeconds() - ownBefore) / elapsed / qMax(1, QThread::idealThreadCount());
    f.loadAfter = loadAverage();
    // Moves the serial offset on for the next run.
    sh.started += count;
}

// The run's table and figures, and the rules its saves must have kept.
QJsonObject summarize(Shared &sh, store::Db &db, int count, const Finished &f, const std::function<void(const QString &)> &log)
{
    // Figures per kind: saves first, then month queries, the rest last.
    std::vector<KindFigures> kinds;
    // Raw milliseconds per kind, kept for statsOf's percentiles.
    QMap<QString, std::vector<double>> times;
    QMap<QString, int> messages;
    int saved = 0, busy = 0, refused = 0, failed = 0, steps = 0;
    for (const auto &list : f.samples)
        for (const Sample &s : list) {
            ++steps;
            if (!times.contains(s.kind))
                kinds.push_back({s.kind, s.role, {}});
            times[s.kind].push_back(s.ms);
            // Linear search; kinds holds exactly one entry per kind seen.
            KindFigures &k = *std::find_if(kinds.begin(), kinds.end(), [&](const KindFigures &x) { return x.kind == s.kind; });
            // Each bool comparison adds 1 when the outcome matches.
            k.busy += s.outcome == Outcome::Busy;
            k.refused += s.outcome == Outcome::Refused;
            k.failed += s.outcome == Outcome::Failed;
            // Only successful saves count towards saves/s.
            saved += s.role == Role::Save && s.outcome == Outcome::Ok;
            if (s.outcome != Outcome::Ok)
                ++messages[QStringLiteral("%1: %2").arg(s.kind, s.message)];
        }
    // Kinds are ordered by the Role enum's order, then by kind name.
    std::sort(kinds.begin(), kinds.end(),
              [](const KindFigures &a, const KindFigures &b) { return a.role != b.role ? a.role < b.role : a.kind < b.kind; });
    for (KindFigures &k : kinds) {
        k.stats = statsOf(times[k.kind]);
        busy += k.busy;
        refused += k.refused;
        failed += k.failed;
    }

    // The rules the stations' work must keep: no number given twice, no settlement collected twice.
    int duplicateNumbers = 0, collectedTwice = 0;
    // Numbers are compared against those of this run and every earlier one; because each number is
    // inserted as soon as it is checked, a repeat within this run counts too.
    for (const QStringList &list : f.numbers)
        for (const QString &n : list) {
            duplicateNumbers += sh.numbers.contains(n);
            sh.numbers.insert(n);
        }
    for (const QStringList &list : f.collected)
        for (const QString &n : list) {
            // Counts collections across runs; taken > 1 means a station reported this settlement
            // before.
            const int taken = ++sh.collections[n];
            // Today's entries only: a service note of the data set may share the number.
            const int journal = db.scalar(QStringLiteral("SELECT COUNT(*) FROM 操作流水表 WHERE 业务内容 = ? AND 发生时间 >= ?"),
                                          {QStringLiteral("录入应收款,对应单据:%1").arg(n),
                                           QDateTime(QDate::currentDate(), QTime(0, 0))}).toInt();
            // Counts once per reported collection: a settlement reported twice with journal = 2
            // adds 1 on each report, 2 in all.
            collectedTwice += taken > 1 || journal > 1;
        }

    // Divided by the configured seconds, not the measured elapsed time.
    const double savesPerSecond = saved / double(sh.options.seconds);
    QStringList lines;
    lines << QStringLiteral("== %1 workstation(s), %2 s at %3x a busy counter's pace: %4 steps timed, %5 saves/s ==")
                 .arg(count).arg(sh.options.seconds).arg(sh.options.pace).arg(steps).arg(savesPerSecond, 0, 'f', 2);
    lines << QStringLiteral("| kind | n | p50 ms | p99 ms | max ms | busy | refused | failed | target |");
    lines << QStringLiteral("|---|---|---|---|---|---|---|---|---|");
    QJsonArray kindsJson;
    for (const KindFigures &k : kinds) {
        // The target cell stays blank for kinds that have no target.
        const QString target = k.target() > 0 ? QStringLiteral("p99 < %1: %2").arg(k.target()).arg(k.missed() ? QStringLiteral("MISS")
                                                                                                              : QStringLiteral("ok"))
                                              : QString();
        lines << QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 |")
                     .arg(k.kind).arg(k.stats.n).arg(ms(k.stats.p50), ms(k.stats.p99), ms(k.stats.max)).arg(k.busy)
                     .arg(k.refused).arg(k.failed).arg(target);
        kindsJson.append(QJsonObject{{QStringLiteral("kind"), k.kind}, {QStringLiteral("save"), k.role == Role::Save},
                                     {QStringLiteral("n"), k.stats.n}, {QStringLiteral("p50_ms"), k.stats.p50},
                                     {QStringLiteral("p99_ms"), k.stats.p99}, {QStringLiteral("max_ms"), k.stats.max},
                                     {QStringLiteral("busy"), k.busy}, {QStringLiteral("refused"), k.refused},
                                     {QStringLiteral("failed"), k.failed}, {QStringLiteral("target_missed"), k.missed()}});
    }
    // Keeps the six busiest session states and the four most often locked statements.
    const QStringList states = f.waits.busiest(f.waits.states, 6), locked = f.waits.busiest(f.waits.lockedStatements, 4);
    lines << QStringLiteral("server sessions (average over %1 samples): %2").arg(f.waits.samples).arg(states.join(QStringLiteral(", ")));
    if (!locked.isEmpty())
        lines << QStringLiteral("statements waiting on a lock: %1").arg(locked.join(QStringLiteral("; ")));
    lines << QStringLiteral("machine CPU busy %1 % (this process %2 %), load average %3 -> %4")
                 .arg(f.machineBusy * 100, 0, 'f', 0).arg(f.ownShare * 100, 0, 'f', 0).arg(f.loadBefore, f.loadAfter);
    lines << QStringLiteral("rules: %1 number(s) given twice, %2 settlement(s) collected twice")
                 .arg(duplicateNumbers).arg(collectedTwice);
    for (auto it = messages.begin(); it != messages.end(); ++it)
        lines << QStringLiteral("  %1 x %2").arg(it.value()).arg(it.key());
    // The whole table goes out in a single log call.
    log(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));

    QJsonObject messagesJson;
    for (auto it = messages.begin(); it != messages.end(); ++it)
        messagesJson[it.key()] = it.value();
    // The JSON mirrors the logged table, adding the count of stations whose setup failed.
    return {{QStringLiteral("stations"), count},
            {QStringLiteral("seconds"), sh.options.seconds},
            {QStringLiteral("pace"), sh.options.pace},
            {QStringLiteral("steps_timed"), steps},
            {QStringLiteral("saves_per_second"), savesPerSecond},
            {QStringLiteral("busy"), busy},
            {QStringLiteral("refused"), refused},
            {QStringLiteral("failed"), failed},
            {QStringLiteral("kinds"), kindsJson},
            {QStringLiteral("messages"), messagesJson},
            {QStringLiteral("server_sessions"), QJsonArray::fromStringList(states)},
            {QStringLiteral("lock_waits"), QJsonArray::fromStringList(locked)},
            {QStringLiteral("machine_cpu_busy"), f.machineBusy},
            {QStringLiteral("process_cpu_share"), f.ownShare},
            {QStringLiteral("load_average"), QStringLiteral("%1 -> %2").arg(f.loadBefore, f.loadAfter)},
            {QStringLiteral("numbers_given_twice"), duplicateNumbers},
            {QStringLiteral("collected_twice"), collectedTwice},
            {QStringLiteral("setup_failures"), int(std::count_if(f.setupErrors.begin(), f.setupErrors.end(),
                                                                 [](const QString &e) { return !e.isEmpty(); }))}};
}

} // namespace

QJsonObject runStations(const store::ConnectionSettings &settings, const DataSetOptions &data, const StationOptions &options,
                        const std::function<void(const QString &)> &log)
{
    // The sampler reads pg_stat_activity, which only PostgreSQL has.
    if (settings.backend != store::Backend::Postgres)
        throw store::DbError(QStringLiteral("--stations runs against a PostgreSQL server"));
    // This connection, on the calling thread, serves discovery, the sampler and summarize's
    // journal queries.
    store::Db db(settings);
    BenchEnv env(db);
    env.data = data;
    env.discover();
    // operators and catalogue are fixed before the first run; the remaining Shared fields start
    // empty and grow run by run.
    Shared sh{settings, data, options, stationOperators(db), {}, {}, {}};
    loadStockIn(db, env, sh.catalogue);
    log(QStringLiteral("stations: a busy counter saves %1 notes and runs %2 month queries and one report an hour; "
                       "at %3x that is one action every %4 s per workstation")
            .arg(Workstation::realSavesPerHour()).arg(Workstation::realQueriesPerHour()).arg(options.pace)
            .arg(Workstation::realSecondsPerAction() / options.pace, 0, 'f', 1));

    QJsonArray runs;
    // Counts run in the order given, against the same database and the same Shared state.
    for (int count : options.counts) {
        Finished f(count);
        runStationThreads(sh, db, count, f, log);
        runs.append(summarize(sh, db, count, f, log));
    }

    log(QStringLiteral("checking the data set's rules after the stations ..."));
    // Runs once, after all the counts, over everything the stations wrote.
    const QStringList problems = checkDataSet(db, log);
    log(problems.isEmpty() ? QStringLiteral("  all rules hold") : QStringLiteral("  %1 rule(s) broken").arg(problems.size()));
    return {{QStringLiteral("runs"), runs}, {QStringLiteral("rules_broken"), QJsonArray::fromStringList(problems)}};
}

} // namespace bench
