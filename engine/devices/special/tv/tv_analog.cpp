// The analog functions of the special-function device: a saturating amplifier
// (the output stage alone), a transconductance amplifier with its control,
// reciprocal, multiplexer, asymmetric, tabulated and linear transfers, and a
// varistor whose clamp voltage follows its control voltage. Both clamps act
// whatever the level, so the output saturates on either side.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/devices/scaffold/expression_values.h"
#include "engine/devices/special/tv/tv_device.h"
#include "engine/devices/special/tv/tv_functions.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace tarvex {

namespace {

constexpr int kPowerUpError = 17;

// A transconductance gm from (p, m) into (T7, T8) with its elements.
template <class T> struct OtaGm {
    // Both members are references, so an OtaGm must not outlive the load call that builds it.
    DeferredStamps<T>& s;
    const TVinstance<T>& here;
    void operator()(typename T::Real gm, int p, int m, typename T::Real* n7p, typename T::Real* n7m,
                    typename T::Real* n8p, typename T::Real* n8m) const {
        const bool l7 = here.Node(7) != 0, l8 = here.Node(8) != 0;
        const bool lp = here.Node(p) != 0, lm = here.Node(m) != 0;
        // A current gm*(Vp - Vm) enters T7 and leaves T8, hence -gm in the T7 row under p and +gm
        // in the T8 row. Node 0 is ground and takes no stamp, so an entry is added when both its
        // nodes are nonzero.
        s.AddIf(l7 && lm, n7m, gm, l7 && lp, n7p, -gm);
        s.AddIf(l8 && lm, n8m, -gm, l8 && lp, n8p, gm);
    }
    // A current i into T7 out of T8.
    void Current(CKTcircuit<T>* circuit, typename T::Real i) const {
        std::vector<typename T::Real>& rhs = circuit->rhs;
        s.AddIf(here.Node(7) != 0, &rhs[static_cast<std::size_t>(here.Node(7))], i, here.Node(8) != 0,
                &rhs[static_cast<std::size_t>(here.Node(8))], -i);
    }
};

template <class T> typename T::Real TvVolt(const CKTcircuit<T>* circuit, const TVinstance<T>& here, int k) {
    return circuit->CKTrhsOld[static_cast<std::size_t>(here.Node(k))];
}

// Output current I = iLow + iSwing*L, its level and derivatives by vin and by the control factor.
template <class R> struct OtaTransfer {
    R level = 0.5, gi = 0, dIdc = 0;
};

// x is the input with its offset added, c the control factor and factor the circuit's source
// factor, which scales the tanh gain alone. A table takes precedence over the linear law, and tanh
// is what remains. gi and dIdc must stay the exact derivatives of the chosen law, because OtaLevel
// linearises with them.
template <class T> OtaTransfer<typename T::Real> OtaCurve(const TVinstance<T>& here, typename T::Real x,
                                                          typename T::Real c, typename T::Real factor) {
    using R = typename T::Real;
    OtaTransfer<R> t;
    if (here.Has(kTvTableGiven)) {
        const TvPwlPoint<R> p = TvPwl(here.table, x);
        t.level = c * p.y;
        t.gi = c * p.slope;
        t.dIdc = p.y;
        return t;
    }
    if (here.Has(kTvLinear)) {
        t.level = R(0.5) + R(0.5) * x * c * here.gain;
        t.gi = c * here.g;
        t.dIdc = x * here.g;
        return t;
    }
    const bool negative = here.Has(kTvAsym) && x < R(0);
    const R k = factor * (negative ? here.gainNeg : here.gain);
    const R a = k * c;
    const R th = std::tanh(a * x);
    const R sech2 = R(1) - th * th;
    const R scale = negative ? here.iNeg : here.iHalf;
    if (here.Has(kTvAsym)) {
        // The two halves meet at x = 0 and still span 0 to 1. With S = 3 and Q = -1, D is 4: the
        // level is 0.5 - 2/8 = 0.25 at th = 0, 0.25 + 0.75 = 1 at th = 1 and 0.25 - 0.25 = 0 at th
        // = -1. S and Q must differ, since D divides.
        const R S = here.isource, Q = here.isink, D = S - Q;
        t.level = R(0.5) - (S + Q) / (R(2) * D) + (negative ? -Q / D : S / D) * th;
    } else {
        t.level = R(0.5) + R(0.5) * th;
    }
    t.gi = scale * a * sech2;
    t.dIdc = scale * k * x * sech2;
    return t;
}

// The operating point's values go into the noise sources; the noise analysis
// supplies the frequency.
template <class T> void BindNoiseSources(CKTcircuit<T>* circuit, TVinstance<T>& here) {
    using R = typename T::Real;
    // While a pseudo-transient runs, the noise expressions see time 0 instead of the circuit's
    // clock.
    const R time = circuit->CKTpseudoTransientActive ? R(0) : static_cast<R>(circuit->CKTtime);
    for (const TvExpression k : {kTvEn, kTvIn, kTvIncm})
        if (const auto& e = here.expressions[k]) BindDeviceNoiseExpression(*e, circuit, time, here.name);
}

// Picks the input and control voltages for the current mode, evaluates OtaCurve there and stamps
// the linearised transconductances into T7 and T8. State slots 15 and 16 hold the two voltages, so
// later iterations and time points can start from them.
template <class T> typename T::Real OtaLevel(const TvLoadContext<T>& c, DeferredStamps<T>& s) {
    using R = typename T::Real;
    TVinstance<T>& here = c.here;
    CKTcircuit<T>* circuit = c.circuit;
    const std::uint32_t mode = c.mode;
    std::vector<R>& s0 = circuit->states[0];
    std::vector<R>& s1 = circuit->states[1];
    const std::size_t st = static_cast<std::size_t>(here.stateBase);
    // Tying T3 and T4 to the same node means there is no control input: the factor stays 1 and no
    // control elements are stamped.
    const bool control = here.Node(3) != here.Node(4);
    R vin = 0, vc = 0;
    if (mode & MODEINITSMSIG) {
        vin = s0[st + 15];
        vc = s0[st + 16];
    } else if (mode & MODEINITTRAN) {
        vin = s1[st + 15];
        vc = s1[st + 16];
    } else if (mode & MODEINITJCT) {
        vin = vc = 0;
    } else if (mode & MODEINITPRED) {
        // The previous point's values are copied into the current state, then both voltages are
        // predicted for the new time point instead of being read from the old solution.
        s0[st + 15] = s1[st + 15];
        s0[st + 16] = s1[st + 16];
        vin = DEVpred(circuit, static_cast<int>(st + 15));
        vc = DEVpred(circuit, static_cast<int>(st + 16));
    } else {
        vin = TvVolt(circuit, here, 2) - TvVolt(circuit, here, 1);
        vc = TvVolt(circuit, here, 3) - TvVolt(circuit, here, 4);
    }
    const bool tanhCurve = !here.Has(kTvTableGiven) && !here.Has(kTvLinear);
    if ((mode & MODEINITFIX) && tanhCurve) {
        // Large tanh arguments change faster than Newton can follow: limit the step.
        const R k = here.Has(kTvAsym) ? (here.gain + here.gainNeg) / R(2) : here.gain;
        const R vold = s0[st + 15];
        // d is the change of the tanh argument since the last iteration. Beyond 0.5 the move
        // shrinks to 0.1/k, times ln|d| once |d| passes e, where the logarithm is 1 and the step
        // joins smoothly. With k = 100, vold = 0 and vin = 0.2, d is 20 and vin becomes 0.001 *
        // 3.0 = 0.003. Since the curve is then evaluated away from the node voltages, the
        // iteration must not count as converged.
        const R d = k * (vin - vold);
        if (std::fabs(d) > R(0.5)) {
            R step = R(0.1) / k;
            if (std::fabs(d) > R(2.718281828459045)) step *= std::log(std::fabs(d));
            vin = vold + std::copysign(step, d);
            TVflagNotConverged(circuit, here);
        }
    }
    // Stored after limiting, so the next iteration measures its step from the voltage really used.
    // Moving this above the limiter would make vold equal vin and disable it.
    s0[st + 15] = vin;
    s0[st + 16] = vc;
    if (const auto& powerup = here.expressions[kTvPowerUp])
        here.poweredUp = EvaluateDeviceExpression(*powerup, circuit, static_cast<R>(circuit->CKTtime), here.name,
                                                  kPowerUpError) > R(0.5);

    R factor = 1;
    bool cVaries = false;
    here.gMuxNow = 0;
    if (control) {
        // The junction start has vc = 0, which would give a zero transfer or a huge reciprocal, so
        // the factor is 1 there.
        if (mode & MODEINITJCT) {
            factor = 1;
        } else if (here.reciprocal != R(0)) {
            // Keeps the divisor at least 1 mV from zero with its sign kept; exactly zero counts as
            // positive. With reciprocal = 2 and vc = 0 the factor is 2000.
            const R moved = std::fabs(vc) < R(0.001) ? (vc < R(0) ? R(-0.001) : R(0.001)) : vc;
            factor = here.reciprocal / moved;
            cVaries = true;
        } else {
            factor = vc;
            cVaries = true;
        }
        if (here.gMux != R(0)) {
            // A multiplexer input is selected or not, with 0.5 as the boundary, so the factor has
            // no slope by vc and its control transconductance must stay zero.
            cVaries = false;
            factor = factor >= R(0.5) ? R(1) : R(0);
            if (factor == R(1) && here.poweredUp) here.gMuxNow = here.gMux;
        }
    }
    const R x = vin + here.ref;
    OtaTransfer<R> t = OtaCurve(here, x, factor, static_cast<R>(circuit->sourceFactor));
    R gc = 0;
    // Chain rule from the factor to vc. For factor = r/vc the slope is -r/vc^2 = -factor^2/r: with
    // r = 2 and vc = 4, factor is 0.5 and both forms give -0.125.
    if (cVaries) gc = here.reciprocal != R(0) ? -t.dIdc * factor * factor / here.reciprocal : t.dIdc;
    // An initial condition fixes the level during the operating point. Both slopes are cleared
    // with it, otherwise the inputs would still move the output.
    if ((mode & kTvOpModes) && here.Has(kTvIcGiven)) {
        t.level = here.ic;
        t.gi = gc = 0;
    }
    if (mode & MODEINITSMSIG) BindNoiseSources(circuit, here);
    // An unpowered stage returns before stamping any transfer or multiplexer conductance. Its
    // level is what the table law gives at zero output, or the midpoint of the linear and
    // symmetric tanh laws.
    if (!here.poweredUp) {
        here.gmIn = here.gmCtrl = 0;
        here.gMuxNow = 0;
        return here.Has(kTvTableGiven) ? R(0) : R(0.5);
    }
    const OtaGm<T> transfer{s, here};
    if (here.gMuxNow != R(0)) {
        const bool l7 = here.Node(7) != 0, l8 = here.Node(8) != 0;
        // The selected multiplexer input adds a plain conductance between T7 and T8.
        s.AddIf(l7, here.diag[6], here.gMux, l8, here.diag[7], here.gMux);
        s.AddIf(l7 && l8, here.n7n8, -here.gMux, l7 && l8, here.n8n7, -here.gMux);
    }
    transfer(t.gi, 2, 1, here.n7n2, here.n7n1, here.n8n2, here.n8n1);
    if (control) transfer(gc, 3, 4, here.n7n3, here.n7n4, here.n8n3, here.n8n4);
    // The constant part of the linearisation: the stamped slopes already contribute gi*vin + gc*vc
    // at this point, so that is taken off again. It uses the limited or predicted vin and vc, the
    // same point at which the slopes were taken.
    transfer.Current(circuit, -gc * vc - t.gi * vin + here.ioffset);
    here.gmIn = t.gi;
    here.gmCtrl = gc;
    return t.level;
}

// Derives the clamp voltage from the control voltage T2 - T1, leaves it as the limits vhigh and
// vlow, and stamps how the clamp current depends on that control voltage.
template <class T> void VaristorClamp(const TvLoadContext<T>& c, DeferredStamps<T>& s) {
    using R = typename T::Real;
    TVinstance<T>& here = c.here;
    CKTcircuit<T>* circuit = c.circuit;
    const R vd = TvVolt(circuit, here, 2) - TvVolt(circuit, here, 1);
    R vcl = 0, slope = 0;
    if (here.Has(kTvTableGiven)) {
        const TvPwlPoint<R> p = TvPwl(here.table, vd);
        vcl = p.y;
        slope = p.slope;
    } else {
        const R d = vd - here.ref;
        const R sign = d > R(0) ? R(1) : d < R(0) ? R(-1) : R(0);
        if (here.reciprocal != R(0)) {
            // d = 0: an infinite clamp voltage, so no clamping.
            vcl = d == R(0) ? std::numeric_limits<R>::infinity() : here.g * here.reciprocal / std::fabs(d);
            slope = d == R(0) ? R(0) : -sign * here.g / (d * d);
        } else {
            vcl = here.g * std::fabs(d);
            slope = here.g * sign;
        }
        // Below the vt threshold both values are zero. The zero slope also switches off the
        // transfer stamp further down.
        if (here.vt != R(0) && std::fabs(vd) < here.vt) vcl = slope = 0;
    }
    // Cleared first, so a clamp that has let go does not keep the transconductance of an earlier
    // iteration.
    here.gmIn = 0;
    const R vo = TvVolt(circuit, here, 7) - TvVolt(circuit, here, 8);
    if (slope != R(0) && (vo > vcl || vo < -vcl)) {
        // Above the upper clamp a rising vcl pushes current into T7, below the lower one it pulls
        // current out, hence the two signs. With g = 2, ref = 0 and vd = 3, vcl is 6 and the slope
        // 2: vo = 7 gives gs = 2*gClamp, vo = -7 gives -2*gClamp.
        const R gs = vo > vcl ? here.gClamp * slope : -here.gClamp * slope;
        // The clamp voltage moves with vd: its share of the clamp current.
        const OtaGm<T> transfer{s, here};
        transfer(gs, 2, 1, here.n7n2, here.n7n1, here.n8n2, here.n8n1);
        transfer.Current(circuit, -gs * vd);
        here.gmIn = gs;
    }
    here.vhigh = vcl;
    here.vlow = -vcl;
}

} // namespace

// Returns the output level and lets the chosen function add its own stamps. The amplifier adds
// none here; the varistor returns 0 because its result is the pair of clamp limits.
template <class T> typename T::Real TVanalogLevel(const TvLoadContext<T>& c, DeferredStamps<T>& s) {
    using R = typename T::Real;
    switch (c.model.functionType) {
    case kTvAmp: {
        // The input is the difference of T2 and T1 and ref its offset, as for the ota:
        // the potential of the common terminal is no part of it.
        const R vin = TvVolt(c.circuit, c.here, 2) - TvVolt(c.circuit, c.here, 1);
        return R(0.5) + R(0.5) * std::tanh(c.here.gain * (vin + c.here.ref));
    }
    case kTvOta:
        return OtaLevel(c, s);
    case kTvVaristor:
        VaristorClamp(c, s);
        return 0;
    default:
        return 0;
    }
}

// The template body is visible in this source file alone, so each precision used elsewhere must be
// instantiated here or it fails to link.
template solver_traits::Binary64T::Real TVanalogLevel<solver_traits::Binary64T>(
    const TvLoadContext<solver_traits::Binary64T>&, DeferredStamps<solver_traits::Binary64T>&);
template solver_traits::Binary80T::Real TVanalogLevel<solver_traits::Binary80T>(
    const TvLoadContext<solver_traits::Binary80T>&, DeferredStamps<solver_traits::Binary80T>&);

} // namespace tarvex
