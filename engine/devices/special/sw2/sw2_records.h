// Records of the second voltage-controlled switch (device type 31) as the device store keeps them.
// Model: the parameters with their given bits and the two constants of the
// arctangent conductance law (set-up). Instance: 4 leg texts; node cells of
// terminals 1-4 (switch N1 N2, control N3 N4); the step tolerance; what the
// last load and evaluation left (companion, conductance factor, knee of the
// one-way branch); probe slot I.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/special/switch_shared/switch_records.h"

#include <cstdint>

namespace tarvex {

// The switch's own bits of SW2model::given.
enum Sw2ModelFlag : std::uint16_t {
    kSw2Oneway = kVoltageSwitchOwnFlag << 0,
    kSw2EpsilonGiven = kVoltageSwitchOwnFlag << 1,
};

template <class T> class SW2model : public SwitchModelRecord<SW2model<T>, SW2instance<T>, T> {
public:
    using Real = typename T::Real;

    Real vt = 0, vh = 0; // vh is |vh| after set-up
    Real vser = 0;
    Real ilimit = 0;
    Real epsilon = 0;
    Real logSlope = 0; // ln(roff/ron)/pi
    Real logMid = 0;   // the mean of ln(1/(ilimit roff)) and ln(1/(ilimit ron))
    std::uint16_t given = 0; // VoltageSwitchGiven and Sw2ModelFlag bits
};

// 2 state slots from stateBase: control voltage, switch voltage V(N2) - V(N1).
template <class T> class SW2instance : public VoltageSwitchInstance<SW2instance<T>, SW2model<T>, T> {
public:
    using Real = typename T::Real;

    Real mtol = 0;    // relative conductance change per step; 0: no step limit
    Real gdTotal = 0; // conductance between N1 and N2 of the last load, with gmin
    Real gmCtrl = 0;
    Real iEq = 0;
    Real gFactor = 0; // conductance factor of the last evaluation (0 while the one-way branch blocks)
    Real gFactorAccepted = 0;
    Real knee = 0;
    bool offFlag = false;
};

TARVEX_EXTERN_DEVICE_RECORDS(SW2)

} // namespace tarvex
