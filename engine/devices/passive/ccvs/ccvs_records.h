// Records of the current-controlled voltage source (device type 19). The source
// forces V(pos) - V(neg) = gain times the controlling element's branch current
// (gain is a transresistance); its own current, into the positive terminal and
// through the source, is the unknown of its branch equation, which is made by
// set-up or earlier, when some element asks for it by name.
// Instance: 2 leg texts; node cells of terminals 1-2; probe slot I.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/passive/cccs/current_controlled_records.h"
#include "engine/devices/passive/controlled_output.h"

namespace tarvex {

template <class T> class CCVSmodel : public ModelParent<CCVSmodel<T>, CCVSinstance<T>> {};

// The gain is a transresistance (ohms).
template <class T>
class CCVSinstance
    : public BranchVoltageOutput<CurrentControlledInstance<CCVSinstance<T>, CCVSmodel<T>, T>, T> {
public:
    using Real = typename T::Real;

    Real* branchCtrl = nullptr; // (branch, controlling branch)
};

TARVEX_EXTERN_DEVICE_RECORDS(CCVS)

} // namespace tarvex
