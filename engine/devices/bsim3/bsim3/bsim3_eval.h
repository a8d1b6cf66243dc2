// What the BSIM3 load hands between its channel and charge evaluations: a
// value carried with its derivatives by the three controlling voltages (gate,
// drain and bulk to source, in the forward frame of the instance's mode) and
// the quantities of the channel evaluation that the charge model reuses.
// Only the BSIM3 evaluation files include this header.
#pragma once

#include "engine/devices/bsim3/bsim3/bsim3_records.h"
#include "engine/devices/scaffold/dual_number.h"

#include <cmath>
#include <cstddef>

namespace tarvex {

// The exponent beyond which the channel's exponentials are bounded, and
// 1e6 q EPSSI of the poly-gate depletion (the temperature pass makes the
// channel's fixed terms with them too).
inline constexpr double kB3ExpThreshold = 34.0;
inline constexpr double kB3PolyFactor = 1.6597727086e-23;
// The smoothing of the flat-band voltage and of the overlaps' gate voltage.
inline constexpr double kB3Delta3 = 0.02;

// A value with its derivatives by Vgs, Vds and Vbs (indices kB3dG, kB3dD,
// kB3dB). Quotients of two values form the quotient first and scale the slopes
// by the divisor's reciprocal; a constant divisor multiplies by its reciprocal.
enum B3Partial : std::size_t { kB3dG = 0, kB3dD = 1, kB3dB = 2 };
template <class R>
using B3Dual = Dual<R, 3, DualDivision{.slopesByReciprocal = true, .byConstantReciprocal = true}>;

// The channel evaluation's quantities that the charge model reads.
template <class R> struct B3Channel {
    R vds = 0, vbs = 0;
    B3Dual<R> vbseff, phis, sqrtPhis, vth, vgsEff, vgst, n, vgsteff, abulk0, abulk;
};

// The channel and substrate currents at (vds >= 0, vgs, vbs) of the forward
// frame; leaves on the instance what the load's readers need.
template <class T>
B3Channel<typename T::Real> Bsim3Channel(const BSIM3model<T>& model, BSIM3instance<T>& here,
                                         typename T::Real vds, typename T::Real vgs, typename T::Real vbs);

// The intrinsic charges and capacitances of the model's capmod (xpart < 0:
// none), left on the instance; `charges` false clears them.
template <class T>
void Bsim3IntrinsicCharges(const BSIM3model<T>& model, BSIM3instance<T>& here,
                           const B3Channel<typename T::Real>& c, bool charges);

} // namespace tarvex
