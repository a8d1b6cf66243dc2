// Records of the current-controlled voltage source (device type 19). The source
// forces V(pos) - V(neg) = gain times the controlling element's branch current
// (gain is a transresistance); its own current, into the positive terminal and
// through the source, is the unknown of its branch equation, which is made by
// set-up or earlier, when some element asks for it by name.
// Instance: 2 leg texts; node cells of terminals 1-2; probe slot I.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/passive/cccs/current_controlled_records.h"

#include <array>
#include <cstdint>
#include <string>

namespace tarvex {

template <class T> class CCVSmodel : public ModelParent<CCVSmodel<T>, CCVSinstance<T>> {};

// The gain is a transresistance (ohms).
template <class T> class CCVSinstance : public CurrentControlledInstance<CCVSinstance<T>, CCVSmodel<T>, T> {
public:
    using Real = typename T::Real;

    std::int32_t branch = 0; // own branch equation; 0 until made
    // (pos, branch), (neg, branch), (branch, pos), (branch, neg), (branch,
    // controlling branch), and (branch, branch), which exists only when a
    // Thevenin resistance applies.
    Real* posBranch = nullptr;
    Real* negBranch = nullptr;
    Real* branchPos = nullptr;
    Real* branchNeg = nullptr;
    Real* branchCtrl = nullptr;
    Real* branchBranch = nullptr;
    std::array<ProbeSlot<T>, 1> probes{}; // I
};

TARVEX_EXTERN_DEVICE_RECORDS(CCVS)

} // namespace tarvex
