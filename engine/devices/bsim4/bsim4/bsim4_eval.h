// What the BSIM4 evaluation files hand each other: the per-model quantities of
// the temperature pass that the size-dependent sets and instance values use,
// and the channel evaluation's values (carried with their derivatives by the
// gate, drain and bulk voltages of the instance's mode frame) that the charge
// model and the stamps reuse. Only the BSIM4 evaluation files include this
// header.
#pragma once

#include "engine/devices/bsim4/bsim4/bsim4_records.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>

namespace tarvex {

class InterfaceVars;

inline constexpr double kB4MaxExp = 5.834617425e14;
inline constexpr double kB4MinExp = 1.713908431e-15;
inline constexpr double kB4ExpThreshold = 34.0;
inline constexpr double kB4Eps0 = 8.85418e-12;
inline constexpr double kB4EpsSi = 1.03594e-10;
inline constexpr double kB4Q = 1.60219e-19;

// The model's values at the circuit temperature that every set and instance uses.
template <class R> struct Bsim4TempContext {
    R epsrox = 0, toxe = 0, epssub = 0, ni = 0, temp = 0, tnom = 0, delTemp = 0, tRatio = 0;
};

// A trap-assisted tunnelling part's vts and n within the bounds that keep the
// part's products finite at every junction voltage below 1e50 in magnitude.
template <class R> bool Bsim4TunnellingBounded(R vts, R n) {
    return vts > R(1e-50) && vts < R(1e50) && n > R(1e-50) && n < R(1e50);
}

// Finds or builds the instance's size-dependent set.
template <class T>
void Bsim4AttachSizeDep(SolverGlobals<T>& g, BSIM4model<T>& model, BSIM4instance<T>& here,
                        const Bsim4TempContext<typename T::Real>& c);
// The instance's own temperature values (stress, well proximity, resistances,
// diffusion geometry, junction limits).
template <class T>
void Bsim4InstanceTemp(SolverGlobals<T>& g, BSIM4model<T>& model, BSIM4instance<T>& here,
                       const Bsim4TempContext<typename T::Real>& c);

// The bias of one evaluation, polarity-normalised (lower case: the instance's
// own voltages; Vds, Vgs, Vbs of the channel: those of its mode).
template <class R> struct Bsim4Bias {
    R vds = 0, vgs = 0, vbs = 0, vges = 0, vgms = 0, vdbs = 0, vsbs = 0, vses = 0, vdes = 0, qdef = 0;
    R vbd = 0, vgd = 0, vdbd = 0, vged = 0, vgmd = 0, vbsJct = 0, vbdJct = 0;
};

// The channel evaluation's values the charge model reads (mode frame).
template <class R> struct Bsim4Channel {
    R Vds = 0, Vgs = 0, Vbs = 0;
    Bsim4Dual<R> Vbseff, Phis, sqrtPhis, vgsEff, Vth, Vgst, n, Vgsteff, Abulk0, Coxeff, beta, Ids;
};

// Junction diodes, channel, gate-resistance, external-resistance, GIDL/GISL and
// gate-tunnelling currents with their conductances, left on the instance.
template <class T>
Bsim4Channel<typename T::Real> Bsim4DcEvaluation(const BSIM4model<T>& model, BSIM4instance<T>& here,
                                                 const Bsim4Bias<typename T::Real>& v, typename T::Real gmin);

// Intrinsic charges and capacitances (xpart < 0 or `charges` false: none),
// the noise charge, the charge-deficit values and, with `charges`, the junction
// capacitances and their charges; capacitances are left on the instance.
template <class R> struct Bsim4Charge { R qgate = 0, qbulk = 0, qdrn = 0, qcheq = 0, qbs = 0, qbd = 0; };
template <class T>
Bsim4Charge<typename T::Real> Bsim4Charges(const BSIM4model<T>& model, BSIM4instance<T>& here,
                                           const Bsim4Channel<typename T::Real>& c,
                                           const Bsim4Bias<typename T::Real>& v, bool charges);

} // namespace tarvex
