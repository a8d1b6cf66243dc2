// Records of the voltage-controlled voltage source (device type 34) as the device store keeps them.
// The source forces V(n+) - V(n-) = f(Vc), Vc = V(nc+) - V(nc-); `branch` is the equation of
// its output current (0 until made), which flows into n+, through the source and out of n-.
// Instance: 4 leg texts; node cells of terminals 1-4 (n+, n-, nc+, nc-); probe slot I.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/passive/controlled_output.h"
#include "engine/devices/passive/vcvs/voltage_controlled_records.h"

#include <cstdint>

namespace tarvex {

template <class T> class VCVSmodel : public ModelParent<VCVSmodel<T>, VCVSinstance<T>> {};

template <class T>
class VCVSinstance
    : public BranchVoltageOutput<VoltageControlledInstance<VCVSinstance<T>, VCVSmodel<T>, T>, T> {
public:
    using Real = typename T::Real;

    Real* branchCtrlPos = nullptr; // (branch, nc+)
    Real* branchCtrlNeg = nullptr; // (branch, nc-)
    std::uint8_t given = 0;        // VoltageControlledGiven bits
};

TARVEX_EXTERN_DEVICE_RECORDS(VCVS)

} // namespace tarvex
