// The small-signal load of one device type's gathered instances at every point of
// a frequency sweep, made from a flat record of what their loads read, taken when
// the sweep starts. Walking that record instead of the instances and their
// scattered fields makes the same additions into the same elements in the same
// order, so the matrix comes out the same to the bit.
#pragma once

#include "engine/circuit/solver_state_fwd.h"

namespace tarvex {

template <class T> class AcSweepLoad {
public:
    AcSweepLoad() = default;
    AcSweepLoad(const AcSweepLoad&) = delete;
    AcSweepLoad& operator=(const AcSweepLoad&) = delete;
    virtual ~AcSweepLoad() = default;
    // The type's AC load at the circuit's present CKTomega, outside a two-port load.
    virtual void Load(const CKTcircuit<T>& circuit) const = 0;
    // Only the imaginary parts of Load's additions, in the same order; meaningful
    // where realPartsHold is set.
    virtual void LoadImaginary(const CKTcircuit<T>& circuit) const = 0;
    // Whether every real part Load adds is the same at every frequency, so that the
    // real parts its additions leave can be kept from one point to the next.
    bool realPartsHold = false;
};

} // namespace tarvex
