// Records of the current-controlled current source (device type 18). The source
// drives gain times the controlling element's branch current from its positive
// terminal through itself to its negative one. The controlling element is known
// by name until set-up looks its branch equation up.
// Instance: 2 leg texts; node cells of terminals 1-2; probe slot I.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/passive/cccs/current_controlled_records.h"

#include <array>
#include <cstdint>
#include <string>

namespace tarvex {

template <class T> class CCCSmodel : public ModelParent<CCCSmodel<T>, CCCSinstance<T>> {};

template <class T> class CCCSinstance : public CurrentControlledInstance<CCCSinstance<T>, CCCSmodel<T>, T> {
public:
    using Real = typename T::Real;

    // The gmin shunt across the output, only with the gmincurrents option:
    // (pos, pos), (pos, neg), (neg, pos), (neg, neg).
    Real* posPos = nullptr;
    Real* posNeg = nullptr;
    Real* negPos = nullptr;
    Real* negNeg = nullptr;
    // (pos, controlling branch), (neg, controlling branch).
    Real* posCtrl = nullptr;
    Real* negCtrl = nullptr;
    std::array<ProbeSlot<T>, 1> probes{}; // I
};

TARVEX_EXTERN_DEVICE_RECORDS(CCCS)

} // namespace tarvex
