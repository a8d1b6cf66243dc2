// What a truncation pass knows before it looks at any charge: the reciprocals
// of the steps that the bound divides by, and the tolerances and the error
// constant folded into the two sides of its test. With them a charge whose
// step comes out at or above the pass's limit, nearly every charge, is found
// by multiplying, without the bound's seven divisions.
#pragma once

namespace tarvex {

template <class R> struct TruncationSteps {
    // Set only while a truncation pass of the trapezoidal or Gear rule of order 2
    // runs with steps the shortcut can take; the steps do not change meanwhile.
    bool armed = false;
    R step0{}, step1{}, step2{}; // 1 / t0, 1 / t1, 1 / t2
    R span0{}, span1{}, span2{}; // 1 / (t1 + t0), 1 / (t2 + t1), 1 / (t2 + t1 + t0)
    R underflow{};               // what results that underflow can move the leading difference by
    // The tolerance side, taken low: trtol reltol, trtol abstol, trtol reltol / CKTdelta.
    R currentScale{}, currentFloor{}, chargeScale{};
    // The error side per squared limit, taken high: abstol and the error constant
    // with the test's margin.
    R floorReach{}, leadReach{};
    // The constants above twice each, in this order, for the test of two
    // charges at once.
    enum Twice { kStep0, kStep1, kStep2, kSpan0, kSpan1, kSpan2, kUnderflow, kCurrentScale, kCurrentFloor,
                 kChargeScale, kFloorReach, kLeadReach, kTwiceCount };
    alignas(16) R twice[kTwiceCount][2]{};
};

} // namespace tarvex
