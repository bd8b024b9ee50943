/*
 * Times each named case by alternating the repetitions of every database's program and floor
 * sides, then turns the timings into nearest-rank percentiles. It checks those figures against the
 * interactive targets and renders them as a text table, as JSON or as a side-by-side comparison.
 * runCases drives the work: it warms each side up, calls timeOnce once per repetition (untimed
 * prepare, timed run, optional round-trip delta) and hands the collected milliseconds to statsOf.
 * Result's ratio and target methods read those Stats, and formatTable and toJson both rely on
 * them, so the table and the JSON agree. formatComparison reads arrays of toJson objects back and
 * matches cases by name.
 */
#include "bench/harness.h"

#include "store/db.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <algorithm>
#include <cmath>
#include <exception>

namespace bench {

namespace {
// The p99 bound in milliseconds that fastEnough tests, for saves and queries alike.
constexpr double kInteractiveMs = 50.0;

// Expects values sorted ascending and at least one of them, which statsOf guarantees. The rank
// ceil(p·n) is clamped to 1..n so that any p picks an element: with 100 values, p = 0.50 gives
// rank 50, the 50th smallest, and with a single value every p picks it.
double percentile(const std::vector<double> &sorted, double p)
{
    // Nearest rank: the value below which p of the repetitions fall.
    const size_t rank = size_t(std::ceil(p * double(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

// Chooses the number of decimals by magnitude so the columns stay narrow: 123.4 prints as 123,
// 12.34 as 12.3 and 1.234 as 1.23.
QString ms(double v)
{
    if (v >= 100) return QString::number(v, 'f', 0);
    if (v >= 10) return QString::number(v, 'f', 1);
    return QString::number(v, 'f', 2);
}

// Pads to a display width rather than a character count. A string already wider than width comes
// back unchanged, so a long label pushes the later columns of its row to the right.
QString pad(const QString &s, int width, bool right = false)
{
    // Chinese characters take two columns in a terminal.
    int w = 0;
    // Code units at or above U+2E80 count as two columns. A label of four such characters
    // therefore fills 8 of the 34 label columns, and 26 spaces follow it.
    for (const QChar c : s) w += c.unicode() >= 0x2E80 ? 2 : 1;
    const QString fill(qMax(0, width - w), QLatin1Char(' '));
    return right ? fill + s : s + fill;
}

// formatComparison reads back the p50_ms and p99_ms keys written here, so renaming them breaks
// comparisons with JSON files already saved.
QJsonObject statsJson(const Stats &s)
{
    return {{QStringLiteral("n"), s.n}, {QStringLiteral("p50_ms"), s.p50}, {QStringLiteral("p99_ms"), s.p99},
            {QStringLiteral("mean_ms"), s.mean}, {QStringLiteral("min_ms"), s.min}, {QStringLiteral("max_ms"), s.max}};
}

// The repetition's time; its round trips are added to *trips when a counter is given.
double timeOnce(const Timed &t, const RoundTripCounter &counter = {}, qint64 *trips = nullptr)
{
    // prepare runs before the counter is sampled and before the clock starts, so neither its time
    // nor its round trips are charged to the repetition.
    if (t.prepare) t.prepare();
    const qint64 before = counter ? counter() : 0;
    QElapsedTimer timer;
    timer.start();
    t.run();
    const double ms = timer.nsecsElapsed() / 1e6;
    // The trips charged are the counter's growth across run() alone. Warm-up calls pass no
    // counter, so they never add to the totals.
    if (counter && trips) *trips += counter() - before;
    return ms;
}
} // namespace

// Sorts its own vector, then reads min, max and the percentiles by position. Empty input returns
// an all-zero Stats with n = 0.
Stats statsOf(std::vector<double> v)
{
    Stats s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.n = int(v.size());
    s.p50 = percentile(v, 0.50);
    s.p99 = percentile(v, 0.99);
    s.min = v.front();
    s.max = v.back();
    double sum = 0;
    for (double x : v) sum += x;
    s.mean = sum / v.size();
    return s;
}

// There is no ratio when either side is missing or the floor median is zero or less, which keeps
// the division finite. For example, a program p50 of 6 ms over a floor p50 of 2 ms gives 3.0.
std::optional<double> Result::ratio() const
{
    if (!program || !floor || floor->p50 <= 0) return std::nullopt;
    return program->p50 / floor->p50;
}

// Same rule on the p99s, with the guard on the floor's p99.
std::optional<double> Result::ratio99() const
{
    if (!program || !floor || floor->p99 <= 0) return std::nullopt;
    return program->p99 / floor->p99;
}

// A case with no program side is never fast enough. The bound is strict, so a p99 of exactly 50 ms
// misses.
bool Result::fastEnough() const { return program && program->p99 < kInteractiveMs; }

// Judged on the p50 ratio only: a save passes up to and including 3.0, a query up to 2.0. No ratio
// means not near the floor.
bool Result::nearFloor() const
{
    const auto r = ratio();
    return r && *r <= (kind == CaseKind::Save ? 3.0 : 2.0);
}

// Returns one result vector per input set, in the order of the sets. Within a set, results follow
// the order in which case names first appear across all sets, not the set's own order.
std::vector<std::vector<Result>> runCases(const std::vector<std::vector<Case>> &sets, const QStringList &setNames,
                                          const std::function<void(const QString &)> &log,
                                          const std::vector<RoundTripCounter> &roundTrips)
{
    // All that one set's copy of a case gathers: its set index, the Case it points into (so sets
    // must outlive the call), its raw timings, its round-trip totals and whether it has thrown.
    struct Side {
        size_t set;
        const Case *c;
        Result r;
        std::vector<double> prog, flo;
        qint64 progTrips = 0, floTrips = 0;
        bool failed = false;
    };
    std::vector<std::vector<Result>> out(sets.size());
    QStringList names;
    // Collects case names in first-seen order; a name present in only some sets is timed in just
    // those.
    for (const auto &set : sets)
        for (const Case &c : set)
            if (!names.contains(c.name)) names << c.name;

    for (const QString &name : names) {
        std::vector<Side> sides;
        for (size_t s = 0; s < sets.size(); ++s)
            for (const Case &c : sets[s])
                if (c.name == name) {
                    // Each set holding a case of this name contributes one side. Its Result starts
                    // with the case's descriptive fields and receives figures after timing.
                    Side side{s, &c, {}, {}, {}};
                    side.r.name = c.name;
                    side.r.label = c.label;
                    side.r.kind = c.kind;
                    side.r.todo = c.todo;
                    side.r.note = c.note;
                    sides.push_back(std::move(side));
                }
        const auto guarded = [](Side &side, const std::function<void()> &f) {
            if (side.failed) return;
            try {
                f();
            } catch (const std::exception &e) {
                side.failed = true;
                side.r.todo = QStringLiteral("failed: %1").arg(QString::fromUtf8(e.what()));
            }
        };
        // The shared loop runs to the largest reps among the sides, and sides with fewer reps drop
        // out early.
        int reps = 0;
        for (Side &side : sides) {
            reps = qMax(reps, side.c->reps);
            // Warm-up is a twentieth of the reps, kept between 2 and 10: 200 reps warm up 10
            // times, 100 reps 5 times and 20 reps 2 times.
            const int warm = qBound(2, side.c->reps / 20, 10);
            guarded(side, [&] {
                for (int i = 0; i < warm; ++i) {
                    if (side.c->program) timeOnce(side.c->program);
                    if (side.c->floor) timeOnce(side.c->floor);
                }
            });
        }
        // Repetition i of every side runs before repetition i+1 of any side, and within a side the
        // program runs before the floor. A slow spell on the machine therefore falls on all sides
        // alike.
        for (int i = 0; i < reps; ++i) {
            for (Side &side : sides) {
                if (i >= side.c->reps) continue;
                // A set with no counter, or lying beyond the end of roundTrips, gets an empty
                // counter and no trip counting.
                const RoundTripCounter counter = roundTrips.size() > side.set ? roundTrips[side.set] : RoundTripCounter();
                guarded(side, [&] {
                    if (side.c->program) side.prog.push_back(timeOnce(side.c->program, counter, &side.progTrips));
                    if (side.c->floor) side.flo.push_back(timeOnce(side.c->floor, counter, &side.floTrips));
                });
            }
        }
        // A failed side keeps no Stats, not even for the repetitions it finished before the throw.
        for (Side &side : sides) {
            if (!side.failed) {
                if (side.c->program) side.r.program = statsOf(side.prog);
                if (side.c->floor) side.r.floor = statsOf(side.flo);
                // Trips are averaged per timed repetition: 400 round trips over 200 program
                // repetitions report 2.0.
                if (roundTrips.size() > side.set && roundTrips[side.set]) {
                    if (!side.prog.empty()) side.r.programTrips = double(side.progTrips) / double(side.prog.size());
                    if (!side.flo.empty()) side.r.floorTrips = double(side.floTrips) / double(side.flo.size());
                }
            }
            // detail is called only for sides that completed, and only after all timing is done.
            if (side.c->detail && !side.failed)
                side.r.note += (side.r.note.isEmpty() ? QString() : QStringLiteral("; ")) + side.c->detail();
            const Result &r = side.r;
            log(QStringLiteral("  %1 %2: program p50 %3 ms, floor p50 %4 ms%5")
                    .arg(setNames.value(int(side.set)), name, r.program ? ms(r.program->p50) : QStringLiteral("-"),
                         r.floor ? ms(r.floor->p50) : QStringLiteral("-"),
                         r.todo.isEmpty() ? QString() : QStringLiteral("  [") + r.todo + QLatin1Char(']')));
            out[side.set].push_back(side.r);
        }
    }
    return out;
}

QString formatTable(const QString &title, const std::vector<Result> &results)
{
    QStringList lines;
    lines << title;
    // The two trip columns appear only when some result has program round trips, so a run without
    // the relay keeps the narrower table.
    const bool trips = std::any_of(results.begin(), results.end(), [](const Result &r) { return r.programTrips.has_value(); });
    const QString head = pad(QStringLiteral("case"), 34) + pad(QStringLiteral("prog p50"), 10, true) + pad(QStringLiteral("p99"), 9, true) +
                         pad(QStringLiteral("floor p50"), 11, true) + pad(QStringLiteral("p99"), 9, true) +
                         pad(QStringLiteral("ratio"), 8, true) + pad(QStringLiteral("r.p99"), 8, true) +
                         (trips ? pad(QStringLiteral("trips"), 8, true) + pad(QStringLiteral("floor"), 7, true) : QString()) +
                         QStringLiteral("  targets");
    lines << head << QString(head.size() + 12, QLatin1Char('-'));
    QStringList notes;
    for (const Result &r : results) {
        QString line = pad(r.label, 34);
        line += pad(r.program ? ms(r.program->p50) : QStringLiteral("TODO"), 10, true);
        line += pad(r.program ? ms(r.program->p99) : QString(), 9, true);
        line += pad(r.floor ? ms(r.floor->p50) : QStringLiteral("-"), 11, true);
        line += pad(r.floor ? ms(r.floor->p99) : QString(), 9, true);
        const auto ratio = r.ratio(), ratio99 = r.ratio99();
        line += pad(ratio ? QString::number(*ratio, 'f', 2) : QString(), 8, true);
        line += pad(ratio99 ? QString::number(*ratio99, 'f', 2) : QString(), 8, true);
        if (trips) {
            line += pad(r.programTrips ? QString::number(*r.programTrips, 'f', 1) : QString(), 8, true);
            line += pad(r.floorTrips ? QString::number(*r.floorTrips, 'f', 1) : QString(), 7, true);
        }
        // Target verdicts appear only for cases with a program side. The floor verdict also needs
        // a ratio, and its label, x3 or x2, follows the case kind the same way nearFloor does.
        if (r.program) {
            line += QStringLiteral("  <50ms:%1").arg(r.fastEnough() ? QStringLiteral("ok") : QStringLiteral("MISS"));
            if (ratio)
                line += QStringLiteral(" floor%1:%2").arg(r.kind == CaseKind::Save ? QStringLiteral("x3") : QStringLiteral("x2"),
                                                         r.nearFloor() ? QStringLiteral("ok") : QStringLiteral("MISS"));
        }
        lines << line;
        if (!r.todo.isEmpty()) notes << QStringLiteral("  %1: TODO %2").arg(r.name, r.todo);
        if (!r.note.isEmpty()) notes << QStringLiteral("  %1: %2").arg(r.name, r.note);
    }
    lines << QStringLiteral("(times in ms; ratio = program p50 / floor p50, r.p99 = program p99 / floor p99%1)")
                 .arg(trips ? QStringLiteral("; trips = round trips to the server per repetition") : QString());
    lines += notes;
    return lines.join(QLatin1Char('\n'));
}

// Optional parts are left out rather than written as null, so readers must test for keys.
// under_50ms_p99 needs a program side, and near_floor needs a ratio as well.
QJsonObject toJson(const Result &r)
{
    QJsonObject o{{QStringLiteral("name"), r.name}, {QStringLiteral("label"), r.label},
                  {QStringLiteral("kind"), r.kind == CaseKind::Save ? QStringLiteral("save") : QStringLiteral("query")}};
    if (r.program) o[QStringLiteral("program")] = statsJson(*r.program);
    if (r.programTrips) o[QStringLiteral("program_round_trips")] = *r.programTrips;
    if (r.floorTrips) o[QStringLiteral("floor_round_trips")] = *r.floorTrips;
    if (r.floor) o[QStringLiteral("floor")] = statsJson(*r.floor);
    if (const auto x = r.ratio()) o[QStringLiteral("ratio_p50")] = *x;
    if (const auto x = r.ratio99()) o[QStringLiteral("ratio_p99")] = *x;
    if (r.program) {
        o[QStringLiteral("under_50ms_p99")] = r.fastEnough();
        if (r.ratio()) o[QStringLiteral("near_floor")] = r.nearFloor();
    }
    if (!r.todo.isEmpty()) o[QStringLiteral("todo")] = r.todo;
    if (!r.note.isEmpty()) o[QStringLiteral("note")] = r.note;
    return o;
}

// Lists only cases that have a program side in now and an object of the same name with a program
// entry in other; each matching object adds one row. The x columns divide this set's figure by the
// other's, so 1.50 means 50% slower.
QString formatComparison(const QString &title, const std::vector<Result> &now, const QString &nowName,
                         const QJsonArray &other, const QString &otherName)
{
    QStringList lines;
    lines << title;
    lines << pad(QStringLiteral("case (program)"), 34) + pad(QStringLiteral("p50 ") + nowName, 12, true) +
                 pad(otherName, 10, true) + pad(QStringLiteral("x"), 7, true) + pad(QStringLiteral("p99 ") + nowName, 12, true) +
                 pad(otherName, 10, true) + pad(QStringLiteral("x"), 7, true);
    for (const Result &r : now) {
        if (!r.program) continue;
        for (const auto &v : other) {
            const QJsonObject o = v.toObject();
            if (o.value(QStringLiteral("name")).toString() != r.name || !o.contains(QStringLiteral("program"))) continue;
            const QJsonObject p = o.value(QStringLiteral("program")).toObject();
            const double e50 = p.value(QStringLiteral("p50_ms")).toDouble(), e99 = p.value(QStringLiteral("p99_ms")).toDouble();
            lines << pad(r.label, 34) + pad(ms(r.program->p50), 12, true) + pad(ms(e50), 10, true) +
                         pad(QString::number(r.program->p50 / e50, 'f', 2), 7, true) + pad(ms(r.program->p99), 12, true) +
                         pad(ms(e99), 10, true) + pad(QString::number(r.program->p99 / e99, 'f', 2), 7, true);
        }
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace bench
