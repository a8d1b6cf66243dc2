// Records of the inductor (device type 23). One record covers the linear
// inductor (Norton form without a branch, or branch form), the flux-expression
// inductor and the hysteretic-core inductor. Temperatures are kelvin.
// Instance: 2 leg texts; node cells of terminals 1-2; probe slot I.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/passive/ind/hysteresis_core.h"
#include "engine/devices/scaffold/record_bases.h"
#include "engine/expr/expression_owner.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvex {

// Bits of INDinstance::flags.
enum IndFlag : std::uint16_t {
    kIndNorton = 0x1,
    kIndInductanceGiven = 0x2,
    kIndIcGiven = 0x4,
    kIndRserGiven = 0x8,
    kIndRparGiven = 0x10,
    kIndMGiven = 0x40,
    kIndCardIcGiven = 0x80, // a .ic I(Lname)=value entry
    kIndNoiseless = 0x100,
    kIndTnomGiven = 0x200,
    kIndTempGiven = 0x400,
    kIndHysteretic = 0x4000,
};

// Slots of an instance's 11 states, relative to INDinstance::state.
enum IndState : std::int32_t {
    kIndStateCurrent = 0,      // nonlinear kinds: current of the last flux evaluation
    kIndStateFlux = 1,         // branch-form flux (Norton form: copy of kIndStateNortonFlux)
    kIndStateFluxDot = 2,      // its time derivative
    kIndStateNortonFlux = 3,   // -(L/m) i
    kIndStateNortonFluxDot = 4,
    kIndStateNortonCeq = 5,
    kIndStateNortonZ = 6,      // rser/m + geq
    kIndStateNortonG = 7,      // 1 / Z
    kIndStateNortonI0 = 8,     // ceq / Z
    kIndStateCparCharge = 9,
    kIndStateCparCurrent = 10,
    kIndStateCount = 11,
};

template <class T> class INDmodel : public ModelParent<INDmodel<T>, INDinstance<T>> {
public:
    bool hysteretic = false; // set up with an instance that has a hysteretic core
};

template <class T> class INDinstance : public NodalInstance<INDinstance<T>, INDmodel<T>, 2> {
public:
    using Real = typename T::Real;

    bool Norton() const { return (flags & kIndNorton) != 0; }
    bool Hysteretic() const { return (flags & kIndHysteretic) != 0; }
    bool Behavioural() const { return fluxExpr != nullptr; }
    bool Nonlinear() const { return Hysteretic() || Behavioural(); }
    // m given as 0: the instance is left out of the circuit.
    bool Removed() const { return (flags & kIndMGiven) != 0 && m == 0; }
    // An `ic` parameter or a .ic I(Lname) entry; `ic` wins over the entry.
    bool HasInitialCurrent() const { return (flags & (kIndIcGiven | kIndCardIcGiven)) != 0; }
    Real InitialCurrent() const { return (flags & kIndIcGiven) != 0 ? ic : icCard; }
    // The winding current a linear inductor of the branch form takes its flux
    // at: at a transient's first time point its initial current when it has one,
    // else its branch current in the solution given. Its own flux and every
    // coupling's mutual flux read the same current, so that the first point
    // starts from the initial currents and not from a solution that lacks them.
    Real LinearFluxCurrent(bool firstTimePoint, const std::vector<Real>& solution) const {
        if (firstTimePoint && HasInitialCurrent()) return InitialCurrent();
        return solution[static_cast<std::size_t>(branch)];
    }

    // The fields the load and the truncation test read come first, in one
    // stretch of the record.
    std::int32_t state = 0;
    std::array<std::int32_t, 2> nodes{}; // pos, neg
    std::int32_t branch = 0;             // 0: none yet
    std::uint16_t flags = 0;
    // rser and, for the linear kinds, inductanceEff per part (m parts in parallel):
    // worked out once by the temperature update for the loads of every iteration.
    Real seriesPerPart = 0;
    Real inductancePerPart = 0;
    Real gpar = 0;
    Real cpar = 0;
    Real m = 0;
    Real gTotal = 0; // Norton form: terminal current = gTotal * V + iTotal
    Real iTotal = 0;
    Real* posPos = nullptr;
    Real* negNeg = nullptr;
    Real* posNeg = nullptr;
    Real* negPos = nullptr;
    ExprOwner<T> fluxExpr;
    Real* posBranch = nullptr;
    Real* negBranch = nullptr;
    Real* branchNeg = nullptr;
    Real* branchPos = nullptr;
    Real* branchBranch = nullptr;
    Real hc = 0;
    Real bs = 0;
    Real br = 0;
    Real temp = 0;
    Real relTempGlobal = 0;
    Real relTempLocal = 0;
    Real tnom = 0;
    Real tempActual = 0;
    Real tc1 = 0;
    Real tc2 = 0;
    Real thc = 0;
    Real tbs = 0;
    Real tbr = 0;
    Real inductance = 0;
    Real inductanceEff = 0; // temperature-adjusted, or dflux/di for the nonlinear kinds
    Real ic = 0;
    Real icCard = 0;
    Real rser = 0;
    Real rpar = 0;
    std::int32_t xIndex = -1; // variable index of x in fluxExpr
    HysteresisCore<T> core;
    Real relMuSat = 0;
    std::array<ProbeSlot<T>, 1> probes{}; // I
};

TARVEX_EXTERN_DEVICE_RECORDS(IND)

} // namespace tarvex
