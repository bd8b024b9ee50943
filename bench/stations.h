#pragma once
// Many workstations on one server: N threads, each a workstation of its own
// (bench/stationmix.h) doing a busy counter's work at a multiple of its real pace for a
// bounded time, against one PostgreSQL database. Reports saves/s, p50/p99 of every kind of
// save and query, busy refusals and errors, what the server's sessions waited on, and the
// rules the stations' saves must leave intact.

#include "bench/datagen.h"
#include "store/db.h"

#include <QJsonObject>
#include <QList>
#include <functional>

namespace bench {

struct StationOptions {
    QList<int> counts{1, 10, 30, 60};   // workstations, one run each
    int seconds = 60;                   // of each run
    double pace = 10;                   // times a busy counter's real pace
};

// Runs the stations for every count in turn and checks the data set's rules afterwards.
// Prints its tables through log; returns the figures.
QJsonObject runStations(const store::ConnectionSettings &settings, const DataSetOptions &data, const StationOptions &options,
                        const std::function<void(const QString &)> &log);

} // namespace bench
