// The `ac` parameter of the independent sources: a list of at most two reals,
// magnitude then phase (degrees). Works on any source record with the fields
// acGiven, acMag, acMagGiven, acPhase, acPhaseGiven.
#pragma once

#include <cstdint>

namespace tarvex {

// 0 when stored; 5 (a value out of range) for a list of more than two values.
template <class Instance, class List> std::uint32_t SetSourceAcList(Instance& here, const List& list) {
    if (list.size() > 2) return 5;
    here.acGiven = true;
    if (!list.empty()) {
        here.acMag = list[0];
        here.acMagGiven = true;
    }
    if (list.size() == 2) {
        here.acPhase = list[1];
        here.acPhaseGiven = true;
    }
    return 0;
}

} // namespace tarvex
