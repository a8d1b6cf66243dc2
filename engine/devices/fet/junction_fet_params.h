// The instance parameter ids the JFET and the MESFET give the same meaning:
// the area factor, the two initial voltages and the initial off flag. Each
// device numbers its other instance parameters around these.
#pragma once

#include <cstdint>

namespace tarvex {

enum JunctionFetInstanceParamId : std::uint32_t {
    kJunctionFetParamArea = 1,
    kJunctionFetParamIcVds = 2,
    kJunctionFetParamIcVgs = 3,
    kJunctionFetParamOff = 5,
};

} // namespace tarvex
