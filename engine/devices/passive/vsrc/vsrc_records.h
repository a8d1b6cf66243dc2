// Records of the independent voltage source (device type 35). The source
// current flows into the positive terminal, through the source and out of the
// negative one. `branch` is its current's equation (0: none yet, or Norton form
// with G = m/rser). Three state slots from stateIndex: the parallel capacitance's
// charge, its current, the trigger expression's value. The PWL cursor and the
// last pair are pair indexes into `coefficients`.
// Instance: 2 leg texts; node cells of terminals 1-2; probe slot I.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/scaffold/record_bases.h"
#include "engine/expr/expression_owner.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvex {

template <class T> class VSRCmodel : public ModelParent<VSRCmodel<T>, VSRCinstance<T>> {};

template <class T> class VSRCinstance : public NodalInstance<VSRCinstance<T>, VSRCmodel<T>, 2> {
public:
    using Real = typename T::Real;

    std::int32_t stateIndex = 0;
    std::array<std::int32_t, 2> nodes{}; // positive, negative
    std::int32_t branch = 0;
    std::int32_t waveKind = 0; // SourceWaveformKind
    std::int32_t channel = 0;  // wave-file channel, 0 = first
    std::int32_t triggered = 0;
    std::int32_t wasTriggered = 0; // at the last accepted time point
    std::string wavefile;          // UTF-8 path
    std::vector<Real> coefficients;
    Real dc = 0;
    Real acPhase = 0; // degrees
    Real acMag = 0;
    Real acReal = 0;
    Real acImag = 0;
    Real rser = 0;
    Real cpar = 0;
    Real m = 0;
    Real value = 0;       // stamped by the last load, source factor included
    Real triggerTime = 0; // when the trigger last rose above 0.5
    // (positive, branch), (negative, branch), (branch, positive), (branch, negative), (branch, branch).
    Real* posBranch = nullptr;
    Real* negBranch = nullptr;
    Real* branchPos = nullptr;
    Real* branchNeg = nullptr;
    Real* branchBranch = nullptr;
    // Norton conductance and parallel capacitance: (pos, pos), (neg, neg), (pos, neg), (neg, pos).
    Real* e1 = nullptr;
    Real* e2 = nullptr;
    Real* e3 = nullptr;
    Real* e4 = nullptr;
    std::array<ProbeSlot<T>, 1> probes{}; // I
    std::size_t pwlCursor = 0;
    std::size_t pwlLast = 0;
    // The sine's last value and what it was made from (coefficients and time as
    // stored bytes): the iterations of one time point ask for it again and again.
    std::array<Real, 8> sineKey{};
    Real sineKeyTime = 0;
    Real sineValue = 0;
    std::size_t sineKeyCount = 0; // coefficients in the key; 0: no value kept
    ExprOwner<T> trigger;

    bool norton = false;
    bool dcGiven = false;
    bool acGiven = false;
    bool acMagGiven = false;
    bool acPhaseGiven = false;
    bool waveGiven = false;
    bool coefficientsGiven = false;
    bool rserGiven = false;
    bool cparGiven = false;
    bool mGiven = false;
    bool noBreakpoints = false;
};

TARVEX_EXTERN_DEVICE_RECORDS(VSRC)

} // namespace tarvex
