// Records of the voltage-controlled current source (device type 33) as the device store keeps them.
// The output current f(Vc), Vc = V(nc+) - V(nc-), flows into n+, through the source and out of
// n-. With `dir` != 0 the source is a square-law transconductor whose coefficient is the single
// table value. Instance: 4 leg texts; node cells of terminals 1-4 (n+, n-, nc+, nc-); probe slot I.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/passive/controlled_output.h"
#include "engine/devices/passive/vcvs/voltage_controlled_records.h"

#include <cstdint>

namespace tarvex {

template <class T> class VCCSmodel : public ModelParent<VCCSmodel<T>, VCCSinstance<T>> {};

// The gain is the transconductance: the given one; in table and square-law mode the present
// slope, after an AC load with a Laplace expression Re H(jw). The table holds the pairs, or
// the square-law coefficient alone.
template <class T>
class VCCSinstance
    : public ShuntedCurrentOutput<VoltageControlledInstance<VCCSinstance<T>, VCCSmodel<T>, T>, T> {
public:
    using Real = typename T::Real;

    std::int32_t dir = 0; // 0 off; the sign picks the side of the square law
    // (n+, nc+), (n+, nc-), (n-, nc+), (n-, nc-).
    Real* posCtrlPos = nullptr;
    Real* posCtrlNeg = nullptr;
    Real* negCtrlPos = nullptr;
    Real* negCtrlNeg = nullptr;
    Real vto = 0;
    Real lastCurrent = 0;                 // output current of the last table or square-law evaluation
    Real imagGain = 0;                    // Im H(jw) of the last AC load
    std::uint8_t given = 0;               // VoltageControlledGiven bits
};

TARVEX_EXTERN_DEVICE_RECORDS(VCCS)

} // namespace tarvex
