// juncheng-bench: loads the generated data set of a busy five-branch shop into SQLite
// and/or PostgreSQL and times the program's services against the hand-written floor.
//
//   juncheng-bench [--backend sqlite|pg|both] [--scale YEARS[,YEARS]] [--seed N] [--data DIR]
//                  [--pg CONNINFO] [--reps N] [--json FILE] [--compare FILE]
//                  [--cases NAMES] [--regen] [--check] [--load-only] [--init-copy] [--link-ms MS]
//                  [--stations 1,10,30,60 [--seconds 60] [--pace 10]]
//
// With several backends or scales, every database is loaded first and the cases then
// run interleaved across all of them, so their figures can be compared directly.
// --stations runs many workstations on the PostgreSQL data set instead of the cases
// (bench/stations.h).

#include "bench/cases.h"
#include "bench/datagen.h"
#include "bench/delaylink.h"
#include "bench/harness.h"
#include "bench/initcopy.h"
#include "bench/stations.h"
#include "store/blankdb.h"
#include "store/pgadmin.h"
#include "store/upgrade.h"

#include <QCommandLineParser>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSysInfo>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

using namespace bench;

namespace {

// Writes straight to stdout and flushes every line, so progress shows at once even when output
// goes to a pipe or a file.
void say(const QString &s)
{
    std::fputs(s.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Everything parsed from the command line. openRun works on its own copy and sets data.years for
// each run.
struct Options {
    QStringList backends;
    QList<int> scales;
    DataSetOptions data;
    QString dataDir;
    QString pgConnInfo;
    int reps = 200;
    int linkMs = 0;     // PostgreSQL reached through a link adding this round trip (0: directly)
    QString jsonFile, compareFile;
    QStringList only;   // case names to run (all when empty)
    bool regen = false, check = false, loadOnly = false, initCopy = false;
    // Set only by --stations, which also forces loadOnly.
    std::optional<StationOptions> stations;
};

// rows_per_second divides by at least 0.001 s, so a load reported as taking no time still gives a
// finite rate.
QJsonObject loadJson(const DataSetReport &r)
{
    QJsonObject tables;
    for (auto it = r.rowsPerTable.begin(); it != r.rowsPerTable.end(); ++it)
        tables[it.key()] = double(it.value());
    return {{QStringLiteral("rows"), double(r.rows)}, {QStringLiteral("insert_seconds"), r.loadSeconds},
            {QStringLiteral("rows_per_second"), r.rows / qMax(r.loadSeconds, 0.001)},
            {QStringLiteral("index_seconds"), r.indexSeconds}, {QStringLiteral("analyze_seconds"), r.analyzeSeconds},
            {QStringLiteral("rows_per_table"), tables}};
}

// The machine is shared: the load average beside the figures says how quiet it was.
QString loadAverage()
{
    // Where the file does not exist or cannot be read, '?' is shown. The first three fields are
    // the 1-, 5- and 15-minute averages.
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

// Names a data set by its years and seed: 10 years with seed 42 gives y10_s42. The tag goes into
// the SQLite file name, the PostgreSQL database name and the load file name.
QString tag(const Options &o) { return QStringLiteral("y%1_s%2").arg(o.data.years).arg(o.data.seed); }

// The connection settings of the backend's bench database, loading the data set first when
// it is not there yet. Returns the load figures (from this run or the run that loaded it).
store::ConnectionSettings prepareDatabase(const QString &backend, const Options &o, QJsonObject *load)
{
    store::ConnectionSettings s;
    // Load figures are kept per backend and tag in the data folder, so a later run that reuses the
    // data set can still report them.
    const QString loadFile = QDir(o.dataDir).filePath(QStringLiteral("load-%1-%2.json").arg(backend, tag(o)));
    bool present = false;
    if (backend == QLatin1String("sqlite")) {
        s.backend = store::Backend::Sqlite;
        s.sqliteFile = QDir(o.dataDir).filePath(QStringLiteral("bench-%1.sqlite").arg(tag(o)));
        // An existing file is reused only when --regen is absent and hasDataSet accepts it for
        // these options. Otherwise the file and its -wal and -shm companions are removed and the
        // data set is generated again.
        if (QFile::exists(s.sqliteFile) && !o.regen) {
            store::Db db(s);
            present = hasDataSet(db, o.data);
        }
        if (!present)
            for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::remove(s.sqliteFile + suffix);
    } else {
        // This throws when no server is given; main catches it, reports it and goes on with the
        // other runs.
        if (o.pgConnInfo.isEmpty())
            throw store::DbError(QStringLiteral("PostgreSQL: give --pg CONNINFO (or set JUNCHENG_BENCH_PG / JUNCHENG_TEST_PG)"));
        s = store::parsePgConnInfo(o.pgConnInfo);
        s.database = QStringLiteral("juncheng_bench_%1").arg(tag(o));
        // The database is dropped and created empty when it is absent, when hasDataSet rejects it
        // or when --regen is given.
        if (store::pgDatabaseExists(s) && !o.regen) {
            store::Db db(s);
            present = hasDataSet(db, o.data);
        }
        if (!present) {
            store::pgDropDatabase(s);
            store::pgCreateDatabase(s);
        }
    }
    if (present) {
        say(QStringLiteral("%1: using the data set already loaded (%2)").arg(backend, s.describe()));
        {
            // Loaded by an older program: brought up to date as a shop's database is.
            store::Db db(s);
            for (const QString &step : store::upgradeSchema(db))
                say(QStringLiteral("%1: upgraded the data set: %2").arg(backend, step));
        }
        // If the saved load file is missing or unreadable, load holds only cached = true.
        QFile f(loadFile);
        if (f.open(QIODevice::ReadOnly))
            *load = QJsonDocument::fromJson(f.readAll()).object();
        (*load)[QStringLiteral("cached")] = true;
        return s;
    }
    say(QStringLiteral("%1: generating %2 year(s), seed %3, into %4").arg(backend).arg(o.data.years).arg(o.data.seed).arg(s.describe()));
    // The new database is opened in Create mode and given the blank schema before the generator
    // fills it.
    store::Db db(s, store::OpenMode::Create);
    store::createBlankDatabase(db);
    const DataSetReport report = generateDataSet(db, o.data, say);
    *load = loadJson(report);
    say(QStringLiteral("%1: loaded %2 rows in %3 s (%4 rows/s), indexes %5 s, analyze %6 s")
            .arg(backend).arg(report.rows).arg(report.loadSeconds, 0, 'f', 1)
            .arg(qint64(report.rows / qMax(report.loadSeconds, 0.001))).arg(report.indexSeconds, 0, 'f', 1)
            .arg(report.analyzeSeconds, 0, 'f', 1));
    // The file is saved so the next run that finds this data set can report how long it took to
    // load.
    QFile f(loadFile);
    if (f.open(QIODevice::WriteOnly))
        f.write(QJsonDocument(*load).toJson());
    return s;
}

// One database the bench times: a backend loaded with a data set of some years.
struct Run {
    QString backend;
    int years = 1;
    QJsonObject out;
    std::unique_ptr<DelayLink> link;   // before db: the connection closes before the link does
    std::unique_ptr<store::Db> db;
    std::unique_ptr<BenchEnv> env;
    // Moved into runCases' sets before timing, so this vector is empty afterwards.
    std::vector<Case> cases;
    std::vector<Result> results;

    QString name() const { return QStringLiteral("%1/%2y").arg(backend).arg(years); }
    QString title() const
    {
        return QStringLiteral("%1, %2 year(s) of a five-branch shop")
            .arg(backend == QLatin1String("pg") ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite")).arg(years);
    }
};

// Fills a Run with its connection and, unless only loading, with its cases. An exception thrown
// here reaches main, which leaves the Run out.
void openRun(Run &run, const Options &base)
{
    Options o = base;
    o.data.years = run.years;
    QJsonObject load;
    store::ConnectionSettings settings = prepareDatabase(run.backend, o, &load);
    // Only PostgreSQL goes through the relay. The connection then targets the relay's local port
    // instead of the server, and SQLite ignores --link-ms.
    if (o.linkMs > 0 && settings.backend == store::Backend::Postgres) {
        run.link = std::make_unique<DelayLink>(settings.host, settings.port, o.linkMs);
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = run.link->port();
        run.out[QStringLiteral("link_round_trip_ms")] = o.linkMs;
    }
    run.out[QStringLiteral("backend")] = run.backend;
    run.out[QStringLiteral("years")] = run.years;
    run.out[QStringLiteral("load")] = load;
    run.db = std::make_unique<store::Db>(settings);   // a fresh connection, with the settings the program runs with
    if (o.check) {
        say(QStringLiteral("%1: checking the data set's rules ...").arg(run.name()));
        const QStringList problems = checkDataSet(*run.db, say);
        say(problems.isEmpty() ? QStringLiteral("  all rules hold") : QStringLiteral("  %1 rule(s) broken").arg(problems.size()));
        run.out[QStringLiteral("check")] = QJsonArray::fromStringList(problems);
    }
    if (!run.db->isSqlite())
        run.out[QStringLiteral("server")] = run.db->scalar(QStringLiteral("SHOW server_version")).toString();
    // --load-only and --stations stop here, so such runs have no env and no cases.
    if (o.loadOnly)
        return;
    run.env = std::make_unique<BenchEnv>(*run.db);
    // The env receives the data options and reps before discover runs and before any case builder
    // gets it.
    run.env->data = o.data;
    run.env->reps = o.reps;
    run.env->discover();
    // Each area's cases are appended in this fixed order, which sets the order of rows in every
    // table.
    run.cases = shellCases(*run.env);
    for (auto &c : stockCases(*run.env)) run.cases.push_back(std::move(c));
    for (auto &c : stockOutCases(*run.env)) run.cases.push_back(std::move(c));
    for (auto &c : stockTakeCases(*run.env)) run.cases.push_back(std::move(c));
    for (auto &c : workshopCases(*run.env)) run.cases.push_back(std::move(c));
    for (auto &c : adminCases(*run.env)) run.cases.push_back(std::move(c));
    for (auto &c : customerCases(*run.env)) run.cases.push_back(std::move(c));
    for (auto &c : cardCases(*run.env)) run.cases.push_back(std::move(c));
    for (auto &c : goodsImportCases(*run.env)) run.cases.push_back(std::move(c));
    for (auto &c : customerImportCases(*run.env)) run.cases.push_back(std::move(c));
    for (auto &c : reportCases(*run.env)) run.cases.push_back(std::move(c));
    for (auto &c : feesCases(*run.env)) run.cases.push_back(std::move(c));
    for (auto &c : extrasCases(*run.env)) run.cases.push_back(std::move(c));
    for (auto &c : boardCases(*run.env)) run.cases.push_back(std::move(c));
    for (auto &c : pgperfCases(*run.env)) run.cases.push_back(std::move(c));
    for (auto &c : searchCases(*run.env)) run.cases.push_back(std::move(c));
    for (auto &c : formCases(*run.env)) run.cases.push_back(std::move(c));
    // --cases keeps only cases whose name is listed; names that match no case are ignored.
    if (!o.only.isEmpty())
        run.cases.erase(std::remove_if(run.cases.begin(), run.cases.end(), [&](const Case &c) { return !o.only.contains(c.name); }),
                        run.cases.end());
}

QJsonArray casesJson(const std::vector<Result> &results)
{
    QJsonArray arr;
    for (const Result &r : results) arr.append(toJson(r));
    return arr;
}

} // namespace

int main(int argc, char **argv)
{
    // Widgets for the cases that time a grid's export or the start-up forms; no screen needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Benchmark of the program's services on a generated shop data set"));
    p.addHelpOption();
    p.addOption({QStringLiteral("backend"), QStringLiteral("sqlite, pg or both"), QStringLiteral("backend"), QStringLiteral("sqlite")});
    p.addOption({QStringLiteral("scale"), QStringLiteral("years of history (1: default run, 10: the full shop; 1,10: both, timed side by side)"),
                 QStringLiteral("years"), QStringLiteral("1")});
    p.addOption({QStringLiteral("seed"), QStringLiteral("seed of the data set"), QStringLiteral("n"), QStringLiteral("42")});
    p.addOption({QStringLiteral("data"), QStringLiteral("folder of the SQLite data sets"), QStringLiteral("dir"), QStringLiteral("bench-data")});
    p.addOption({QStringLiteral("pg"), QStringLiteral("PostgreSQL server (libpq keywords)"), QStringLiteral("conninfo")});
    p.addOption({QStringLiteral("reps"), QStringLiteral("repetitions of a quick case"), QStringLiteral("n"), QStringLiteral("200")});
    p.addOption({QStringLiteral("json"), QStringLiteral("write the figures here"), QStringLiteral("file")});
    p.addOption({QStringLiteral("compare"), QStringLiteral("an earlier JSON result to set beside this run"), QStringLiteral("file")});
    p.addOption({QStringLiteral("cases"), QStringLiteral("comma-separated case names to run (default: all)"), QStringLiteral("names")});
    p.addOption({QStringLiteral("regen"), QStringLiteral("generate the data set again even if loaded")});
    p.addOption({QStringLiteral("check"), QStringLiteral("check the data set's rules after loading")});
    p.addOption({QStringLiteral("load-only"), QStringLiteral("load (and check) only, time nothing")});
    p.addOption({QStringLiteral("link-ms"), QStringLiteral("reach PostgreSQL through a relay adding this round trip (a branch's "
                                                           "long link) and count each case's round trips"),
                 QStringLiteral("ms"), QStringLiteral("0")});
    p.addOption({QStringLiteral("init-copy"), QStringLiteral("after the cases, time the backup and the system initialisation once "
                                                             "on a copy of each data set")});
    p.addOption({QStringLiteral("stations"), QStringLiteral("instead of the cases, run this many workstations at once on the "
                                                            "PostgreSQL data set, one run per count (e.g. 1,10,30,60)"),
                 QStringLiteral("counts")});
    p.addOption({QStringLiteral("seconds"), QStringLiteral("length of each --stations run"), QStringLiteral("s"), QStringLiteral("60")});
    p.addOption({QStringLiteral("pace"), QStringLiteral("--stations: times a busy counter's real pace"), QStringLiteral("x"),
                 QStringLiteral("10")});
    p.process(app);

    Options o;
    const QString backend = p.value(QStringLiteral("backend"));
    // both expands to sqlite and then pg. Any other value is kept as given and rejected below with
    // exit status 2.
    o.backends = backend == QLatin1String("both") ? QStringList{QStringLiteral("sqlite"), QStringLiteral("pg")} : QStringList{backend};
    for (const QString &b : o.backends)
        if (b != QLatin1String("sqlite") && b != QLatin1String("pg")) {
            say(QStringLiteral("--backend must be sqlite, pg or both"));
            return 2;
        }
    // Years below 1 or unparsable become 1, and repeats are dropped, so 1,10,1 gives 1 and 10. The
    // first scale listed is the baseline of the scale comparison below.
    for (const QString &y : p.value(QStringLiteral("scale")).split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!o.scales.contains(qMax(1, y.toInt()))) o.scales << qMax(1, y.toInt());
    if (o.scales.isEmpty()) o.scales << 1;
    // An unparsable seed reads as 0.
    o.data.seed = p.value(QStringLiteral("seed")).toULongLong();
    o.dataDir = p.value(QStringLiteral("data"));
    QDir().mkpath(o.dataDir);
    o.pgConnInfo = p.value(QStringLiteral("pg"));
    // Without --pg, the conninfo falls back to two environment variables in turn.
    if (o.pgConnInfo.isEmpty()) o.pgConnInfo = qEnvironmentVariable("JUNCHENG_BENCH_PG");
    if (o.pgConnInfo.isEmpty()) o.pgConnInfo = qEnvironmentVariable("JUNCHENG_TEST_PG");
    // At least 10 repetitions, whatever --reps says.
    o.reps = qMax(10, p.value(QStringLiteral("reps")).toInt());
    o.jsonFile = p.value(QStringLiteral("json"));
    o.compareFile = p.value(QStringLiteral("compare"));
    o.only = p.value(QStringLiteral("cases")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    o.regen = p.isSet(QStringLiteral("regen"));
    o.check = p.isSet(QStringLiteral("check"));
    o.loadOnly = p.isSet(QStringLiteral("load-only"));
    o.initCopy = p.isSet(QStringLiteral("init-copy"));
    o.linkMs = qMax(0, p.value(QStringLiteral("link-ms")).toInt());
    if (p.isSet(QStringLiteral("stations"))) {
        StationOptions so;
        so.counts.clear();
        // Station counts below 1 become 1, seconds is at least 1 and pace at least 0.1.
        for (const QString &n : p.value(QStringLiteral("stations")).split(QLatin1Char(','), Qt::SkipEmptyParts))
            so.counts << qMax(1, n.toInt());
        so.seconds = qMax(1, p.value(QStringLiteral("seconds")).toInt());
        so.pace = qMax(0.1, p.value(QStringLiteral("pace")).toDouble());
        o.stations = so;
        o.loadOnly = true;   // the data set is loaded; the stations are the timing
    }

    QJsonObject doc{{QStringLiteral("when"), QDateTime::currentDateTime().toString(Qt::ISODate)},
                    {QStringLiteral("machine"), QJsonObject{{QStringLiteral("cpus"), QThread::idealThreadCount()},
                                                            {QStringLiteral("os"), QSysInfo::prettyProductName()},
                                                            {QStringLiteral("qt"), QString::fromLatin1(qVersion())}}},
                    {QStringLiteral("dataset"), QJsonObject{{QStringLiteral("seed"), double(o.data.seed)},
                                                            {QStringLiteral("last_day"), o.data.lastDay.toString(Qt::ISODate)}}}};
    std::vector<Run> runs;
    int status = 0;
    // Each pair of backend and scale becomes one Run, with backends in the outer loop. A Run that
    // fails to open is reported, sets exit status 1 and is left out, while the others go on.
    for (const QString &b : o.backends) {
        for (int years : o.scales) {
            Run run;
            run.backend = b;
            run.years = years;
            try {
                openRun(run, o);
                runs.push_back(std::move(run));
            } catch (const std::exception &e) {
                say(QStringLiteral("%1: %2").arg(run.name(), QString::fromUtf8(e.what())));
                status = 1;
            }
        }
    }

    if (!o.loadOnly && !runs.empty()) {
        std::vector<std::vector<Case>> sets;
        QStringList names;
        std::vector<RoundTripCounter> roundTrips;
        for (Run &r : runs) {
            sets.push_back(std::move(r.cases));
            names << r.name();
            DelayLink *link = r.link.get();
            // The counter captures the relay by raw pointer; the Run inside runs keeps owning the
            // link throughout the timing.
            roundTrips.push_back(link ? RoundTripCounter([link] { return link->roundTrips(); }) : RoundTripCounter());
        }
        say(QStringLiteral("timing %1 (load average %2) ...").arg(names.join(QStringLiteral(", ")), loadAverage()));
        // These two samples bracket the timing. The average printed on the timing line above is a
        // separate, earlier sample.
        const QString before = loadAverage();
        std::vector<std::vector<Result>> results = runCases(sets, names, say, roundTrips);
        const QString after = loadAverage();
        // runCases returns results in the order of sets, which is the order of runs.
        for (size_t i = 0; i < runs.size(); ++i) {
            runs[i].results = std::move(results[i]);
            runs[i].out[QStringLiteral("cases")] = casesJson(runs[i].results);
            runs[i].out[QStringLiteral("load_average_before")] = before;
            runs[i].out[QStringLiteral("load_average_after")] = after;
        }
        say(QString());
        say(QStringLiteral("seed %1; load average %2 -> %3 (two shared cores: figures move with it)").arg(o.data.seed).arg(before, after));
        say(QString());
        for (const Run &r : runs) {
            say(formatTable(QStringLiteral("== %1 ==").arg(r.title()), r.results));
            say(QString());
        }
        // Side by side, from this same interleaved run.
        for (const Run &big : runs)
            for (const Run &small : runs)
                if (big.backend == small.backend && big.years > small.years && small.years == o.scales.first()) {
                    // Each larger scale is set beside the first scale listed, for the same
                    // backend. --scale 1,10 compares 10 with 1, while --scale 10,1 compares
                    // nothing, since no scale exceeds 10.
                    say(formatComparison(QStringLiteral("== %1: %2 years beside %3 (target: within 2x) ==")
                                             .arg(big.backend).arg(big.years).arg(small.years),
                                         big.results, QStringLiteral("%1y").arg(big.years), casesJson(small.results),
                                         QStringLiteral("%1y").arg(small.years)));
                    say(QString());
                }
        // PostgreSQL is set beside SQLite only at equal years.
        for (const Run &pg : runs)
            for (const Run &lite : runs)
                if (pg.backend == QLatin1String("pg") && lite.backend == QLatin1String("sqlite") && pg.years == lite.years) {
                    say(formatComparison(QStringLiteral("== %1 years: PostgreSQL beside SQLite (target: within 3x) ==").arg(pg.years),
                                         pg.results, QStringLiteral("pg"), casesJson(lite.results), QStringLiteral("sqlite")));
                    say(QString());
                }
        if (!o.compareFile.isEmpty()) {
            QFile f(o.compareFile);
            // An unreadable file, or one without runs, gives an empty list and so no comparison.
            const QJsonArray earlier = f.open(QIODevice::ReadOnly)
                ? QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("runs")).toArray() : QJsonArray();
            for (const Run &r : runs)
                for (const auto &v : earlier) {
                    const QJsonObject e = v.toObject();
                    // Every earlier run of the same backend is printed beside this one, whatever
                    // its years.
                    if (e.value(QStringLiteral("backend")).toString() != r.backend) continue;
                    const int years = e.value(QStringLiteral("years")).toInt();
                    say(formatComparison(QStringLiteral("== %1: this run beside %2 (%3 year(s), run %4; load differs between runs) ==")
                                             .arg(r.name(), o.compareFile, QString::number(years), e.value(QStringLiteral("load_average_before")).toString()),
                                         r.results, QStringLiteral("%1y").arg(r.years), e.value(QStringLiteral("cases")).toArray(),
                                         QStringLiteral("%1y").arg(years)));
                    say(QString());
                }
        }
    }
    // Stations run only on PostgreSQL runs; a failure in one is reported and the other runs go on.
    if (o.stations) {
        for (Run &r : runs) {
            if (r.backend != QLatin1String("pg"))
                continue;
            DataSetOptions data = o.data;
            data.years = r.years;
            try {
                r.out[QStringLiteral("stations")] = runStations(r.db->settings(), data, *o.stations, say);
            } catch (const std::exception &e) {
                say(QStringLiteral("%1: stations: %2").arg(r.name(), QString::fromUtf8(e.what())));
                status = 1;
            }
        }
    }
    // Skipped whenever the run only loads, which includes --stations.
    if (o.initCopy && !o.loadOnly) {
        for (Run &r : runs) {
            try {
                r.out[QStringLiteral("initialisation")] = timeInitialisationOnCopy(*r.db, o.dataDir, say);
            } catch (const std::exception &e) {
                say(QStringLiteral("%1: initialisation on a copy: %2").arg(r.name(), QString::fromUtf8(e.what())));
                status = 1;
            }
        }
    }
    QJsonArray runsJson;
    // Every opened run is written out, load-only ones included, together with any stations or
    // initialisation figures.
    for (const Run &r : runs) runsJson.append(r.out);
    doc[QStringLiteral("runs")] = runsJson;
    if (!o.jsonFile.isEmpty()) {
        QFile f(o.jsonFile);
        // A JSON file that cannot be opened is passed over without a message and does not change
        // the exit status.
        if (f.open(QIODevice::WriteOnly)) {
            f.write(QJsonDocument(doc).toJson());
            say(QStringLiteral("figures written to %1").arg(o.jsonFile));
        }
    }
    // Returns 0, or 1 when a run failed to open or a stations or initialisation step threw; a bad
    // --backend has already returned 2.
    return status;
}
