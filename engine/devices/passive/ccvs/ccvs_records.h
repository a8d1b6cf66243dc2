// Records of the current-controlled voltage source (device type 19). The source
// forces V(pos) - V(neg) = gain times the controlling element's branch current
// (gain is a transresistance); its own current, into the positive terminal and
// through the source, is the unknown of its branch equation, which is made by
// set-up or earlier, when some element asks for it by name.
// Instance: 2 leg texts; node cells of terminals 1-2; probe slot I.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/scaffold/record_bases.h"

#include <array>
#include <cstdint>
#include <string>

namespace tarvex {

template <class T> class CCVSmodel : public ModelParent<CCVSmodel<T>, CCVSinstance<T>> {};

template <class T> class CCVSinstance : public NodalInstance<CCVSinstance<T>, CCVSmodel<T>, 2> {
public:
    using Real = typename T::Real;

    std::array<std::int32_t, 2> nodes{}; // positive, negative
    std::int32_t branch = 0;             // own branch equation; 0 until made
    std::int32_t ctrlBranch = 0;         // the controlling element's branch equation, from set-up
    std::wstring control;                // name of the controlling element
    Real gain = 0;                       // ohms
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
    bool gainGiven = false;
};

extern template class CCVSmodel<solver_traits::Binary64T>;
extern template class CCVSmodel<solver_traits::Binary80T>;
extern template class CCVSinstance<solver_traits::Binary64T>;
extern template class CCVSinstance<solver_traits::Binary80T>;

} // namespace tarvex
