#pragma once
// Generated vehicles and their owners: the i-th vehicle of a seed is always the same one,
// so a generator keeps only indexes, never the records themselves.

#include <QString>
#include <cstdint>

namespace sampledata {

struct VehicleOwner {
    QString plate;       // "湘" + district letter + five digits; distinct for the first 1.3 million
    QString name;        // the owner: a person, or a company for one vehicle in ten
    QString contact;     // a person in either case
    QString phone, mobile, model, colour, vin, engine, address, postcode;
};

VehicleOwner vehicleOwner(uint64_t seed, int index);

} // namespace sampledata
