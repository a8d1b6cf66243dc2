// The Mextram 504 load and its stamping pass. Each worker evaluates its share of
// the instances at the present iterate: the eleven type-signed branch voltages
// (limited against the last iterate), every branch current with its derivatives
// and, where charges count (transient, AC, small-signal pass), the nine charges with
// their capacitances and companions, each step a function kept inside the load of
// one instance. It writes only the instance's record and its state entries and
// stamps nothing: the instances share matrix elements, so one
// serial pass after the workers adds every instance's tangent model to the matrix.
//
// The intrinsic transistor is evaluated on values that carry their derivatives with
// respect to Vb2c1, Vb2c2, Vb2e1 and Vb1b2; the one-voltage branches on values with
// one derivative. Where a capped or smoothed function gives its own slope (the
// Early factor's exponentials, Icap, the charge derivatives of the excess-phase
// charge) that slope is taken instead of the exact one.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/circuit/truncation_integration.h"
#include "engine/core/force_inline.h"
#include "engine/core/junction_limiting.h"
#include "engine/devices/bipolar/mex504/mex504_branches.h"
#include "engine/devices/bipolar/mex504/mex504_device.h"
#include "engine/devices/bipolar/mex504/mex504_math.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/scaffold/device_load.h"
#include "engine/netlist/models/model_types.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace tarvex {

namespace {

// Derivative indices of the intrinsic values.
enum : std::size_t { kDB2C1, kDB2C2, kDB2E1, kDB1B2 };
// Each intrinsic value carries four slopes, indexed by the enum above. Arithmetic on these values
// propagates the slopes, so a formula needs no derivative code of its own unless a smoothed or
// capped slope is wanted.
template <class R> using G4 = MexDual<R, 4>;
// The single slope sits at index 0 and belongs to whichever voltage seeded it. Two such values may
// be combined only when both come from the same voltage or one is a constant, because nothing in
// the type tells the voltages apart.
template <class R> using G1 = MexDual<R, 1>;

// exp(-40), used twice in the epilayer step: as the floor under which p0 becomes zero, and as the
// relative size under which Ec counts as rounding noise.
constexpr double kExpMinus40 = 4.24835425529158e-18;

// pow with a constant exponent, its slope from the same value.
template <class R, std::size_t N> MexDual<R, N> PowOf(const MexDual<R, N>& b, R e) {
    const R p = std::pow(b.v, e);
    // The slope e * b^(e-1) is formed by dividing the power by b, so b.v must not be zero, and it
    // must be positive for a fractional exponent. The one caller passes -Vb2e1/Vde on a branch
    // where Vb2e1 is negative.
    return b.Chain(p, e * p / b.v);
}

// What the steps share for one instance. The instance is held by const reference, while the load
// writes to the same object through its own reference, so a step reading x.h sees results that
// were kept earlier.
template <class T> struct MexContext {
    using R = typename T::Real;
    const MEX504model<T>& model;
    const MEX504instance<T>& h;
    R gmax;
};

// The normalised density at the emitter edge of the base, with its slope carrying the
// second derivative.
template <class T>
void MexNormDensity(const MexContext<T>& x, const G4<typename T::Real>& V, G4<typename T::Real>& n,
                    G4<typename T::Real>& dn) {
    using R = typename T::Real;
    const R c = x.h.FourIsIk, vtInv = x.h.VtInv;
    // Without this exit the tangent point below would divide by c. Both the density and its slope
    // become constants at zero.
    if (c == R(0)) {
        n = dn = G4<R>();
        return;
    }
    // C bounds the slope of f with respect to the voltage, not f itself.
    const R C = (R(3) * x.gmax * vtInv) * (R(3) * x.gmax * vtInv);
    const R u = V.v * vtInv;
    R f = 0, f1 = 0;
    // The exponent is tested before exp is called, since a double overflows at about 709. The
    // slope test further down catches the cases where C is reached earlier.
    bool capped = u > R(700);
    if (!capped) {
        const R e = std::exp(u);
        f1 = c * vtInv * e;
        if (f1 <= C)
            f = c * e;
        else
            capped = true;
    }
    // Above the bound f continues as a straight line of slope C. V1 is the voltage where c *
    // exp(V/VT) reaches that slope, and f is C * VT there, so the value and the slope both join
    // the exponential without a step.
    if (capped) {
        const R VT = R(1) / vtInv;
        const R V1 = VT * std::log(C * VT / c);
        f1 = C;
        f = C * (V.v - V1) + C * VT;
    }
    const R s = std::sqrt(R(1) + f);
    // This equals sqrt(1 + f) - 1, written as a quotient so that a small f isn't lost in the
    // subtraction. For f = 8 the root is 3 and n0 = 8 / 4 = 2.
    const R n0 = f / (R(1) + s);
    const R n1 = f1 / (R(2) * s);
    // The derivative of n1, with the second derivative of f written as f1 / VT, the relation an
    // exponential has. The excess-phase charge multiplies dn by a voltage and so needs this slope
    // for its own derivatives.
    const R n2 = vtInv * f1 / (R(2) * s) - f1 * f1 / (R(4) * (R(1) + f) * s);
    n = V.Chain(n0, n1);
    dn = V.Chain(n1, n2);
}

// The density at an extrinsic base edge, its exponential capped at 0.001 gmax^3.
template <class T> G1<typename T::Real> MexNormDensityLimited(const MexContext<T>& x, const G1<typename T::Real>& V) {
    using R = typename T::Real;
    const R c = x.h.FourIsIk;
    // The negated comparison sends a NaN down this path as well as zero and negative values.
    if (!(c > R(0))) return G1<R>();
    const G1<R> E = TangentExp(V * x.h.VtInv, R(0.001) * x.gmax * x.gmax * x.gmax);
    const G1<R> f = c * E;
    return f / (R(1) + sqrt(R(1) + f));
}

// V and nBex must belong to the same voltage, since their slopes are added index by index. The
// load calls this with Vb1c4 and nBex, and with Vbc3 and XnBex.
template <class T, class D> D MexExtrinsicCharge(const MexContext<T>& x, const D& V, const D& nBex) {
    using R = typename T::Real;
    const MEX504instance<T>& h = x.h;
    const D e = ExtendedExp((V - h.Vdc_T) * h.VtInv);
    // The positive root of p * (p + 1) = e in a form without cancellation; e = 2 gives 4 / (1 + 3)
    // = 1. The epilayer step gets pW from its own exponential in the same way.
    const D pWex = R(2) * e / (R(1) + sqrt(R(1) + R(4) * e));
    return h.TaurRatio * (R(0.5) * h.Qb0 * nBex + h.Qepi0 * pWex);
}

// The part of the collector depletion charge left outside the intrinsic transistor: it carries the
// factor 1 - Xcjc, while the intrinsic QtC carries Xcjc. Either factor changed alone would alter
// the total junction capacitance.
template <class T, class D> D MexExtrinsicDepletionCharge(const MexContext<T>& x, const D& V) {
    using R = typename T::Real;
    const MEX504instance<T>& h = x.h;
    const R pc = x.model.P(kMexPc);
    // The power law would meet a negative base for V above Vdc_T, so it is evaluated at the
    // smoothed voltage VjCex. What V has beyond VjCex is charged linearly with the factor Bjc.
    const D VjCex = SmoothMinLog(V, h.Vfc, R(0.1) * h.Vdc_T);
    const D P = SignedPow(R(1) - VjCex * h.invVdc_T, R(1) - pc);
    const D VtexV = h.Vdc_T / (R(1) - pc) * (R(1) - P) + h.Bjc * (V - VjCex);
    // A share Xp_T of the charge is linear in V, a constant capacitance; the remaining 1 - Xp_T
    // follows the junction law.
    return (R(1) - x.model.P(kMexXcjc)) * h.Cjc_T * ((R(1) - h.Xp_T) * VtexV + h.Xp_T * V);
}

// At E = 1 the numerator vanishes and no current flows. While the term under the root is small the
// current is Iss_T * (E - 1); for large E the root makes it grow only as the square root of E.
template <class T> G1<typename T::Real> MexSubstrateCurrent(const MexContext<T>& x, const G1<typename T::Real>& V) {
    using R = typename T::Real;
    const MEX504instance<T>& h = x.h;
    const G1<R> E = TangentExp(V * h.VtInv, R(100) * x.gmax * x.gmax * x.gmax);
    return R(2) * h.Iss_T * (E - R(1)) / (R(1) + sqrt(R(1) + R(4) * h.Is_T * h.invIks_T * E));
}

template <class T>
G1<typename T::Real> MexCrowdingFactor(const MexContext<T>& x, const G1<typename T::Real>& V,
                                       const G1<typename T::Real>& XIMex, const G1<typename T::Real>& XIMsub) {
    using R = typename T::Real;
    const MEX504instance<T>& h = x.h;
    if (!(h.Is_T > R(0))) return G1<R>(R(1));
    const R Vexbias = x.model.P(kMexXext) * h.Rcc_T * (h.Iss_T + h.Is_T * h.invBri_T);
    // Vexbias goes into the logarithm below, so it has to be strictly positive by then.
    if (!(Vexbias > R(0))) return G1<R>(R(1));
    const R Vex = h.Vt * (R(2) - std::log(Vexbias * h.VtInv));
    const G1<R> VBex = SmoothMaxHyp(V - Vex, R(0.055));
    if (VBex.v == R(0)) return G1<R>(R(1));
    return VBex / (h.Rcc_T * (XIMex + XIMsub) + Vexbias + VBex);
}

// Workers can arrive here at the same time. Only the one whose increment finds the counter at zero
// records the instance, so a single thread writes CKTtroubleElt for each time the counter is
// started from zero.
template <class T> void MexMarkNotConverged(CKTcircuit<T>* circuit, const MEX504instance<T>& here) {
    if (circuit->nonConvergence.fetch_add(1) == 0)
        circuit->CKTtroubleElt = CircuitDevices(circuit).FindInstanceByPtr(&here, kMex504Type);
}

// The eleven voltages of this call in state order; false when they are not to be limited.
template <class T>
bool MexChooseVoltages(CKTcircuit<T>* circuit, const MEX504model<T>& model, const MEX504instance<T>& h,
                       std::array<typename T::Real, 11>& v) {
    using R = typename T::Real;
    // The tests run from the special modes to the general one and their order matters. The
    // initial-condition case also has MODEINITJCT set, so it must be tested before the plain
    // junction start. Entries that a branch doesn't set keep the zero from the fill.
    const std::uint32_t mode = circuit->mode;
    std::vector<R>& s0 = circuit->states[0];
    const std::vector<R>& s1 = circuit->states[1];
    const std::vector<R>& s2 = circuit->states[2];
    const std::size_t st = h.state;
    const R type = static_cast<R>(model.type);
    v.fill(R(0));
    // The small-signal pass linearises at the operating point already held in state 0, so those
    // voltages are taken unchanged.
    if (mode & MODEINITSMSIG) {
        for (std::size_t k = 0; k < 11; ++k) v[k] = s0[st + k];
        return false;
    }
    // The first transient pass starts from the voltages in state 1, which that point is integrated
    // from.
    if (mode & MODEINITTRAN) {
        for (std::size_t k = 0; k < 11; ++k) v[k] = s1[st + k];
        return false;
    }
    // The base-collector drops follow from Vbc = Vbe - Vce, so a VBE of 0.7 V and a VCE of 5 V put
    // -4.3 V on all four. No current flows yet through the series branches, whose five voltages
    // stay at zero.
    if ((mode & MODEUIC) && (mode & MODETRANOP) && (mode & MODEINITJCT)) {
        v[kMexSVb2e1] = v[kMexSVb1e1] = type * h.icVBE;
        v[kMexSVb2c1] = v[kMexSVb2c2] = v[kMexSVb1c4] = v[kMexSVbc3] = type * (h.icVBE - h.icVCE);
        return false;
    }
    if (mode & MODEINITJCT) {
        if (!h.Off()) {
            // The starting guess biases the six junction voltages at Vcrit, scaled down with the
            // sources while they are being stepped. An instance marked off starts with every
            // voltage at zero.
            const R j = h.Vcrit * static_cast<R>(circuit->sourceFactor);
            for (const Mex504State k : {kMexSVb2e1, kMexSVb1e1, kMexSVb2c1, kMexSVb2c2, kMexSVb1c4, kMexSVbc3}) v[k] = j;
        }
        return false;
    }
    if ((mode & MODEINITFIX) && h.Off()) return false;
    if (mode & MODEINITPRED) {
        // Linear extrapolation through the last two points, weighted by the ratio of the steps.
        // With equal steps xf = 1, so 0.70 V after 0.68 V predicts 2 * 0.70 - 0.68 = 0.72 V.
        const R xf = static_cast<R>(circuit->CKTdelta / circuit->CKTdeltaOld[1]);
        for (std::size_t k = 0; k < 11; ++k) {
            // State 0 takes the previous point's voltages because the limiter measures its steps
            // from there. The predicted voltages replace them when the load ends.
            s0[st + k] = s1[st + k];
            v[k] = (R(1) + xf) * s1[st + k] - xf * s2[st + k];
        }
        s0[st + kMexQbco] = s1[st + kMexQbco];
        s0[st + kMexQbeo] = s1[st + kMexQbeo];
        return true;
    }
    const std::vector<R>& old = circuit->CKTrhsOld;
    // The sign of the type turns a PNP's node voltages into those of the equivalent NPN, so the
    // equations that follow are written for one polarity. The stamping pass applies the sign again
    // to its equivalent currents.
    const auto drop = [&](Mex504Node a, Mex504Node b) {
        return type * (old[static_cast<std::size_t>(h.Node(a))] - old[static_cast<std::size_t>(h.Node(b))]);
    };
    v[kMexSVb2c1] = drop(kMxB2, kMxC1);
    v[kMexSVb2c2] = drop(kMxB2, kMxC2);
    v[kMexSVb2e1] = drop(kMxB2, kMxE1);
    v[kMexSVb1e1] = drop(kMxB1, kMxE1);
    v[kMexSVb1b2] = drop(kMxB1, kMxB2);
    v[kMexSVe1e] = drop(kMxE1, kMxE);
    v[kMexSVc3c] = drop(kMxC3, kMxC);
    v[kMexSVb1c4] = drop(kMxB1, kMxC4);
    v[kMexSVbc3] = drop(kMxB, kMxC3);
    v[kMexSVb1b] = drop(kMxB1, kMxB);
    v[kMexSVsc1] = drop(kMxS, kMxC1);
    return true;
}

// Limits the junction voltages against those in state 0, which must still hold the previous
// iterate: MexKeepVoltages may run only after this. Ve1e, Vc3c and Vb1b pass through unlimited. A
// nonzero return tells the load that the voltages may differ from the solver's solution.
template <class T>
std::uint8_t MexLimit(const MEX504instance<T>& h, const typename T::Real* s0, std::array<typename T::Real, 11>& v) {
    using R = typename T::Real;
    std::uint8_t check = 0;
    v[kMexSVb1e1] = MEXjunctionLimit(&check, h.Vt, v[kMexSVb1e1], s0[kMexSVb1e1], h.VbeLimLow, h.VbeLimHigh);
    v[kMexSVb1b2] = MEXjunctionLimit(&check, h.Vt, v[kMexSVb1b2], s0[kMexSVb1b2], h.VbeLimLow, h.VbeLimHigh);
    v[kMexSVb1c4] = MEXjunctionLimit(&check, h.Vt, v[kMexSVb1c4], s0[kMexSVb1c4], h.VbcLimLow, h.VbcLimHigh);
    v[kMexSVbc3] = MEXjunctionLimit(&check, h.Vt, v[kMexSVbc3], s0[kMexSVbc3], h.VbcLimLow, h.VbcLimHigh);
    // DEVpnjlim works relative to a critical voltage, so these three junctions are limited only
    // when one exists. The substrate junction likewise needs a saturation current.
    if (h.Vcrit > R(0))
        for (const Mex504State k : {kMexSVb2c2, kMexSVb2c1, kMexSVb2e1})
            v[k] = DEVpnjlim<T>(&check, v[k], s0[k], h.Vt, h.Vcrit);
    if (h.Iss_T > R(0)) v[kMexSVsc1] = DEVpnjlim<T>(&check, v[kMexSVsc1], s0[kMexSVsc1], h.Vt, h.VcritSub);
    // By Kirchhoff's law Vb1e1 - Vb2e1 equals Vb1b2, but each was limited on its own and their
    // signs can end up opposed. With 0.75 V, 0.78 V and 0.01 V the product is -0.0003, so Vb1b2
    // becomes 0 and Vb1e1 becomes 0.78 V.
    if (check && (v[kMexSVb1e1] - v[kMexSVb2e1]) * v[kMexSVb1b2] < R(0)) {
        v[kMexSVb1b2] = 0;
        v[kMexSVb1e1] = v[kMexSVb2e1];
    }
    return check;
}

// Picks the slopes a branch keeps, in that branch's own order. The order table must have as many
// entries as the target array, or the call doesn't compile. Slopes left out of the table are
// dropped silently, so it must name every voltage the value depends on.
template <class R, std::size_t N> void MexCopy(std::array<R, N>& to, const G4<R>& x, const std::size_t (&order)[N]) {
    for (std::size_t k = 0; k < N; ++k) to[k] = x.d[order[k]];
}

// The steps of one instance's load. Each writes its results in place, into the
// load's own variables, so that the load keeps its values where a single
// function keeps them.

// Forward current and epilayer: the forward current If (IfE with Is added), the
// epilayer current Ic1c2 over the drop Vc1c2, the densities p0 and pW at the
// epilayer's ends, its injection thickness xiw, the collector depletion's
// smoothing Vch and current Icap, and the reverse current Ir.
template <class T>
TARVEX_FORCE_INLINE inline void
MexForwardAndEpilayer(const MexContext<T>& x, const G4<typename T::Real>& Vb2c1,
                      const G4<typename T::Real>& Vb2c2, const G4<typename T::Real>& Vb2e1,
                      G4<typename T::Real>& If, G4<typename T::Real>& IfE, G4<typename T::Real>& pW,
                      G4<typename T::Real>& Vc1c2, G4<typename T::Real>& Ic1c2, G4<typename T::Real>& p0,
                      G4<typename T::Real>& eB2C2, G4<typename T::Real>& xiw, G4<typename T::Real>& Vch,
                      G4<typename T::Real>& Icap, G4<typename T::Real>& Ir) {
    using R = typename T::Real;
    using D = G4<R>;
    const MEX504instance<T>& h = x.h;
    const R Vt = h.Vt, VtInv = h.VtInv;
    If = MEXdiodeCurrent(x.gmax, h.Is_T, Vb2e1, Vt);
    // Adding Is_T back gives the bare exponential term. It pairs with Ir, which has no Is_T
    // subtracted either, so their difference cancels at zero bias.
    IfE = h.Is_T + If;
    const D ew = ExtendedExp((Vb2c1 - h.Vdc_T) * VtInv);
    const D e0 = ExtendedExp((Vb2c2 - h.Vdc_T) * VtInv);
    const D Kw = sqrt(R(1) + R(4) * ew);
    pW = R(2) * ew / (R(1) + Kw);
    const D K0 = sqrt(R(1) + R(4) * e0);
    // Ec vanishes when Vb2c1 equals Vb2c2, as K0 and Kw are then the same. Together with Vc1c2 it
    // sets the epilayer current, which is therefore also zero without a drop.
    const D Ec = Vt * (K0 - Kw - log((K0 + R(1)) / (Kw + R(1))));
    Vc1c2 = Vb2c2 - Vb2c1;
    Ic1c2 = (Ec + Vc1c2) * h.invRcv_T;
    // In forward direction the density p0 is found from the current, so that velocity saturation
    // and injection count. In reverse it follows directly from Vb2c2.
    if (Ic1c2.v > R(0)) {
        const D Vqs = SmoothMaxHyp(h.Vdc_T + R(2) * Vt * log(R(1) + Ic1c2 * h.Rcv_T / (R(2) * Vt)) - Vb2c1,
                                   R(0.1) * h.Vdc_T);
        // For a small Vqs this tends to Vqs / Rcv_T and for a large one to Vqs / Scrcv_M: ohmic
        // flow at one end, space-charge-limited flow at the other.
        const D Iqs = Vqs * (Vqs + h.Ihc_M * h.Scrcv_M) * h.invScrcv_M / (Vqs + h.Ihc_M * h.Rcv_T);
        const D alpha = Iqs.v != R(0) ? SmoothMaxLog(Ic1c2 / Iqs, R(1), x.model.P(kMexAxi)) * h.AxiNorm : D();
        const D vyi = Vqs * h.invIhc_M * h.invScrcv_M;
        const D den = alpha * (R(1) + vyi);
        // At alpha = 1 the root is 1 + 2 * vyi, so yi = 1 and xiw = pW / (1 + pW), nearly zero
        // while pW is small. As the current passes Iqs, alpha grows, yi falls and xiw moves
        // towards 1.
        const D yi =
            den.v != R(0) ? (R(1) + sqrt(R(1) + R(4) * alpha * vyi * (R(1) + vyi))) / (R(2) * den) : D();
        xiw = R(1) - yi / (R(1) + pW * yi);
        const D gp0 = xiw * Ic1c2 * h.Rcv_T / (R(2) * Vt);
        const D g = (gp0 - R(1)) / R(2);
        const D s = R(2) * gp0 + pW * (pW + gp0 + R(1));
        // p0 is the positive root of p0^2 - 2 * g * p0 - s = 0. The second form is the same root
        // with the cancellation removed for g at or below zero. Without a current term and with pW
        // = 1, g = -0.5 and s = 2, giving 2 / (1.5 + 0.5) = 1, equal to pW.
        p0 = g.v > R(0) ? g + sqrt(g * g + s) : s / (sqrt(g * g + s) - g);
        if (p0.v < R(kExpMinus40)) p0 = D();
        // Turns p0 back into an exponential of the junction voltage through e = p * (p + 1). Ir
        // and nB are built on this value, so they see the effective voltage inside the epilayer
        // rather than Vb2c2.
        eB2C2 = h.ExpVdc * p0 * (p0 + R(1));
        // Runs from 0.1 * Vdc_T at no current, the constant used in the reverse branch, towards
        // 2.1 * Vdc_T when the current is far above Iqs.
        Vch = h.Vdc_T * (R(0.1) + R(2) * Ic1c2 / (Ic1c2 + Iqs));
        Icap = Ic1c2 * h.Ihc_M / (h.Ihc_M + Ic1c2);
        // Rounding could bring Icap up to Ihc_M at very large currents. The clamp keeps 1 - Icap /
        // Ihc_M at about 1e-4 or more, which the avalanche step divides by under a root. Only the
        // value is clamped; the slopes stay.
        Icap.v = std::min(Icap.v, R(0.9999) * h.Ihc_M);
    } else {
        p0 = R(2) * e0 / (K0 + R(1));
        eB2C2 = h.ExpVdc * e0;
        // With almost no drop, Ec / (Ec + Vc1c2) becomes zero over zero. For small drops Ec is
        // about p * Vc1c2, so the quotient tends to p / (1 + p), taken here at the mean density: a
        // mean of 1 gives 0.5.
        if (std::fabs(Vc1c2.v) * VtInv < R(1e-5) ||
            std::fabs(Ec.v) * VtInv < (Kw.v + K0.v) * R(kExpMinus40)) {
            const D pav = (p0 + pW) / R(2);
            xiw = pav / (R(1) + pav);
        } else {
            xiw = Ec / (Ec + Vc1c2);
        }
        Vch = D(R(0.1) * h.Vdc_T);
        Icap = Ic1c2;
    }
    Ir = h.Is_T * eB2C2;
}

// Depletion of the emitter and collector junctions, Early effect: the emitter's
// junction voltage VjE, its grading term PE and depletion voltage VtE, the
// collector's depletion voltage VtC, and the Early factor q1 (q1c without the
// degradation).
template <class T>
TARVEX_FORCE_INLINE inline void
MexDepletionAndEarly(const MexContext<T>& x, const G4<typename T::Real>& Vb2c1,
                     const G4<typename T::Real>& Vb2e1, const G4<typename T::Real>& Vc1c2,
                     const G4<typename T::Real>& Ic1c2, const G4<typename T::Real>& Icap,
                     const G4<typename T::Real>& Vch, G4<typename T::Real>& VjE, G4<typename T::Real>& PE,
                     G4<typename T::Real>& VtE, G4<typename T::Real>& VtC, G4<typename T::Real>& q1,
                     G4<typename T::Real>& q1c) {
    using R = typename T::Real;
    using D = G4<R>;
    const MEX504instance<T>& h = x.h;
    const R pe = x.model.P(kMexPe), pc = x.model.P(kMexPc);
    VjE = SmoothMinLog(Vb2e1, h.Vfe, R(0.1) * h.Vde_T);
    PE = SignedPow(R(1) - VjE * h.invVde_T, R(1) - pe);
    // The first term is the integral of the junction's capacitance law up to VjE; beyond it the
    // depletion voltage rises with a slope of 3. CapTE in the charge step repeats this derivative
    // by hand, so the factor 3 has to change in both places.
    VtE = h.Vde_T / (R(1) - pe) * (R(1) - PE) + R(3) * (Vb2e1 - VjE);
    D Vxi0 = Vc1c2;
    // In forward direction the drop is recomputed from the current as the positive root of x^2 - 2
    // * B1 * x - B2 = 0. A small current gives about Rcv_T * Ic1c2, and far above Ihc_M the slope
    // becomes Scrcv_M.
    if (Ic1c2.v > R(0)) {
        const D B1 = R(0.5) * h.Scrcv_M * (Ic1c2 - h.Ihc_M);
        const D B2 = h.Scrcv_M * h.Rcv_T * h.Ihc_M * Ic1c2;
        Vxi0 = B1 + sqrt(B1 * B1 + B2);
    }
    const D Vjunc = Vb2c1 + Vxi0;
    // The current lowers the voltage-dependent part of the collector depletion. Since Icap stays
    // below Ihc_M, the base of this power remains positive.
    const D fI = SignedPow(R(1) - Icap * h.invIhc_M, x.model.P(kMexMc));
    const D VjC = SmoothMinLog(Vjunc, h.Vfc, Vch);
    const D PC = SignedPow(R(1) - VjC * h.invVdc_T, R(1) - pc);
    const D VCV = h.Vdc_T / (R(1) - pc) * (R(1) - fI * PC) + fI * h.Bjc * (Vjunc - VjC);
    VtC = (R(1) - h.Xp_T) * VCV + h.Xp_T * Vb2c1;
    const D q1Q = R(1) + VtE * h.invVer_T + VtC * h.invVef_T;
    D q1I = q1Q;
    // xd divides the exponential form, so that form is possible only with a nonzero Deg_T.
    // Otherwise the factor stays linear in the two depletion voltages.
    if (h.Deg_T != R(0)) {
        const R xd = h.Deg_T * h.VtInv;
        q1I =
            (h.DegFactor / xd) * (SafeExp(xd * (R(1) + VtE * h.invVer_T)) - SafeExp(-xd * VtC * h.invVef_T));
    }
    // q1 goes into the base charge that divides the main current. q1c, free of the degradation,
    // goes into the stored charges and the pinched base's conductance. Swapping them would mix the
    // two effects.
    q1 = SmoothMaxHypFixed(q1I);
    q1c = SmoothMaxHypFixed(q1Q);
}

// Base charge, main current, pinched base: the densities n0 (with its slope dn0)
// and nB at the base's edges, the base charge qB, the main current In (IfrQb its
// forward sum), the pinched base's conductance GBv and its current IB1B2.
template <class T>
TARVEX_FORCE_INLINE inline void
MexBaseChargeAndCurrent(const MexContext<T>& x, const G4<typename T::Real>& Vb2e1,
                        const G4<typename T::Real>& Vb1b2, const G4<typename T::Real>& IfE,
                        const G4<typename T::Real>& Ir, const G4<typename T::Real>& eB2C2,
                        const G4<typename T::Real>& q1, const G4<typename T::Real>& q1c,
                        G4<typename T::Real>& n0, G4<typename T::Real>& dn0, G4<typename T::Real>& nB,
                        G4<typename T::Real>& qB, G4<typename T::Real>& IfrQb, G4<typename T::Real>& In,
                        G4<typename T::Real>& GBv, G4<typename T::Real>& IB1B2) {
    using R = typename T::Real;
    using D = G4<R>;
    const MEX504instance<T>& h = x.h;
    const R Vt = h.Vt;
    MexNormDensity(x, Vb2e1, n0, dn0);
    const D f2 = h.FourIsIk * eB2C2;
    nB = f2 / (R(1) + sqrt(R(1) + f2));
    qB = q1 * (R(1) + (n0 + nB) / R(2));
    // A vanishing base charge would make the currents infinite. Below 1e-12 the reciprocal is held
    // at 1e12 with no slope.
    const D invqB = qB.v < R(1e-12) ? D(R(1e12)) : R(1) / qB;
    IfrQb = (IfE + Ir) * invqB;
    In = (IfE - Ir) * invqB;
    // Without a variable base resistance the conductance is zero and the branch carries no
    // current, instead of dividing by zero. The avalanche step also accepts a GBv of zero.
    GBv = h.Rbv_T > R(0) ? q1c * (R(1) + (n0 + nB) / R(2)) / (R(3) * h.Rbv_T) : D();
    const D u = Vb1b2 * h.VtInv;
    // Above 20 the exponential goes on as its tangent, with the constant exp(20) as slope. At u =
    // 20 the line gives exp(20) * 1, so it joins exactly; at u = 21 it gives twice that.
    const D eB1 = u.v <= R(20) ? exp(u) : u.Chain(R(485165195.4097903) * (u.v - R(19)), R(485165195.4097903));
    // For a small voltage the exponential term is about 2 * Vb1b2, so the bracket is 3 * Vb1b2.
    // This cancels the 3 in GBv's denominator and leaves an ordinary conductance based on 1 /
    // Rbv_T.
    IB1B2 = GBv * (R(2) * Vt * (eB1 - R(1)) + Vb1b2);
}

// Avalanche: the current Iavl and the generation factor Gem.
template <class T>
TARVEX_FORCE_INLINE inline void
MexAvalancheOf(const MexContext<T>& x, const G4<typename T::Real>& Vb2c1, const G4<typename T::Real>& Ic1c2,
               const G4<typename T::Real>& Icap, const G4<typename T::Real>& xiw,
               const G4<typename T::Real>& GBv, const G4<typename T::Real>& qB, G4<typename T::Real>& Iavl,
               G4<typename T::Real>& Gem) {
    using R = typename T::Real;
    using D = G4<R>;
    const MEX504model<T>& model = x.model;
    const MEX504instance<T>& h = x.h;
    const R Vt = h.Vt;
    // The condition keeps the root of 1 - Vb2c1 / Vdc_T real and the later divisions by Ic1c2
    // valid. Outside it Iavl and Gem keep the zero they were created with.
    if (Ic1c2.v > R(0) && Vb2c1.v < h.Vdc_T) {
        const R wavl = model.P(kMexWavl);
        // With the extended model, injection narrows the region that can avalanche: at xiw = 1 a
        // quarter of Wavl is left.
        const D Weff = model.exavl ? wavl * (R(1) - xiw / R(2)) * (R(1) - xiw / R(2)) : D(wavl);
        const D xd = h.Xd0 * sqrt(R(1) - Vb2c1 * h.invVdc_T) / sqrt(R(1) - Icap * h.invIhc_M);
        // A smooth minimum of the depletion width and the effective layer width. Widths of 3 and 4
        // in equal units give 12 / 5 = 2.4, below both.
        const D Wd = xd * Weff / sqrt(xd * xd + Weff * Weff);
        const D Eav = (h.Vdc_T - Vb2c1) / Wd;
        const D E0 = Eav + R(0.5) * Wd * h.AvlSlope * (R(1) - Icap * h.invIhc_M);
        D Em = E0;
        if (model.exavl) {
            const D SHw = R(1) + R(2) * model.P(kMexSfh) * (R(1) + R(2) * xiw);
            const D Efi = h.SfhFactor - Ic1c2 * h.invIhc_M / SHw;
            const D Ew = Eav - R(0.5) * Wd * h.AvlSlope * Efi;
            // A smooth maximum of the fields Ew and E0: without the last term under the root this
            // is exactly the larger one. The added term rounds the corner where they cross.
            Em = (Ew + E0 + sqrt((Ew - E0) * (Ew - E0) + R(0.1) * Eav * Eav * Icap * h.invIhc_M)) / R(2);
        }
        const D BnEm = h.Bn_T / Em;
        // lambda divides by Em - Eav, so a nearly uniform field needs its own formula. An * Weff *
        // exp(-Bn / Em) is the limit of the general expression as lambda grows without bound.
        if (Eav.v < R(0.9999999) * Em.v) {
            const D lambda = R(0.5) * Wd * Em / (Em - Eav);
            Gem = (h.An / h.Bn_T) * Em * lambda * (exp(-BnEm) - exp(-BnEm * (R(1) + Weff / lambda)));
        } else {
            Gem = h.An * Weff * exp(-BnEm);
        }
        // The second form is the limit of the first for a very large GBv, used so that products
        // with GBv can't overflow.
        const D Gmax = GBv.v < R(1e88)
                           ? (Vt * GBv / Ic1c2 + h.Re_T * GBv) / (R(1) + h.Rbc_T * GBv) + qB * h.invBf_T
                           : (Vt / Ic1c2 + h.Re_T) / h.Rbc_T + qB * h.invBf_T;
        // A small Gem gives Ic1c2 * Gem; a very large one approaches Ic1c2 * Gmax / (1 + Gmax).
        // The generated current therefore stays below the epilayer current.
        Iavl = Ic1c2 * Gem / (Gem + Gem / Gmax + R(1));
    }
}

// Base currents of the intrinsic transistor: the ideal and recombination part Ib1,
// the side wall's IbS, the non-ideal Ib2 and the Zener current Izteb.
template <class T>
TARVEX_FORCE_INLINE inline void MexIntrinsicBaseCurrents(
    const MexContext<T>& x, const G4<typename T::Real>& Vb2e1, const G1<typename T::Real>& Vb1e1,
    const G4<typename T::Real>& If, const G4<typename T::Real>& IfE, const G4<typename T::Real>& Ir,
    const G4<typename T::Real>& VtC, const G4<typename T::Real>& PE, G4<typename T::Real>& Ib1,
    G1<typename T::Real>& IbS, G4<typename T::Real>& Ib2, G4<typename T::Real>& Izteb) {
    using R = typename T::Real;
    using D = G4<R>;
    const MEX504instance<T>& h = x.h;
    const R Vt = h.Vt;
    const R pe = x.model.P(kMexPe);
    const R xibi = x.model.P(kMexXibi), xrec = x.model.P(kMexXrec);
    Ib1 = (R(1) - xibi) * h.invBf_T * (R(1) - xrec) * If;
    // Both IfE and Ir equal Is_T at zero bias, so taking off 2 * Is_T makes the recombination part
    // vanish there.
    if (xrec != R(0))
        Ib1 += (R(1) - xibi) * h.invBf_T * xrec * (IfE + Ir - R(2) * h.Is_T) * (R(1) + VtC * h.invVef_T);
    // The side wall takes the share xibi of the ideal base current, which Ib1 leaves out. It
    // depends on Vb1e1 alone and is kept as a branch of its own.
    IbS = MEXdiodeCurrent(x.gmax, xibi * h.Is_T * h.invBf_T, Vb1e1, Vt);
    Ib2 = MEXdiodeCurrent(x.gmax, h.Ibf_T, Vb2e1, x.model.P(kMexMlf) * Vt);
    // Tunnelling is evaluated in reverse bias only. This makes mx strictly positive, which PowOf
    // needs for its negative fractional exponent; in forward bias Izteb stays zero.
    if (Vb2e1.v < R(0) && h.Izeb_T > R(0)) {
        const D xz = Vb2e1 * h.invVde_T;
        const D ezeb = ExtendedExp(h.Nzeb_T * (R(1) - h.PeFactor / (R(2) * PE)));
        const D mx = -xz;
        const D bracket = pe * (R(1) - pe * pe - R(3) * xz * (pe - R(1))) - R(6) * xz * xz * (pe - R(1) + xz);
        const D Dz = mx * PowOf(mx, R(-3) - pe) * bracket / R(6);
        const D ez2 = ExtendedExp(Vb2e1 * h.PeFactor * h.Nzeb_T / (h.Vgzeb_T * Dz));
        Izteb = R(2) * h.Izeb_T * h.invPeFactor * h.invVde_T * ezeb * PE *
                (-Vb2e1 - h.Vgzeb_T * Dz * (R(1) - ez2) / (h.PeFactor * h.Nzeb_T));
    }
}

// The intrinsic branches' currents and conductances, and the values the probes read.
template <class T>
TARVEX_FORCE_INLINE inline void MexKeepIntrinsic(
    MEX504instance<T>& h, const G4<typename T::Real>& Ic1c2, const G4<typename T::Real>& In,
    const G4<typename T::Real>& Iavl, const G4<typename T::Real>& Ib1, const G4<typename T::Real>& Ib2,
    const G4<typename T::Real>& Izteb, const G4<typename T::Real>& IB1B2, const G1<typename T::Real>& IbS,
    const G4<typename T::Real>& GBv, const G4<typename T::Real>& Gem, const G4<typename T::Real>& IfrQb) {
    using D = G4<typename T::Real>;
    // The order in which conductances are stored: Vb2c1, Vb2c2, Vb2e1. The stamping pass pairs
    // them with the voltages by position, so a change here must be made there too.
    static constexpr std::size_t kIntrinsic[] = {kDB2C1, kDB2C2, kDB2E1};
    static constexpr std::size_t kCollector[] = {kDB2C1, kDB2C2};
    h.iC1C2 = Ic1c2.v;
    MexCopy(h.gC1C2, Ic1c2, kCollector);
    h.iC2E1 = In.v;
    MexCopy(h.gC2E1, In, kIntrinsic);
    // The avalanche current flows from the collector side into the base, against the direction of
    // the branch from B2 to C2, hence the minus on the value and on its slopes.
    h.iB2C2 = -Iavl.v;
    MexCopy(h.gB2C2, -Iavl, kIntrinsic);
    const D IbIntrinsic = Ib1 + Ib2 - Izteb;
    h.iB2E1 = IbIntrinsic.v;
    MexCopy(h.gB2E1, IbIntrinsic, kIntrinsic);
    h.iB1B2 = IB1B2.v;
    // The controls are Vb1e1, Vb2c1, Vb2c2 and Vb2e1, not Vb1b2. Since Vb1b2 = Vb1e1 - Vb2e1, its
    // slope is stored in full under Vb1e1 and subtracted under Vb2e1.
    h.gB1B2 = {IB1B2.d[kDB1B2], IB1B2.d[kDB2C1], IB1B2.d[kDB2C2], IB1B2.d[kDB2E1] - IB1B2.d[kDB1B2]};
    h.iB1E1 = IbS.v;
    h.gB1E1 = IbS.d[0];
    h.GBv = GBv.v;
    h.Gem = Gem.v;
    h.IfrQb = IfrQb.v;
    h.Iavl = Iavl.v;
    h.Ib1 = Ib1.v;
    h.Ib2 = Ib2.v;
    h.Izteb = Izteb.v;
}

// Extrinsic and substrate currents: the densities nBex and XnBex at the extrinsic
// base's edges, the substrate diode Isf, Ib3, the substrate current Isub and the
// extrinsic current Iex, and with the extended extrinsic model (extended) the
// crowding factor Fex with the currents XIex and XIsub beside it.
template <class T>
TARVEX_FORCE_INLINE inline void
MexExtrinsicCurrents(const MexContext<T>& x, const G1<typename T::Real>& Vb1c4,
                     const G1<typename T::Real>& Vbc3, const G1<typename T::Real>& Vsc1,
                     typename T::Real xext, bool extended, G1<typename T::Real>& nBex,
                     G1<typename T::Real>& XnBex, G1<typename T::Real>& Isf, G1<typename T::Real>& Ib3,
                     G1<typename T::Real>& Isub, G1<typename T::Real>& Iex, G1<typename T::Real>& XIex,
                     G1<typename T::Real>& XIsub, G1<typename T::Real>& Fex) {
    using R = typename T::Real;
    const MEX504instance<T>& h = x.h;
    nBex = MexNormDensityLimited(x, Vb1c4);
    XnBex = MexNormDensityLimited(x, Vbc3);
    Isf = MEXdiodeCurrent(x.gmax, h.Iss_T, Vsc1, h.Vt);
    // The numerator makes Ib3 zero at zero bias. The guard is needed because Ibr_T divides the cap
    // handed to TangentExp.
    if (h.Ibr_T > R(0)) {
        const G1<R> eh = TangentExp(Vb1c4 * (R(0.5) * h.VtInv), x.gmax / h.Ibr_T);
        Ib3 = h.Ibr_T * (eh * eh - R(1)) / (eh + h.ExpVlr);
    }
    Isub = MexSubstrateCurrent(x, Vb1c4);
    Iex = (R(0.5) * h.Ik_T * nBex - h.Is_T) * h.invBri_T;
    // Splits the extrinsic currents: 1 - xext stays with Vb1c4 and xext moves to Vbc3. The
    // crowding factor is computed from the unscaled XIMex and XIMsub and only then applied to
    // both. Without the split, XIex and XIsub stay zero and Fex keeps the 1 set by the load.
    if (extended) {
        Iex = Iex * (R(1) - xext);
        Isub = Isub * (R(1) - xext);
        const G1<R> XIMex = xext * (R(0.5) * h.Ik_T * XnBex - h.Is_T) * h.invBri_T;
        const G1<R> XIMsub = xext * MexSubstrateCurrent(x, Vbc3);
        Fex = MexCrowdingFactor(x, Vbc3, XIMex, XIMsub);
        XIex = Fex * XIMex;
        XIsub = Fex * XIMsub;
    }
}

// The intrinsic charges with their capacitances: the emitter's diffusion charge QE
// and its depletion QtE, the collector's depletion QtC, the base charges QBE and
// QBC, the epilayer's Qepi and the excess-phase charge QB1B2.
template <class T>
TARVEX_FORCE_INLINE inline void MexIntrinsicCharges(
    const MexContext<T>& x, const G4<typename T::Real>& Vb2e1, const G4<typename T::Real>& Vb1b2,
    const G4<typename T::Real>& VjE, const G4<typename T::Real>& VtE, const G4<typename T::Real>& VtC,
    const G4<typename T::Real>& q1c, const G4<typename T::Real>& n0, const G4<typename T::Real>& dn0,
    const G4<typename T::Real>& nB, const G4<typename T::Real>& xiw, const G4<typename T::Real>& p0,
    const G4<typename T::Real>& pW, G4<typename T::Real>& QE, G4<typename T::Real>& CapE,
    G4<typename T::Real>& QtE, G4<typename T::Real>& CapTE, G4<typename T::Real>& QtC,
    G4<typename T::Real>& QBE, G4<typename T::Real>& QBC, G4<typename T::Real>& Qepi,
    G4<typename T::Real>& QB1B2) {
    using R = typename T::Real;
    using D = G4<R>;
    const MEX504instance<T>& h = x.h;
    const R pe = x.model.P(kMexPe);
    const R xcje = x.model.P(kMexXcje);
    const R k = h.VtInv * h.invMtau;
    if (h.Qe0 > R(0)) {
        const D e = ExtendedExp(Vb2e1 * k);
        QE = h.Qe0 * (e - R(1));
        // Dividing out k leaves the slope of ExtendedExp with respect to its own argument. CapE is
        // then the derivative of QE by Vb2e1, and its own slope reuses this value in place of a
        // true second derivative.
        const R slope = e.d[kDB2E1] / k;
        CapE = D(h.Qe0 * k * slope);
        CapE.d[kDB2E1] = h.Qe0 * k * k * slope;
    }
    if (h.Cje_T > R(0)) {
        QtE = (R(1) - xcje) * h.Cje_T * VtE;
        const D sj = SmoothMinLogSlope(Vb2e1, h.Vfe, R(0.1) * h.Vde_T);
        const D base = R(1) - VjE * h.invVde_T;
        const D PEm = base.v == R(0) ? D() : SignedPow(base, -pe);
        // The derivative of QtE by Vb2e1, with sj as the slope of VjE. It is built as a value with
        // slopes of its own because QB1B2 multiplies it and must be differentiated in turn; a bare
        // slope of QtE couldn't supply that.
        CapTE = (R(1) - xcje) * h.Cje_T * (PEm * sj + R(3) * (R(1) - sj));
    }
    QtC = x.model.P(kMexXcjc) * h.Cjc_T * VtC;
    QBE = R(0.5) * h.Qb0 * q1c * n0;
    QBC = R(0.5) * h.Qb0 * q1c * nB;
    // The epilayer charge covers only the injected thickness xiw, with the mean of the densities
    // at its two ends plus 1, so it disappears when nothing is injected.
    Qepi = R(0.5) * h.Qepi0 * xiw * (p0 + pW + R(2));
    if (x.model.exphi == 1) {
        QB1B2 = R(0.2) * Vb1b2 * (CapTE + R(0.5) * h.Qb0 * q1c * dn0 + CapE);
        // QBC must take its third before QBE is reduced. From QBE = 3 and QBC = 1 the result is 2
        // and 2, so the total of 4 is kept; in the other order the total would change.
        QBC += QBE / R(3);
        QBE = R(2) / R(3) * QBE;
    }
}

// The one-voltage charges: the extrinsic base-collector region's Qb1c4 and Qbc3,
// the emitter side wall's QtES and the substrate junction's QtS.
template <class T>
TARVEX_FORCE_INLINE inline void
MexExtrinsicCharges(const MexContext<T>& x, const G1<typename T::Real>& Vb1e1,
                    const G1<typename T::Real>& Vb1c4, const G1<typename T::Real>& Vbc3,
                    const G1<typename T::Real>& Vsc1, const G1<typename T::Real>& nBex,
                    const G1<typename T::Real>& XnBex, const G1<typename T::Real>& Fex, typename T::Real xext,
                    bool extended, G1<typename T::Real>& Qb1c4, G1<typename T::Real>& Qbc3,
                    G1<typename T::Real>& QtES, G1<typename T::Real>& QtS) {
    using R = typename T::Real;
    const MEX504instance<T>& h = x.h;
    const R pe = x.model.P(kMexPe);
    const R xcje = x.model.P(kMexXcje);
    // Extrinsic base-collector region.
    G1<R> Qex = MexExtrinsicCharge(x, Vb1c4, nBex);
    // The depletion charge is divided between Vb1c4 and Vbc3 by xext whether or not the extended
    // model is on. The diffusion charge is divided only with it, and only its Vbc3 part carries
    // the crowding factor.
    const G1<R> Qtex = MexExtrinsicDepletionCharge(x, Vb1c4);
    const G1<R> XQtex = xext * MexExtrinsicDepletionCharge(x, Vbc3);
    G1<R> XQex;
    if (extended) {
        Qex = Qex * (R(1) - xext);
        XQex = xext * Fex * MexExtrinsicCharge(x, Vbc3, XnBex);
    }
    Qb1c4 = Qex + (R(1) - xext) * Qtex;
    Qbc3 = XQtex + XQex;
    // The side wall holds the share xcje of the emitter's depletion charge and the intrinsic QtE
    // the rest, with the same law applied to Vb1e1.
    if (xcje * h.Cje_T > R(0)) {
        const G1<R> VjES = SmoothMinLog(Vb1e1, h.Vfe, R(0.1) * h.Vde_T);
        const G1<R> PS = SignedPow(R(1) - VjES * h.invVde_T, R(1) - pe);
        QtES = xcje * h.Cje_T * (h.Vde_T / (R(1) - pe) * (R(1) - PS) + R(3) * (Vb1e1 - VjES));
    }
    if (h.Cjs_T > R(0)) {
        const R ps = x.model.P(kMexPs);
        const G1<R> VjS = SmoothMinLog(Vsc1, h.Vfs, R(0.1) * h.Vds_T);
        QtS = h.Cjs_T * (h.Vds_T / (R(1) - ps) * (R(1) - SignedPow(R(1) - VjS * h.invVds_T, R(1) - ps)) +
                         R(2) * (Vsc1 - VjS));
    }
}
// The capacitances to the instance and the nine charges to their state entries
// (the predictor's, on a predicting pass).
template <class T>
TARVEX_FORCE_INLINE inline void MexKeepCharges(
    std::uint32_t mode, MEX504instance<T>& h, typename T::Real* s0, typename T::Real* s1,
    const std::array<typename T::Real, 11>& v, const G4<typename T::Real>& QE,
    const G4<typename T::Real>& CapE, const G4<typename T::Real>& QtE, const G4<typename T::Real>& CapTE,
    const G4<typename T::Real>& QtC, const G4<typename T::Real>& QBE, const G4<typename T::Real>& QBC,
    const G4<typename T::Real>& Qepi, const G4<typename T::Real>& QB1B2, const G1<typename T::Real>& Qb1c4,
    const G1<typename T::Real>& Qbc3, const G1<typename T::Real>& QtES, const G1<typename T::Real>& QtS) {
    using R = typename T::Real;
    static constexpr std::size_t kCollector[] = {kDB2C1, kDB2C2};
    h.CapTs = QtS.d[0];
    h.CapTeS = QtES.d[0];
    h.CapEx = Qb1c4.d[0];
    h.CapXEx = Qbc3.d[0];
    // Here Vb2e1 comes first, unlike the order used for the conductances. MexIntegrateCharges
    // rearranges the entries when it forms the companions.
    static constexpr std::size_t kByVb2e1[] = {kDB2E1, kDB2C1, kDB2C2};
    MexCopy(h.CapBE, QBE, kByVb2e1);
    h.CapTE = CapTE.v;
    h.CapE = CapE.v;
    MexCopy(h.CapBC, QBC, kByVb2e1);
    MexCopy(h.CapTC, QtC, kCollector);
    MexCopy(h.CapEpi, Qepi, kCollector);
    static constexpr std::size_t kExcess[] = {kDB2E1, kDB2C1, kDB2C2, kDB1B2};
    MexCopy(h.CapB1B2, QB1B2, kExcess);

    // The outer voltages are summed along internal branches: c3-c and b-c3 give b-c, while e1-e
    // and b1-e1 less b1-b give b-e.
    const R Vbc = v[kMexSVc3c] + v[kMexSVbc3];
    const R Vbe = v[kMexSVe1e] + v[kMexSVb1e1] - v[kMexSVb1b];
    // The position in this array fixes the state entry, so the order must match the state enum
    // from kMexQbco on. Each charge takes two entries, the charge and then its current.
    const std::array<R, 9> charges = {
        h.Cbco_M * Vbc,       h.Cbeo_M * Vbe,         QtS.v,  QtES.v, Qb1c4.v, Qbc3.v,
        QtE.v + QBE.v + QE.v, QtC.v + QBC.v + Qepi.v, QB1B2.v};
    for (std::size_t q = 0; q < 9; ++q) {
        const std::size_t slot = kMexQbco + 2 * q;
        if (mode & MODEINITPRED)
            s0[slot] = s1[slot];
        else
            s0[slot] = charges[q];
        // The first transient point also fills the previous state, so the integration starts with
        // no difference in charge.
        if (mode & MODEINITTRAN) s1[slot] = s0[slot];
    }
}

// The one-voltage branches' currents and conductances, and the values the probes read.
template <class T>
TARVEX_FORCE_INLINE inline void
MexKeepExtrinsic(MEX504instance<T>& h, const G1<typename T::Real>& Isf, const G1<typename T::Real>& Ib3,
                 const G1<typename T::Real>& Iex, const G1<typename T::Real>& Isub,
                 const G1<typename T::Real>& XIex, const G1<typename T::Real>& XIsub) {
    h.iSC1 = Isf.v;
    h.gSC1 = Isf.d[0];
    // Ib3 and Iex share one branch and can be added slope by slope because both depend on Vb1c4.
    // Isub depends on it too, but it flows to the substrate and is kept apart.
    h.iB1C4 = Ib3.v + Iex.v;
    h.gB1C4 = Ib3.d[0] + Iex.d[0];
    h.iB1S = Isub.v;
    h.gB1S = Isub.d[0];
    h.iBC3 = XIex.v;
    h.gBC3 = XIex.d[0];
    h.iBS = XIsub.v;
    h.gBS = XIsub.d[0];
    h.Ib3 = Ib3.v;
    h.Iex = Iex.v;
    h.Isub = Isub.v;
    h.XIex = XIex.v;
    h.XIsub = XIsub.v;
}

// The charges' integration: every charge's companion conductances and equivalent current.
template <class T>
TARVEX_FORCE_INLINE inline void MexIntegrateCharges(CKTcircuit<T>* circuit, MEX504instance<T>& h,
                                                    typename T::Real* s0, typename T::Real* s1,
                                                    const std::array<typename T::Real, 11>& v) {
    using R = typename T::Real;
    const int ist = static_cast<int>(h.state);
    NIintegrate(circuit, &h.GeqBco, &h.CeqBco, h.Cbco_M, ist + int(kMexQbco));
    NIintegrate(circuit, &h.GeqBeo, &h.CeqBeo, h.Cbeo_M, ist + int(kMexQbeo));
    NIintegrateGeq(circuit, &h.GeqTs, ist + int(kMexQts), h.CapTs);
    NIintegrateGeq(circuit, &h.GeqTeS, ist + int(kMexQtes), h.CapTeS);
    NIintegrateGeq(circuit, &h.GeqEx, ist + int(kMexQex), h.CapEx);
    NIintegrateGeq(circuit, &h.GeqXEx, ist + int(kMexQxex), h.CapXEx);
    // The integration leaves the charge's current in the entry after the charge, so these lines
    // must follow it. Subtracting conductance times voltage leaves the constant part of the linear
    // companion.
    h.CeqTs = s0[kMexQts + 1] - h.GeqTs * v[kMexSVsc1];
    h.CeqTeS = s0[kMexQtes + 1] - h.GeqTeS * v[kMexSVb1e1];
    h.CeqEx = s0[kMexQex + 1] - h.GeqEx * v[kMexSVb1c4];
    h.CeqXEx = s0[kMexQxex + 1] - h.GeqXEx * v[kMexSVbc3];
    const R ag0 = static_cast<R>(circuit->CKTag[0]);
    const R b2c1 = v[kMexSVb2c1], b2c2 = v[kMexSVb2c2], b2e1 = v[kMexSVb2e1];
    // Conductances are stored in the order Vb2c1, Vb2c2, Vb2e1, whereas CapBE starts with Vb2e1,
    // hence the shifted indices. CapTE and CapE depend on Vb2e1 alone and are added only to its
    // entry.
    h.GeqB2E1 = {ag0 * h.CapBE[1], ag0 * h.CapBE[2], ag0 * (h.CapTE + h.CapBE[0] + h.CapE)};
    NIintegrateState(circuit, ist + int(kMexQb2e1));
    h.CeqB2E1 = s0[kMexQb2e1 + 1] - h.GeqB2E1[0] * b2c1 - h.GeqB2E1[1] * b2c2 - h.GeqB2E1[2] * b2e1;
    // QtC and Qepi keep slopes for the two collector voltages only, so Vb2e1 enters through QBC
    // alone.
    h.GeqB2C2 = {ag0 * (h.CapBC[1] + h.CapTC[0] + h.CapEpi[0]), ag0 * (h.CapBC[2] + h.CapTC[1] + h.CapEpi[1]),
                 ag0 * h.CapBC[0]};
    NIintegrateState(circuit, ist + int(kMexQb2c2));
    h.CeqB2C2 = s0[kMexQb2c2 + 1] - h.GeqB2C2[0] * b2c1 - h.GeqB2C2[1] * b2c2 - h.GeqB2C2[2] * b2e1;
    h.GeqB1B2 = {ag0 * h.CapB1B2[1], ag0 * h.CapB1B2[2], ag0 * h.CapB1B2[0], ag0 * h.CapB1B2[3]};
    NIintegrateState(circuit, ist + int(kMexQb1b2));
    h.CeqB1B2 = s0[kMexQb1b2 + 1] - h.GeqB1B2[0] * b2c1 - h.GeqB1B2[1] * b2c2 - h.GeqB1B2[2] * b2e1 -
                h.GeqB1B2[3] * v[kMexSVb1b2];
    // MexKeepCharges has already put the charges into the previous state; this adds their
    // currents, which exist only after the integration.
    if (circuit->mode & MODEINITTRAN)
        for (std::size_t q = 0; q < 9; ++q)
            s1[kMexQbco + 2 * q + 1] = s0[kMexQbco + 2 * q + 1];
}

// This call's voltages to their state entries and to the instance.
template <class T>
TARVEX_FORCE_INLINE inline void MexKeepVoltages(MEX504instance<T>& h, typename T::Real* s0,
                                                const std::array<typename T::Real, 11>& v) {
    // The state copy is what the next call limits against. The copy on the instance is what the
    // stamping pass needs to form its equivalent currents.
    for (std::size_t k = 0; k < 11; ++k)
        s0[k] = v[k];
    h.Vb2c1 = v[kMexSVb2c1];
    h.Vb2c2 = v[kMexSVb2c2];
    h.Vb2e1 = v[kMexSVb2e1];
    h.Vb1e1 = v[kMexSVb1e1];
    h.Vb1b2 = v[kMexSVb1b2];
    h.Ve1e = v[kMexSVe1e];
    h.Vc3c = v[kMexSVc3c];
    h.Vb1c4 = v[kMexSVb1c4];
    h.Vbc3 = v[kMexSVbc3];
    h.Vb1b = v[kMexSVb1b];
    h.Vsc1 = v[kMexSVsc1];
}

} // namespace

// Flattened: the steps' helpers are inlined with them, so that no step's result
// passes through a copy of its own.
template <class T>
TARVEX_FLATTEN void MEX504loadInstance(CKTcircuit<T>* circuit, const MEX504model<T>& model,
                                       MEX504instance<T>& h) {
    using R = typename T::Real;
    using D = G4<R>;
    const std::uint32_t mode = circuit->mode;
    // Both pointers are moved to the instance's first entry, so the steps can index them directly
    // with the state enum.
    R* const s0 = circuit->states[0].data() + h.state;
    R* const s1 = circuit->states[1].data() + h.state;
    const MexContext<T> x{model, h, static_cast<R>(circuit->CKTgmax)};

    std::array<R, 11> v{};
    std::uint8_t check = 0;
    // Voltages taken as given are not limited, and check stays zero for them.
    if (MexChooseVoltages(circuit, model, h, v)) check = MexLimit(h, s0, v);
    const D Vb2c1 = D::Variable(v[kMexSVb2c1], kDB2C1);
    const D Vb2c2 = D::Variable(v[kMexSVb2c2], kDB2C2);
    const D Vb2e1 = D::Variable(v[kMexSVb2e1], kDB2E1);
    const D Vb1b2 = D::Variable(v[kMexSVb1b2], kDB1B2);

    // Values created here start at zero with zero slopes. Steps that skip a branch, such as
    // avalanche or tunnelling, rely on that instead of writing zeros.
    D If, IfE, pW, Vc1c2, Ic1c2, p0, eB2C2, xiw, Vch, Icap, Ir;
    MexForwardAndEpilayer(x, Vb2c1, Vb2c2, Vb2e1, If, IfE, pW, Vc1c2, Ic1c2, p0, eB2C2, xiw, Vch, Icap, Ir);
    D VjE, PE, VtE, VtC, q1, q1c;
    MexDepletionAndEarly(x, Vb2c1, Vb2e1, Vc1c2, Ic1c2, Icap, Vch, VjE, PE, VtE, VtC, q1, q1c);
    D n0, dn0, nB, qB, IfrQb, In, GBv, IB1B2;
    MexBaseChargeAndCurrent(x, Vb2e1, Vb1b2, IfE, Ir, eB2C2, q1, q1c, n0, dn0, nB, qB, IfrQb, In, GBv, IB1B2);
    D Iavl, Gem;
    MexAvalancheOf(x, Vb2c1, Ic1c2, Icap, xiw, GBv, qB, Iavl, Gem);
    const G1<R> Vb1e1 = G1<R>::Variable(v[kMexSVb1e1], 0);
    D Ib1, Ib2, Izteb;
    G1<R> IbS;
    MexIntrinsicBaseCurrents(x, Vb2e1, Vb1e1, If, IfE, Ir, VtC, PE, Ib1, IbS, Ib2, Izteb);
    MexKeepIntrinsic(h, Ic1c2, In, Iavl, Ib1, Ib2, Izteb, IB1B2, IbS, GBv, Gem, IfrQb);

    const G1<R> Vb1c4 = G1<R>::Variable(v[kMexSVb1c4], 0);
    const G1<R> Vbc3 = G1<R>::Variable(v[kMexSVbc3], 0);
    const G1<R> Vsc1 = G1<R>::Variable(v[kMexSVsc1], 0);
    const R xext = model.P(kMexXext);
    const bool extended = model.exmod == 1 && xext != R(0);
    G1<R> nBex, XnBex, Isf, Ib3, Isub, Iex, XIex, XIsub, Fex(R(1));
    MexExtrinsicCurrents(x, Vb1c4, Vbc3, Vsc1, xext, extended, nBex, XnBex, Isf, Ib3, Isub, Iex, XIex, XIsub,
                         Fex);

    // A plain DC pass skips the charges altogether and leaves the instance's capacitances and
    // companions as they were.
    if ((mode & (MODETRAN | MODEAC | MODEINITSMSIG)) != 0) {
        D QE, CapE, QtE, CapTE, QtC, QBE, QBC, Qepi, QB1B2;
        MexIntrinsicCharges(x, Vb2e1, Vb1b2, VjE, VtE, VtC, q1c, n0, dn0, nB, xiw, p0, pW, QE, CapE, QtE,
                            CapTE, QtC, QBE, QBC, Qepi, QB1B2);
        G1<R> Qb1c4, Qbc3, QtES, QtS;
        MexExtrinsicCharges(x, Vb1e1, Vb1c4, Vbc3, Vsc1, nBex, XnBex, Fex, xext, extended, Qb1c4, Qbc3, QtES,
                            QtS);
        MexKeepCharges(mode, h, s0, s1, v, QE, CapE, QtE, CapTE, QtC, QBE, QBC, Qepi, QB1B2, Qb1c4, Qbc3,
                       QtES, QtS);
        MexIntegrateCharges(circuit, h, s0, s1, v);
    }

    MexKeepExtrinsic(h, Isf, Ib3, Iex, Isub, XIex, XIsub);
    // After limiting, the currents belong to other voltages than the solver's solution, so this
    // iterate must not be accepted as converged.
    if (check && !((mode & MODEINITFIX) && h.Off())) MexMarkNotConverged(circuit, h);
    // This has to come last, since limiting reads the previous voltages from the same state
    // entries.
    MexKeepVoltages(h, s0, v);
}

template <class T>
void MEX504load(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    // Instances can be evaluated in any order, because each call writes to its own record and
    // state entries. The shared convergence counter is the exception, and it is updated
    // atomically.
    EvaluateEachInstance<MEX504model<T>>(pairs, worker,
                                         [circuit](const MEX504model<T>& model, MEX504instance<T>& h) {
                                             MEX504loadInstance(circuit, model, h);
                                         });
}

namespace {

// Adds the branches of one instance to the matrix and the right-hand side.
template <class T> struct MexStamper {
    using R = typename T::Real;
    MEX504instance<T>& h;
    std::vector<R>& rhs;

    // Adds to the element instead of assigning it, since other branches and other devices
    // contribute to the same one.
    void Add(Mex504Node row, Mex504Node col, R value) {
        *h.elements[static_cast<std::size_t>(kMexCellOf[row][col])] += value;
    }
    // A branch from p to q whose current c is linearised in one or more control voltages between
    // nodes a and b. A conductance of 2 puts +2 and -2 in row p under a and b, and the opposite in
    // row q, so what leaves one node enters the other.
    template <std::size_t N> void Branch(Mex504Node p, Mex504Node q, R c, const std::array<MexControl<R>, N>& g) {
        rhs[static_cast<std::size_t>(h.Node(p))] -= c;
        rhs[static_cast<std::size_t>(h.Node(q))] += c;
        for (const MexControl<R>& k : g) {
            Add(p, k.a, k.g);
            Add(p, k.b, -k.g);
            Add(q, k.a, -k.g);
            Add(q, k.b, k.g);
        }
    }
    // The special case of a branch controlled by its own voltage, with no equivalent current for
    // the right-hand side.
    void Conductance(Mex504Node p, Mex504Node q, R g) {
        Add(p, p, g);
        Add(p, q, -g);
        Add(q, p, -g);
        Add(q, q, g);
    }
};

} // namespace

template <class T> void MEX504stamp(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    const std::uint32_t mode = circuit->mode;
    const bool charges = (mode & (MODETRAN | MODEAC | MODETRANOP)) != 0;
    const R gmin = static_cast<R>(circuit->CKTgmin);
    StampEachLiveInstance<MEX504model<T>>(circuit, [&](const MEX504model<T>& model,
                                                       MEX504instance<T>& h) TARVEX_FORCE_INLINE {
        const R type = static_cast<R>(model.type);
        // Gives the tangent's current at zero voltage, signed back to the real polarity. For i = 1
        // mA, g = 0.04 S and v = 0.7 V it is 0.001 - 0.028 = -0.027 A, and +0.027 A for a PNP. The
        // conductances need no sign, because the type enters them twice.
        const auto ceq = [type](R i, std::initializer_list<std::pair<R, R>> gv) {
            for (const auto& [g, v] : gv)
                i -= g * v;
            return type * i;
        };
        // The first conductance pairs with Vb1e1 and the last with Vb2e1, matching the way
        // MexKeepIntrinsic replaced the slope by Vb1b2.
        h.ceqB1B2 =
            ceq(h.iB1B2,
                {{h.gB1B2[0], h.Vb1e1}, {h.gB1B2[1], h.Vb2c1}, {h.gB1B2[2], h.Vb2c2}, {h.gB1B2[3], h.Vb2e1}});
        h.ceqB2E1 = ceq(h.iB2E1, {{h.gB2E1[0], h.Vb2c1}, {h.gB2E1[1], h.Vb2c2}, {h.gB2E1[2], h.Vb2e1}});
        h.ceqB1C4 = ceq(h.iB1C4, {{h.gB1C4, h.Vb1c4}});
        h.ceqC1C2 = ceq(h.iC1C2, {{h.gC1C2[0], h.Vb2c1}, {h.gC1C2[1], h.Vb2c2}});
        h.ceqC2E1 = ceq(h.iC2E1, {{h.gC2E1[0], h.Vb2c1}, {h.gC2E1[1], h.Vb2c2}, {h.gC2E1[2], h.Vb2e1}});
        h.ceqSC1 = ceq(h.iSC1, {{h.gSC1, h.Vsc1}});
        // The substrate currents are controlled by base-collector voltages, Vb1c4 here and Vbc3
        // for the BS branch, not by the voltage across their own branch.
        h.ceqB1S = ceq(h.iB1S, {{h.gB1S, h.Vb1c4}});
        h.ceqB1E1 = ceq(h.iB1E1, {{h.gB1E1, h.Vb1e1}});
        h.ceqBC3 = ceq(h.iBC3, {{h.gBC3, h.Vbc3}});
        h.ceqBS = ceq(h.iBS, {{h.gBS, h.Vbc3}});
        MexStamper<T> stamper{h, circuit->rhs};
        MexVisitBranches(h, type, gmin, charges, model.exphi == 1, model.P(kMexXcje), stamper);
    });
}

// The template bodies live in this source file, so each precision the solver uses has to be
// instantiated here explicitly.
#define TARVEX_MEX504_LOAD(T)                                                                                \
    template void MEX504loadInstance<T>(CKTcircuit<T>*, const MEX504model<T>&, MEX504instance<T>&);
TARVEX_MEX504_LOAD(solver_traits::Binary64T)
TARVEX_MEX504_LOAD(solver_traits::Binary80T)
#undef TARVEX_MEX504_LOAD
TARVEX_INSTANTIATE_SLOT(PairsSlot, MEX504load)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, MEX504stamp)

} // namespace tarvex
