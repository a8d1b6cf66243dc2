// Magnetic-core state of a hysteretic inductor: a B-H relation with a major
// loop of two shifted saturation branches, minor loops built at field
// reversals, and the initial magnetisation along the mean curve. SI units: H in
// A/m, B in tesla, lengths in metres, area in square metres.
//
// Trial evaluations (Evaluate) work on a copy, so only Update (after an
// accepted time point) and Reset (set-up, temperature) change the committed
// state. The object is a plain fixed-size value: copies never allocate.
#pragma once

#include "engine/core/solver_traits.h"

#include <cstdint>

namespace tarvex {

template <class T> class HysteresisCore {
public:
    using Real = typename T::Real;

    static constexpr double kMu0 = 1.2566370614359173e-6;
    static constexpr double kInvMu0 = 795774.7154594767;

    // Forgets the magnetic history; K and the initial inductance follow from
    // Hc, Bs, Br, A, Lm, Lg, N and muSat.
    void Reset();
    // Moves the core to field strength H (the hysteresis state machine).
    void Step(Real H);
    // Moves the core to the winding current i and commits that state.
    void Update(Real current);
    // Incremental inductance and flux linkage N*A*B at current i, leaving the
    // committed state unchanged.
    void Evaluate(Real current, Real* inductanceOut, Real* fluxLinkageOut) const;

    // Curves of the major loop and their slopes.
    Real Ascending(Real H) const;
    Real AscendingSlope(Real H) const;
    Real Descending(Real H) const;
    Real DescendingSlope(Real H) const;
    Real Mean(Real H) const;
    Real MeanSlope(Real H) const;
    // Incremental inductance of the winding for a dB/dH slope.
    Real InductanceFor(Real slope) const;

    Real scale = 0;  // active minor curve: B = scale * S(H) + offset
    Real offset = 0;
    Real gPrev = 0;  // offset of the branch followed before the last minor loop
    Real tipH = 0;   // where the active minor loop meets the mean curve
    std::int32_t mode = 0;      // 0 major-branch copy, -1/+1 minor curve, 2 earlier branch
    std::int32_t direction = 0; // -1 falling, +1 rising, 0 after reset
    bool onMean = false;
    Real B = 0;
    Real H = 0;
    Real lastCurrent = 0;
    Real g = 0;     // offset of the active major-branch copy
    Real slope = 0; // dB/dH at the present point
    Real inductance = 0;
    Real fluxPerTurn = 0; // A * B
    Real Hc = 0;          // at the operating temperature
    Real Bs = 0;
    Real Br = 0;
    Real A = 0;
    Real Lm = 0;
    Real Lg = 0;
    Real N = 0;
    Real K = 0; // Hc * (Bs / Br - 1)
    Real muSat = 0;

private:
    // Shape curves of the minor loops: the upper one rises from a reversal in
    // the upper half of the loop, the lower one falls from the lower half.
    Real Upper(Real H) const;
    Real UpperSlope(Real H) const;
    Real Lower(Real H) const;
    Real LowerSlope(Real H) const;
    // Fits the minor curve through the reversal point (H0, B0) and the point
    // where the loop narrows to the reversal's width on the mean curve.
    void BuildMinorLoop(Real H0, Real B0);
};

extern template class HysteresisCore<solver_traits::Binary64T>;
extern template class HysteresisCore<solver_traits::Binary80T>;

} // namespace tarvex
