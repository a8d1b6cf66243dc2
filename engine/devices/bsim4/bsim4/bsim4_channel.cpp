// The DC half of the BSIM4 evaluation of one instance: the source and drain
// junction diodes with breakdown and trap-assisted tunnelling, then in the
// frame of the instance's mode the effective body bias, threshold voltage,
// gate depletion, effective overdrive, mobility, saturation, drain current with
// its output-resistance effects, substrate current and source-end velocity
// limit; then the gate-resistance, external-resistance, GIDL/GISL and gate
// tunnelling currents and the finger scaling. Every controlled quantity is
// carried with its derivatives, so the conductances are those of the written
// currents.
#include "engine/core/force_inline.h"
#include "engine/core/libm_quiet.h"
#include "engine/devices/bsim4/bsim4/bsim4_device.h"
#include "engine/devices/bsim4/bsim4/bsim4_eval.h"
#include "engine/devices/bsim4/bsim4/bsim4_param_ids.h"

#include <cmath>

namespace tarvex {

namespace {

// ln(1 + MIN_EXP) as double arithmetic gives it.
constexpr double kB4LogOneMinExp = 1.7763568394002489e-15;

// A value v with its slopes d[] to the gate, drain and body voltage of the frame, written in that
// order: V(x, 1, 0, 0) is a gate voltage. The source slope isn't carried; where it is needed it is
// minus the sum of the other three.
template <class R> using V = Bsim4Dual<R>;

// The value helpers are inlined where they are used, so that their operands and
// results stay in registers instead of passing through memory.

// 1 + x, kept away from zero below -0.5 (and likewise the other smoothings).
template <class R> TARVEX_FORCE_INLINE inline V<R> B4Above(const V<R>& x, R knee, R a, R b, R c, R d) {
    // x >= knee: 1 + x; else (a + b x) / (c + d x)
    if (x.v >= knee) return R(1) + x;
    // With the constants (1, 3, 3, 8) and the knee at -0.5, the two forms meet in value and slope:
    // 1 + x gives 0.5 and (1 - 1.5) / (3 - 4) gives 0.5, both with slope 1. For very negative x
    // the result levels off at 3/8, so a divisor or factor built from it can't reach zero.
    return (a + b * x) / (c + d * x);
}

// exp with the model's bounds and the derivative that goes with them.
template <class R> TARVEX_FORCE_INLINE inline V<R> B4ExpBounded(const V<R>& x) {
    // Past either bound the result is a constant without slopes, so a clamped exponential adds
    // nothing to the conductances. B4Dexp differs: above the bound it goes on rising with a
    // constant slope.
    if (x.v > R(kB4ExpThreshold)) return V<R>(R(kB4MaxExp));
    if (x.v < -R(kB4ExpThreshold)) return V<R>(R(kB4MinExp));
    return exp(x);
}

// exp continued linearly above the bound (DEXP).
template <class R> R B4Dexp(R a, R& slope) {
    if (a > R(kB4ExpThreshold)) {
        slope = R(kB4MaxExp);
        // Continues along the tangent: two units above the threshold the value is 3 times
        // kB4MaxExp. The returned slope is that of this line, so current and conductance still
        // agree where the true exponential would overflow.
        return R(kB4MaxExp) * (R(1) + a - R(kB4ExpThreshold));
    }
    if (a < -R(kB4ExpThreshold)) {
        slope = 0;
        return R(kB4MinExp);
    }
    const R e = ExpQuiet(a);
    slope = e;
    return e;
}

// The short-channel factor e / ((e - 1)^2 + 2 e MIN_EXP) of x, floored at the bound.
template <class R> TARVEX_FORCE_INLINE inline V<R> B4ShortChannel(const V<R>& x) {
    if (x.v < R(kB4ExpThreshold)) {
        const V<R> e = exp(x);
        const V<R> t = e - R(1);
        // The second term keeps the divisor off zero. At x = 0, e is 1 and t is 0, which leaves 1
        // / (2 MIN_EXP), large but finite.
        return e / (t * t + R(2) * R(kB4MinExp) * e);
    }
    // For large e the factor tends to 1 / (e - 2), which is used here with e at its bound. The
    // result is constant, so its slopes are zero.
    return V<R>(R(1) / (R(kB4MaxExp) - R(2)));
}

// Gate depletion of the poly gate: the effective gate voltage and its slope.
// t1: 1e6 q epsgate ngate / coxe^2.
template <class R>
TARVEX_FORCE_INLINE inline void BSIM4polyDepletion(R phi, R ngate, R epsgate, R t1, R vg, R& vgEff,
                                                   R& slope) {
    // Outside this doping window, at or below phi, or with a zero gate permittivity, the gate
    // voltage passes through with slope 1. The window also keeps t1, a divisor below, from being
    // formed with a zero ngate.
    if (ngate > R(1e18) && ngate < R(1e25) && vg > phi && epsgate != R(0)) {
        const R t8 = vg - phi;
        const R t4 = std::sqrt(R(1) + R(2) * t8 / t1);
        // Equal to t1 (t4 - 1), but written as a quotient so that no digits cancel when t8 is
        // small against t1.
        const R t2 = R(2) * t8 / (t4 + R(1));
        const R t3 = R(0.5) * t2 * t2 / t1;
        const R t7 = R(1.12) - t3 - R(0.05);
        const R t6 = std::sqrt(t7 * t7 + R(0.224));
        // Smooth minimum of the depletion drop t3 and 1.12. With no drop, t7 is 1.07 and t6 is
        // sqrt(1.1449 + 0.224) = 1.17, so t5 = 1.12 - 0.5 * 2.24 = 0. The effective voltage
        // therefore joins the undepleted branch at vg = phi without a step.
        const R t5 = R(1.12) - R(0.5) * (t7 + t6);
        vgEff = vg - t5;
        // The chain rule through t3 and t5: t3 has slope 1 - 1 / t4, and t5 follows t3 with 0.5 (1
        // + t7 / t6). A change to the value's formula has to be repeated here, since this helper
        // works on plain numbers and not on V.
        slope = R(1) - (R(0.5) - R(0.5) / t4) * (R(1) + t7 / t6);
    } else {
        vgEff = vg;
        slope = R(1);
    }
}

// Current and conductance of one junction diode (with gmin).
template <class R> struct B4Diode {
    // ivFwd has two readings: diomod 1 takes it as the bare exponential current and subtracts isat
    // itself, the last mode takes it as the complete current at vFwd. The values at vFwd and vRev
    // must belong to the same isat and nvtm, or the current jumps where the branches meet.
    R isat, nvtm, xExpBV, bv, xjbv, vFwd, ivFwd, slpFwd, vRev, ivRev, slpRev;
};

template <class R>
TARVEX_FORCE_INLINE inline void B4DiodeCurrent(std::int32_t diomod, const B4Diode<R>& d, R v, R gmin, R& cur,
                                               R& cond) {
    // Without saturation current only the gmin path remains. Returning here also means that the
    // forms below are reached with a positive isat only.
    if (d.isat <= R(0)) {
        cond = gmin;
        cur = gmin * v;
        return;
    }
    const R n = d.nvtm, is = d.isat;
    if (diomod == 0) {
        const R evb = ExpQuiet(v / n);
        // The breakdown exponential, which grows as v falls below -bv. It is subtracted from the
        // current but added to the conductance, because its own slope is negative. This mode
        // bounds neither exponent.
        const R t1 = d.xjbv * ExpQuiet(-(d.bv + v) / n);
        cond = is * (evb + t1) / n + gmin;
        cur = is * (evb + d.xExpBV - t1 - R(1)) + gmin * v;
    } else if (diomod == 1) {
        const R t2 = v / n;
        if (t2 < -R(kB4ExpThreshold)) {
            cond = gmin;
            // The exponential is held at its lower bound, leaving close to -is plus the gmin
            // current, and its conductance is dropped so that only gmin is left.
            cur = is * (R(kB4MinExp) - R(1)) + gmin * v;
        } else if (v <= d.vFwd) {
            const R evb = ExpQuiet(t2);
            cond = is * evb / n + gmin;
            cur = is * (evb - R(1)) + gmin * v;
        } else {
            // Above vFwd the exponential is replaced by its tangent: ivFwd / n is the slope of an
            // exponential whose value is ivFwd. The current goes on linearly and can't overflow
            // during the iterations.
            const R t0 = d.ivFwd / n;
            cond = t0 + gmin;
            cur = d.ivFwd - is + t0 * (v - d.vFwd) + gmin * v;
        }
    } else {
        const auto expo = [&](R& evb, R& devb) {
            const R t0 = v / n;
            if (t0 < -R(kB4ExpThreshold)) {
                evb = R(kB4MinExp);
                devb = 0;
            } else {
                evb = ExpQuiet(t0);
                devb = evb / n;
            }
        };
        if (v < d.vRev) {
            R evb, devb;
            expo(evb, devb);
            const R t1 = evb - R(1);
            // Below vRev the breakdown part is a straight line multiplied by (evb - 1). The
            // conductance is the product rule on these two factors, so both lines have to change
            // together.
            const R t2 = d.ivRev + d.slpRev * (v - d.vRev);
            cond = devb * t2 + t1 * d.slpRev + gmin;
            cur = t1 * t2 + gmin * v;
        } else if (v <= d.vFwd) {
            R evb, devb;
            expo(evb, devb);
            const R t1 = (d.bv + v) / n;
            R t2, t3;
            // Far from breakdown the exponential is held at its lower bound with zero slope.
            // Otherwise t3 is the slope of t2, a negative number, and subtracting it raises the
            // conductance.
            if (t1 > R(kB4ExpThreshold)) {
                t2 = R(kB4MinExp);
                t3 = 0;
            } else {
                t2 = ExpQuiet(-t1);
                t3 = -t2 / n;
            }
            cond = is * (devb - d.xjbv * t3) + gmin;
            cur = is * (evb + d.xExpBV - R(1) - d.xjbv * t2) + gmin * v;
        } else {
            cond = d.slpFwd + gmin;
            cur = d.ivFwd + d.slpFwd * (v - d.vFwd) + gmin * v;
        }
    }
}

// Whether the additions of a tunnelling part without saturation current, both
// signed zeros, leave the current and conductance as they are: neither is a
// negative zero, and with the part's bounded vts and n (Bsim4TunnellingBounded)
// every factor of the products is finite, so that none of them is a NaN.
template <class R> bool B4TunnellingKeeps(R v, R cur, R cond) {
    const auto negativeZero = [](R x) { return x == R(0) && std::signbit(x); };
    // A negative zero matters because adding a positive zero turns it into a positive one, which
    // changes the bits. A NaN in v fails the comparison with 1e50, so it isn't skipped and still
    // reaches the current.
    return !negativeZero(cur) && !negativeZero(cond) && std::fabs(v) < R(1e50);
}

// Trap-assisted tunnelling of one junction part: adds to the current and conductance.
template <class R> void B4Tunnelling(R isat, R vts, R n, R v, R& cur, R& cond) {
    if (isat == R(0) && Bsim4TunnellingBounded(vts, n) && B4TunnellingKeeps(v, cur, cond)) return;
    R slope, t;
    // The exponent contains vts / (vts - v), which has a pole at v = vts. Once the distance falls
    // under a thousandth of vts the ratio is held at 1000, the value it has at that border, so the
    // exponent is continuous. With vts = 10 and v = 9.995 the distance 0.005 is below 0.01 and the
    // fixed ratio applies. Voltages beyond vts take this branch too.
    if (vts - v < vts * R(1e-3)) {
        t = B4Dexp(-v / n * R(1000), slope);
        cond += isat * slope / n * R(1000);
    } else {
        const R t9 = R(1) / (vts - v);
        t = B4Dexp(-v / n * vts * t9, slope);
        // The bracket is the derivative of v / (vts - v) divided by its vts factor, from the
        // quotient rule. The signs of the exponent and of the subtraction from cur cancel, hence
        // the addition.
        cond += isat * slope * vts / n * (t9 + v * t9 * t9);
    }
    // The 1 makes the part vanish at zero bias. Under reverse bias t exceeds 1 and the current
    // turns more negative. This helper accumulates, so cur and cond must already hold the diode's
    // values.
    cur -= isat * (t - R(1));
}

// n vtm ln(1 + exp(x / (n vtm))) with the bounds of the model's overdrive forms.
template <class R> TARVEX_FORCE_INLINE inline V<R> B4SoftPlus(const V<R>& x, const V<R>& scale) {
    const V<R> arg = x / scale;
    if (arg.v > R(kB4ExpThreshold)) return x;
    // Keeps a tiny positive value instead of zero. Its slopes come only from scale, so with a
    // constant scale they are zero.
    if (arg.v < -R(kB4ExpThreshold)) return scale * R(kB4LogOneMinExp);
    return scale * log(R(1) + exp(arg));
}

// One gate tunnelling exponential of the form A * exp(B (a + (a c - b) X - b c X^2)).
template <class R> TARVEX_FORCE_INLINE inline V<R> B4TunnelExp(R bcoef, R a, R b, R c, const V<R>& x) {
    // The bracket is (a - b X)(1 + c X) multiplied out. The coefficients are plain numbers, so
    // slopes enter through X alone, and none remain where the exponential is clamped.
    const V<R> t5 = bcoef * (a + (a * c - b) * x - (b * c) * (x * x));
    return B4ExpBounded(t5);
}

// Whether the kept body terms were made at this body bias. An equal value
// makes the same bits of every term: the bias enters only as (Vbs - vbsc) -
// 0.001, where a zero of either sign gives the same difference (a p-channel
// device's zero bias changes sign between the prediction and the solution).
template <class R> inline bool B4SameBias(const Bsim4BodyTerms<R>& body, R vbs) {
    // Only the bias is compared. Anything else that feeds B4MakeBodyTerms, such as the size
    // parameters, the temperature terms or epssub, must clear valid when it changes, or the old
    // terms go on being used. A NaN bias never compares equal and leads to a new calculation. The
    // terms hold in both modes, since the bias is seeded alike in each.
    return body.valid && body.vbs == vbs;
}

// The body terms at Vbs (the body bias of the instance's frame), in the
// operations of the channel's steps 5 to 7 and 13 that depend on nothing else.
template <class T>
void B4MakeBodyTerms(const BSIM4model<T>& model, BSIM4instance<T>& here, const V<typename T::Real>& Vbs,
                     typename T::Real epssub) {
    using R = typename T::Real;
    const bsim4SizeDependParam<T>& p = *here.pParam;
    const R type = static_cast<R>(model.type);
    const R leff = p.leff;
    Bsim4BodyTerms<R>& body = here.body;

    // 5. Effective body bias.
    V<R> t0 = Vbs - here.vbsc - R(0.001);
    // The root needs vbsc at or below zero. The smoothing bounds the bias from below by vbsc and
    // leaves zero bias in place: with vbsc = -3 and Vbs = 0, t0 is 2.999 and t1 is sqrt(9.006001)
    // = 3.001, so Vbseff = -3 + 0.5 * 6 = 0.
    V<R> t1 = sqrt(t0 * t0 - R(0.004) * here.vbsc);
    // Both forms are algebraically the same. For negative t0 the sum t0 + t1 would cancel nearly
    // all digits, so it is replaced by a quotient over t1 - t0, where the terms add.
    V<R> Vbseff = t0.v >= R(0) ? here.vbsc + R(0.5) * (t0 + t1) : here.vbsc * (R(1) - R(0.002) / (t1 - t0));
    {
        const R t9 = R(0.95) * p.phi;
        const V<R> a = t9 - Vbseff - R(0.001);
        const V<R> b = sqrt(a * a + R(0.004) * t9);
        // The same smoothing from above, towards 0.95 phi. Since b is larger than the magnitude of
        // a, the result stays below that limit, so with a positive phi Phis stays above 0.05 phi
        // and the square root and the divisions by it below are defined.
        Vbseff = t9 - R(0.5) * (a + b);
    }
    const V<R> Phis = p.phi - Vbseff;
    const V<R> sqrtPhis = sqrt(Phis);
    const V<R> Xdep = p.Xdep0 * sqrtPhis * here.invSqrtPhi;

    // 6. Threshold voltage, but for the DIBL shift.
    const V<R> sqrtXdep = sqrt(Xdep);
    const R v0 = p.vbi - p.phi;
    const V<R> lt1 = model.factor1 * sqrtXdep * B4Above<R>(p.dvt2 * Vbseff, R(-0.5), R(1), R(3), R(3), R(8));
    const V<R> ltw = model.factor1 * sqrtXdep * B4Above<R>(p.dvt2w * Vbseff, R(-0.5), R(1), R(3), R(3), R(8));
    // theta0 is kept by itself as well as inside deltVth, because the subthreshold swing weights
    // its coupling capacitances with it. A change to this length factor therefore moves both the
    // threshold and the swing.
    const V<R> theta0 = B4ShortChannel(here.dvt1L / lt1);
    const V<R> thetavth = p.dvt0 * theta0;
    const V<R> deltVth = thetavth * v0;
    const V<R> narrowShort = p.dvt0w * B4ShortChannel(here.dvt1wWL / ltw) * v0;
    const R tempRatio = model.loadTempRatio;
    const V<R> tempTerm = here.lpeTerm + (here.kt1Size + p.kt2 * Vbseff) * tempRatio;
    const R vthNarrowW = here.vthNarrowW;
    V<R> dibl = here.eta0 + p.etab * Vbseff;
    // Keeps the drain coefficient positive. At 1e-4 both sides give 1e-4 with slope 1; a raw value
    // of 0 becomes 2e-4 / 3, about 6.7e-5, and very negative values tend to 5e-5.
    if (dibl.v < R(1e-4)) dibl = (R(2e-4) - dibl) / (R(3) - R(2e4) * dibl);
    const R lpeVb = here.lpeVb;
    // Everything in the threshold voltage that doesn't depend on the drain. B4ThresholdOf
    // subtracts the DIBL shift and, if present, adds the pocket implant term, so neither may be
    // included here.
    body.vthBody = type * here.vth0 + (p.k1ox * sqrtPhis - p.k1 * p.sqrtPhi) * lpeVb - here.k2ox * Vbseff -
                   deltVth - narrowShort + (p.k3 + p.k3b * Vbseff) * vthNarrowW + tempTerm;
    body.thetavth = thetavth.v;

    // 7. Subthreshold swing: its depletion term.
    const V<R> tmp1 = epssub / Xdep;
    // Kept as a plain value, with the slopes of tmp1 dropped.
    body.nstar = here.vtmOverQ * (model.coxe + tmp1.v + p.cit);

    // 13. Bulk charge factor: its parts that do not follow the overdrive.
    const V<R> t9 = R(0.5) * p.k1ox * lpeVb / sqrtPhis;
    body.tt1 = t9 + here.k2ox - p.k3b * vthNarrowW;
    const V<R> t9x = sqrt(p.xj * Xdep);
    const V<R> t5 = leff / (leff + R(2) * t9x);
    body.t2 = p.a0 * t5 + here.b0Term;
    body.t7 = t5 * t5 * t5;
    const V<R> k = p.keta * Vbseff;
    // The two forms meet at k = -0.9: 1 / 0.1 = 10 and (17 - 18) / (0.8 - 0.9) = 10. Beyond that
    // the factor levels off at 20 instead of running into the pole at k = -1.
    body.ketaFactor = k.v >= R(-0.9) ? R(1) / (R(1) + k) : (R(17) + R(20) * k) / (R(0.8) + k);

    body.Vbseff = Vbseff;
    body.Phis = Phis;
    body.sqrtPhis = sqrtPhis;
    body.theta0 = theta0;
    body.dibl = dibl;
    body.tmp1 = tmp1;
    // The key and the flag belong to the terms stored above. Add any new body-only term before
    // this point, and only if it uses neither the gate nor the drain voltage, since neither is
    // part of the key.
    body.vbs = Vbs.v;
    body.valid = true;
}

// The material's oxide permittivity and thickness and the substrate's permittivity.
template <class R> struct B4Material { R epsrox, toxe, epssub; };

// Steps 5 to 8: the effective body bias with its surface potential, the
// threshold voltage and the subthreshold swing.
template <class R> struct B4Threshold { V<R> Vbseff, Phis, sqrtPhis, Vth, n; };

// Steps 9 and 10: the gate voltage after the poly depletion, the overdrive
// and the effective overdrive.
template <class R> struct B4Drive { V<R> vgsEff, Vgst, Vgsteff; };

// Steps 11 to 13: the effective width, the internal resistance and the bulk charge factors.
template <class R> struct B4Bulk { V<R> Weff, Rds, Abulk, Abulk0; };

// Steps 14 to 17: the mobility, the saturation field and voltage, the
// effective drain voltage and what the drain current takes of them.
template <class R> struct B4Saturation {
    // diffVds is Vds - Vdseff, the part of the drain voltage beyond saturation; the
    // output-resistance effects and the substrate current are driven by it. Esat and EsatL are
    // those after the velocity overshoot, whereas Vdsat and Vdseff were formed before it.
    V<R> ueff, Esat, EsatL, Vgst2Vtm, twoOverLambda1, WVCoxRds, Vdsat, Vdseff, diffVds;
};

// Step 18: the drain current before the source-end limit and the gain it was formed with.
template <class R> struct B4Current { V<R> Coxeff, CoxeffWovL, beta, Idsa, VASCBE; };

// Steps 1 to 3: the junction diodes with breakdown and trap-assisted tunnelling.
template <class T>
TARVEX_FORCE_INLINE inline void B4JunctionCurrents(const BSIM4model<T>& model, BSIM4instance<T>& here,
                                                   const Bsim4Bias<typename T::Real>& v,
                                                   typename T::Real gmin) {
    using R = typename T::Real;
    const R nvtms = model.vtm * model.njs, nvtmd = model.vtm * model.njd;
    const R isbs = here.isbs, isbd = here.isbd;
    // The fields are filled by position and all have the same type, so exchanging two of them
    // compiles without complaint. Keep the order of B4Diode here and in the drain's initializer.
    const B4Diode<R> ds{isbs,          nvtms,        here.XExpBVS, model.bvs,     model.xjbvs, here.vjsmFwd,
                        here.IVjsmFwd, here.SslpFwd, here.vjsmRev, here.IVjsmRev, here.SslpRev};
    const B4Diode<R> dd{isbd,          nvtmd,        here.XExpBVD, model.bvd,     model.xjbvd, here.vjdmFwd,
                        here.IVjdmFwd, here.DslpFwd, here.vjdmRev, here.IVjdmRev, here.DslpRev};
    // B4DiodeCurrent assigns the current and conductance while B4Tunnelling adds to them, so the
    // diodes have to come first. The source and drain keep their own junction voltages here
    // whatever the sign of vds.
    B4DiodeCurrent(model.diomod, ds, v.vbsJct, gmin, here.cbs, here.gbs);
    B4DiodeCurrent(model.diomod, dd, v.vbdJct, gmin, here.cbd, here.gbd);
    const R vtm0 = model.vtm0;
    // A side whose three parts have no saturation current is passed over whole
    // when its parts would leave the current and conductance as they are.
    if (here.tunnelsS || !B4TunnellingKeeps(v.vbsJct, here.cbs, here.gbs)) {
        B4Tunnelling(here.SjctTempRevSatCur, model.vtss, vtm0 * model.njtsstemp, v.vbsJct, here.cbs,
                     here.gbs);
        B4Tunnelling(here.SswTempRevSatCur, model.vtssws, vtm0 * model.njtsswstemp, v.vbsJct, here.cbs,
                     here.gbs);
        B4Tunnelling(here.SswgTempRevSatCur, model.vtsswgs, vtm0 * model.njtsswgstemp, v.vbsJct, here.cbs,
                     here.gbs);
    }
    if (here.tunnelsD || !B4TunnellingKeeps(v.vbdJct, here.cbd, here.gbd)) {
        B4Tunnelling(here.DjctTempRevSatCur, model.vtsd, vtm0 * model.njtsdtemp, v.vbdJct, here.cbd,
                     here.gbd);
        B4Tunnelling(here.DswTempRevSatCur, model.vtsswd, vtm0 * model.njtsswdtemp, v.vbdJct, here.cbd,
                     here.gbd);
        B4Tunnelling(here.DswgTempRevSatCur, model.vtsswgd, vtm0 * model.njtsswgdtemp, v.vbdJct, here.cbd,
                     here.gbd);
    }
}

// The thickness and permittivity are chosen as a pair: with mtrlmod set, eot goes with the fixed
// 3.9, otherwise toxe goes with epsrox. Later steps take them from the returned structure, so both
// stay consistent between the mobility, leakage and tunnelling forms.
template <class T>
TARVEX_FORCE_INLINE inline B4Material<typename T::Real> B4MaterialOf(const BSIM4model<T>& model) {
    using R = typename T::Real;
    R epsrox, toxe, epssub;
    if (model.mtrlmod != 0) {
        epsrox = R(3.9);
        toxe = model.eot;
        epssub = R(kB4Eps0) * model.epsrsub;
    } else {
        epsrox = model.epsrox;
        toxe = model.toxe;
        epssub = R(kB4EpsSi);
    }
    return {epsrox, toxe, epssub};
}

// Steps 5 to 8; the terms of the body bias alone are made again only when it moved.
template <class T>
TARVEX_FORCE_INLINE inline void B4ThresholdOf(const BSIM4model<T>& model, BSIM4instance<T>& here,
                                              const V<typename T::Real>& Vds, const V<typename T::Real>& Vbs,
                                              typename T::Real epssub, B4Threshold<typename T::Real>& out) {
    V<typename T::Real>&Vbseff = out.Vbseff, &Phis = out.Phis, &sqrtPhis = out.sqrtPhis, &Vth = out.Vth,
               &n = out.n;
    using R = typename T::Real;
    const bsim4SizeDependParam<T>& p = *here.pParam;
    const R leff = p.leff;
    const R vtm = model.vtm;
    if (!B4SameBias(here.body, Vbs.v)) B4MakeBodyTerms(model, here, Vbs, epssub);
    const Bsim4BodyTerms<R>& body = here.body;
    Vbseff = body.Vbseff;
    Phis = body.Phis;
    sqrtPhis = body.sqrtPhis;
    const V<R> theta0 = body.theta0;
    // Linear in the drain voltage and subtracted, so a higher drain voltage lowers the threshold.
    // The coefficient was kept positive when the body terms were made.
    const V<R> diblShift = body.dibl * p.theta0vb0 * Vds;
    Vth = body.vthBody - diblShift;
    // Copied from the kept terms on every call, also when they weren't made again, so that the
    // instance's own fields match the present bias.
    here.thetavth = body.thetavth;

    // 7. Subthreshold swing.
    const V<R> tmp1 = body.tmp1;
    here.nstar = body.nstar;
    const V<R> tmp4 =
        (p.nfactor * tmp1 + (p.cdsc + p.cdscb * Vbseff + p.cdscd * Vds) * theta0 + p.cit) * here.invCoxe;
    // The swing factor is 1 plus the capacitance ratio, held above 3/8 for strongly negative
    // ratios. The pocket implant term and the overdrive use n, so it has to be ready before them.
    n = B4Above<R>(tmp4, R(-0.5), R(1), R(3), R(3), R(8));

    // 8. Pocket implant.
    if (p.dvtp0 > R(0)) {
        const V<R> a = -p.dvtp1 * Vds;
        const V<R> t2 = a.v < -R(kB4ExpThreshold) ? V<R>(R(kB4MinExp)) : exp(a);
        const V<R> t3 = leff + p.dvtp0 * (R(1) + t2);
        const R vt = model.tempmod < 2 ? vtm : model.vtm0;
        // t3 exceeds leff, so the logarithm is negative and the threshold rises. With leff = 100
        // nm, dvtp0 = 10 nm and Vds = 0, t2 is 1 and the ratio is 100/120, giving 0.18 n vt. With
        // a positive dvtp1 a high drain voltage takes t2 to 0 and the rise drops to ln(1.1) =
        // 0.095 n vt.
        Vth = Vth - n * (vt * log(leff / t3));
    }
    // Taken after the pocket implant term, so that it is the final threshold and not the one
    // before the shift.
    here.von = Vth.v;
}

template <class T>
TARVEX_FORCE_INLINE inline void
B4EffectiveDrive(const BSIM4model<T>& model, BSIM4instance<T>& here, const Bsim4Bias<typename T::Real>& v,
                 bool forward, const B4Threshold<typename T::Real>& th, B4Drive<typename T::Real>& out) {
    V<typename T::Real>&vgsEff = out.vgsEff, &Vgst = out.Vgst, &Vgsteff = out.Vgsteff;
    using R = typename T::Real;
    const bsim4SizeDependParam<T>& p = *here.pParam;
    const R vtm = model.vtm;
    const V<R>&Vth = th.Vth, &n = th.n;
    const R epsgate = model.mtrlmod != 0 ? model.epsrgate * R(kB4Eps0) : R(kB4EpsSi);
    // Both ends are evaluated in either mode: the channel takes the one that belongs to its frame,
    // while B4GateInducedLeakage needs both. That function must therefore run after this one.
    BSIM4polyDepletion(here.vfb + p.phi, p.ngate, epsgate, here.polyT1, v.vgs, here.vgs_eff,
                       here.dvgs_eff_dvg);
    BSIM4polyDepletion(here.vfb + p.phi, p.ngate, epsgate, here.polyT1, v.vgd, here.vgd_eff,
                       here.dvgd_eff_dvg);
    // The slope goes into the gate position alone. In reverse mode the drain plays the source, so
    // the gate voltage against the drain becomes the frame's gate voltage.
    vgsEff =
        forward ? V<R>(here.vgs_eff, here.dvgs_eff_dvg, 0, 0) : V<R>(here.vgd_eff, here.dvgd_eff_dvg, 0, 0);

    // 10. Effective overdrive.
    Vgst = vgsEff - Vth;
    const V<R> nvtm = n * vtm;
    V<R> t10;
    {
        const V<R> t2 = p.mstar * Vgst / nvtm;
        // Bounds of the soft-plus. Above them the logarithm equals its argument; below them a tiny
        // positive value stays instead of zero, which keeps the effective overdrive usable as a
        // divisor later on.
        if (t2.v > R(kB4ExpThreshold))
            t10 = p.mstar * Vgst;
        else if (t2.v < -R(kB4ExpThreshold))
            t10 = nvtm * R(kB4LogOneMinExp);
        else
            t10 = nvtm * log(R(1) + exp(t2));
    }
    const V<R> expArg = (p.voffcbn - (R(1) - p.mstar) * Vgst) / nvtm;
    const V<R> expTerm = B4ExpBounded(expArg);
    // With mstar below 1 the exponential fades in strong inversion, so t9g tends to mstar and
    // cancels it from t10. For mstar = 0.5, Vgst = 1 and nvtm = 0.03, t10 is about 0.5 and, with a
    // small voffcbn, t9g is also about 0.5, giving Vgsteff close to Vgst. Below threshold the
    // exponential dominates and sets the subthreshold current.
    const V<R> t9g = p.mstar + n * here.coxeOverCdep0 * expTerm;
    Vgsteff = t10 / t9g;
    here.Vgsteff = Vgsteff.v;
}

template <class T>
TARVEX_FORCE_INLINE inline void
B4WidthAndBulk(const BSIM4model<T>& model, BSIM4instance<T>& here, const B4Threshold<typename T::Real>& th,
               const B4Drive<typename T::Real>& dr, B4Bulk<typename T::Real>& out) {
    V<typename T::Real>&Weff = out.Weff, &Rds = out.Rds, &Abulk = out.Abulk, &Abulk0 = out.Abulk0;
    using R = typename T::Real;
    const bsim4SizeDependParam<T>& p = *here.pParam;
    const Bsim4BodyTerms<R>& body = here.body;
    const V<R>& sqrtPhis = th.sqrtPhis;
    const V<R>& Vgsteff = dr.Vgsteff;
    Weff = p.weff - R(2) * (p.dwg * Vgsteff + p.dwb * (sqrtPhis - p.sqrtPhi));
    // Keeps the width positive. At 2e-8 both forms agree; a raw width of 0 becomes 2e-8 * 4e-8 /
    // 6e-8, about 1.3e-8, and very negative values tend to 1e-8.
    if (Weff.v < R(2e-8)) Weff = R(2e-8) * (R(4e-8) - Weff) / (R(6e-8) - R(2) * Weff);

    // 12. Internal source/drain resistance.
    Rds = V<R>(0);
    // With rdsmod equal to 1 Rds stays zero, which later selects the simpler current and
    // saturation forms, and grdsw isn't written.
    if (model.rdsmod != 1) {
        const V<R> a = R(1) + p.prwg * Vgsteff;
        const V<R> b = R(1) / a + p.prwb * (sqrtPhis - p.sqrtPhi);
        // c is a smooth form of twice the positive part of b, which is why it is multiplied by
        // half of rds0. For b = 1 it is about 2.005, for b = -1 about 0.005, so the resistance
        // never falls below rdswmin when rds0 is positive.
        const V<R> c = b + sqrt(b * b + R(0.01));
        Rds = p.rdswmin + c * (p.rds0 * R(0.5));
        here.grdsw = Rds.v > R(0) ? R(1) / Rds.v : R(0);
    }

    // 13. Bulk charge factor.
    {
        const V<R>& tt1 = body.tt1;
        const V<R>& t7 = body.t7;
        Abulk0 = R(1) + tt1 * body.t2;
        // Uses Abulk0 before its own lower limit is applied on the next line; exchanging the two
        // would change Abulk wherever that limit acts. Both limits join at 0.1 and level off at
        // 0.05.
        Abulk = Abulk0 - tt1 * (p.ags * p.a0) * t7 * Vgsteff;
        if (Abulk0.v < R(0.1)) Abulk0 = (R(0.2) - Abulk0) / (R(3) - R(20) * Abulk0);
        if (Abulk.v < R(0.1)) Abulk = (R(0.2) - Abulk) / (R(3) - R(20) * Abulk);
        // Stored without the body-bias factor, which is applied just after. The Abulk handed on to
        // the saturation and current steps includes it, so the two differ whenever ketaFactor
        // isn't 1.
        here.Abulk = Abulk.v;
        const V<R>& f = body.ketaFactor;
        Abulk = Abulk * f;
        Abulk0 = Abulk0 * f;
    }
}

template <class T>
TARVEX_FORCE_INLINE inline void
B4Saturate(const BSIM4model<T>& model, BSIM4instance<T>& here, const B4Threshold<typename T::Real>& th,
           const B4Drive<typename T::Real>& dr, const B4Bulk<typename T::Real>& bk,
           const V<typename T::Real>& Vds, typename T::Real toxe, B4Saturation<typename T::Real>& out) {
    V<typename T::Real>&ueff = out.ueff, &Esat = out.Esat, &EsatL = out.EsatL, &Vgst2Vtm = out.Vgst2Vtm;
    V<typename T::Real>&twoOverLambda1 = out.twoOverLambda1, &WVCoxRds = out.WVCoxRds, &Vdsat = out.Vdsat;
    V<typename T::Real>&Vdseff = out.Vdseff, &diffVds = out.diffVds;
    using R = typename T::Real;
    const bsim4SizeDependParam<T>& p = *here.pParam;
    const R type = static_cast<R>(model.type);
    const R leff = p.leff;
    const R vtm = model.vtm;
    const V<R>&Vth = th.Vth, &Vbseff = th.Vbseff;
    const V<R>& Vgsteff = dr.Vgsteff;
    const V<R>&Weff = bk.Weff, &Rds = bk.Rds, &Abulk = bk.Abulk;
    const R t14 =
        model.mtrlmod != 0 ? R(2) * type * (model.phig - model.easub - R(0.5) * model.Eg0 + R(0.45)) : R(0);
    V<R> t5m;
    {
        // A smooth magnitude of Vth, at least 0.01, so the divisor in tt10 stays above 0.02 even
        // when the threshold passes through zero.
        const V<R> t12 = sqrt(Vth * Vth + R(0.0001));
        const V<R> tt10 = toxe / (Vgsteff + R(2) * t12);
        const V<R> t6 = p.ud * tt10 * tt10 * Vth * Vth;
        if (model.mobmod == 0) {
            const V<R> t3 = (Vgsteff + R(2) * Vth - t14) * here.invToxe;
            t5m = t3 * (p.ua + p.uc * Vbseff + p.ub * t3) + t6;
        } else if (model.mobmod == 1) {
            const V<R> t3 = (Vgsteff + R(2) * Vth - t14) * here.invToxe;
            t5m = t3 * (p.ua + p.ub * t3) * (R(1) + p.uc * Vbseff) + t6;
        } else {
            const V<R> base = (Vgsteff + here.vtfbphi1) * here.invToxe;
            // A power written through the logarithm, so base has to be positive. The other two
            // modes are polynomials in the field and have no such condition.
            t5m = exp(p.eu * log(base)) * (p.ua + p.uc * Vbseff) + t6;
        }
    }
    // The divisor of the mobility can't reach zero: at t5m = -0.8 both forms give 0.2, and for
    // more negative values it tends to 0.1, which limits the mobility to ten times u0temp.
    const V<R> denomi = t5m.v >= R(-0.8) ? R(1) + t5m : (R(0.6) + t5m) / (R(7) + R(10) * t5m);
    ueff = here.u0temp / denomi;
    here.ueff = ueff.v;

    // 15. Saturation.
    Esat = R(2) * here.vsattemp / ueff;
    EsatL = Esat * leff;
    here.EsatL = EsatL.v;
    V<R> Lambda;
    // Without a1 Lambda is the constant a2. A positive a1 raises it from a2 smoothly towards 1, a
    // negative one lowers it towards 0. The small constants are matched so that zero overdrive
    // gives a2 exactly: there b is a - 0.0001 and the root is a + 0.0001. Lambda stays positive
    // because it is a divisor below.
    if (p.a1 == R(0)) {
        Lambda = V<R>(p.a2);
    } else if (p.a1 > R(0)) {
        const R a = R(1) - p.a2;
        const V<R> b = a - p.a1 * Vgsteff - R(0.0001);
        Lambda = p.a2 + a - R(0.5) * (b + sqrt(b * b + R(0.0004) * a));
    } else {
        const V<R> b = p.a2 + p.a1 * Vgsteff - R(0.0001);
        Lambda = R(0.5) * (b + sqrt(b * b + R(0.0004) * p.a2));
    }
    Vgst2Vtm = Vgsteff + R(2) * vtm;
    twoOverLambda1 = R(2) / Lambda - R(1);
    WVCoxRds = Weff * here.vsattemp * model.coxe * Rds;
    // Here the quadratic's leading coefficient would be 2 Abulk (0 - 1 + 1) = 0 and its solution
    // 0/0, so the limit is written out. With Abulk, EsatL and Vgst2Vtm all 1 it gives 0.5.
    if (Rds.v == R(0) && Lambda.v == R(1)) {
        Vdsat = EsatL * Vgst2Vtm / (Abulk * EsatL + Vgst2Vtm);
    } else {
        const V<R> t9 = Abulk * WVCoxRds;
        const V<R> t7 = Vgst2Vtm * t9;
        const V<R> t6 = Vgst2Vtm * WVCoxRds;
        const V<R> a = R(2) * Abulk * (t9 - R(1) + R(1) / Lambda);
        const V<R> b = Vgst2Vtm * twoOverLambda1 + Abulk * EsatL + R(3) * t7;
        const V<R> c = Vgst2Vtm * (EsatL + R(2) * t6);
        const V<R> d = sqrt(b * b - R(2) * a * c);
        // The smaller root, which goes over into the form above as the leading coefficient tends
        // to zero.
        Vdsat = (b - d) / a;
    }
    here.vdsat = Vdsat.v;

    // 16. Effective Vds.
    {
        const V<R> a = Vdsat - Vds - p.delta;
        const V<R> b = sqrt(a * a + R(4) * p.delta * Vdsat);
        // A smooth minimum of Vds and Vdsat. With Vdsat = 0.5, delta = 0.01 and Vds = 0, a is 0.49
        // and b is sqrt(0.2601) = 0.51, so Vdseff is 0. For negative a the equal quotient form
        // avoids the cancellation in a + b.
        Vdseff = a.v >= R(0) ? Vdsat - R(0.5) * (a + b) : Vdsat * (R(1) - R(2) * p.delta / (b - a));
        // At zero drain bias the value is 0 and so are its gate and body slopes;
        // its drain slope stays, since the drain current is the channel
        // conductance times Vdseff and without it the channel would have none.
        if (Vds.v == R(0)) {
            Vdseff.v = 0;
            Vdseff.d[kB4dG] = 0;
            Vdseff.d[kB4dB] = 0;
        }
        // Rounding can lift the smoothed value slightly above Vds. Taking Vds itself, slopes
        // included, keeps diffVds from becoming negative.
        if (Vdseff.v > Vds.v) Vdseff = Vds;
    }
    here.Vdseff = Vdseff.v;
    diffVds = Vds - Vdseff;

    // 17. Velocity overshoot.
    if (model.Given(kB4pLambda) && model.lambda > R(0)) {
        const V<R> t2 = p.lambda / (leff * ueff);
        const V<R> t5 = R(1) / (Esat * p.litl);
        const V<R> t6 = R(1) + diffVds * t5;
        const V<R> t7 = R(2) / (t6 * t6 + R(1));
        // With diffVds = 0, t6 and t7 are 1 and the factor is 1; as diffVds grows t7 falls to 0
        // and the factor rises to 1 + t2. Only EsatL and Esat are raised. Vdsat and Vdseff keep
        // the values they got above, so this step has to remain after them.
        V<R> t10o = R(1) + t2 * (R(1) - t7);
        // When the factor rounds to exactly 1 its slopes are dropped as well, so EsatL then keeps
        // the slopes it had.
        if (t10o.v == R(1)) t10o = V<R>(R(1));
        EsatL = EsatL * t10o;
        Esat = EsatL * here.invLeff;
        here.EsatL = EsatL.v;
    }
}

template <class T>
TARVEX_FORCE_INLINE inline void
B4DrainCurrent(const BSIM4model<T>& model, BSIM4instance<T>& here, const B4Threshold<typename T::Real>& th,
               const B4Drive<typename T::Real>& dr, const B4Bulk<typename T::Real>& bk,
               const B4Saturation<typename T::Real>& s, const V<typename T::Real>& Vds,
               typename T::Real epssub, B4Current<typename T::Real>& out) {
    V<typename T::Real>&Coxeff = out.Coxeff, &CoxeffWovL = out.CoxeffWovL, &beta = out.beta, &Idsa = out.Idsa;
    V<typename T::Real>& VASCBE = out.VASCBE;
    using R = typename T::Real;
    const bsim4SizeDependParam<T>& p = *here.pParam;
    const R leff = p.leff;
    const V<R>& Vbseff = th.Vbseff;
    const V<R>& Vgsteff = dr.Vgsteff;
    const V<R>&Weff = bk.Weff, &Rds = bk.Rds, &Abulk = bk.Abulk;
    const V<R>&ueff = s.ueff, &Esat = s.Esat, &EsatL = s.EsatL, &Vgst2Vtm = s.Vgst2Vtm;
    const V<R>&twoOverLambda1 = s.twoOverLambda1, &WVCoxRds = s.WVCoxRds, &Vdsat = s.Vdsat,
          &Vdseff = s.Vdseff;
    const V<R>& diffVds = s.diffVds;
    V<R> Vasat;
    {
        const V<R> tmp = R(1) - R(0.5) * Abulk * Vdsat / Vgst2Vtm;
        const V<R> a = EsatL + Vdsat + R(2) * WVCoxRds * Vgsteff * tmp;
        const V<R> b = twoOverLambda1 + WVCoxRds * Abulk;
        Vasat = a / b;
    }
    const V<R> tcenArg = (Vgsteff + here.vtfbphi2) * here.invTcenScale;
    const V<R> tcen = model.ados * R(1.9e-9) / (R(1) + exp(R(0.7) * model.bdos * log(tcenArg)));
    // The oxide capacitance in series with a layer of thickness tcen: the reciprocal is 1 / coxp +
    // tcen / epssub.
    Coxeff = epssub * here.coxp / (epssub + here.coxp * tcen);
    CoxeffWovL = Coxeff * Weff * here.invLeff;
    beta = ueff * CoxeffWovL;
    const V<R> AbovVgst2Vtm = Abulk / Vgst2Vtm;
    here.AbovVgst2Vtm = AbovVgst2Vtm.v;
    const V<R> gche = beta * Vgsteff * (R(1) - R(0.5) * Vdseff * AbovVgst2Vtm) / (R(1) + Vdseff / EsatL);
    // Despite its name this is a conductance: the channel's gche with Rds in series. Idsa and Ids
    // are of the same kind, and the current appears only when they are multiplied by Vdseff.
    const V<R> Idl = gche / (R(1) + gche * Rds);
    V<R> FP(1);
    if (p.fprout > R(0)) FP = R(1) / (R(1) + here.fproutL / Vgst2Vtm);
    V<R> PvagTerm;
    {
        const V<R> t9 = p.pvag / EsatL * Vgsteff;
        PvagTerm = t9.v > R(-0.9) ? R(1) + t9 : (R(0.8) + t9) / (R(17) + R(20) * t9);
    }
    V<R> Cclm, VACLM;
    // The term is dropped for a vanishing pclm and near or below saturation. The huge value then
    // stands in for an infinite Early voltage, and since it also divides the logarithm in Idsa,
    // that factor becomes 1.
    if (p.pclm > R(kB4MinExp) && diffVds.v > R(1e-10)) {
        const V<R> a = R(1) + Rds * Idl;
        const V<R> b = leff + Vdsat / Esat;
        Cclm = FP * PvagTerm * a * b * here.invClm;
        VACLM = Cclm * diffVds;
    } else {
        Cclm = VACLM = V<R>(R(kB4MaxExp));
    }
    V<R> VADIBL;
    if (p.thetaRout > R(kB4MinExp)) {
        const V<R> t8 = Abulk * Vdsat;
        VADIBL = (Vgst2Vtm - Vgst2Vtm * t8 / (Vgst2Vtm + t8)) * here.invThetaRout;
        const V<R> t7 = p.pdiblcb * Vbseff;
        // The same smoothing as for ketaFactor: 10 at t7 = -0.9 and at most 20 beyond it. It
        // scales VADIBL with the body bias before the gate-bias factor is applied.
        VADIBL = VADIBL * (t7.v >= R(-0.9) ? R(1) / (R(1) + t7) : (R(17) + R(20) * t7) / (R(0.8) + t7));
        VADIBL = VADIBL * PvagTerm;
    } else {
        VADIBL = V<R>(R(kB4MaxExp));
    }
    const V<R> Va = Vasat + VACLM;
    V<R> VADITS;
    {
        const V<R> a = p.pditsd * Vds;
        const V<R> e = a.v > R(kB4ExpThreshold) ? V<R>(R(kB4MaxExp)) : exp(a);
        if (p.pdits > R(kB4MinExp))
            VADITS = (R(1) + here.ditsL * e) * here.invPdits * FP;
        else
            VADITS = V<R>(R(kB4MaxExp));
    }
    if (p.pscbe2 > R(0)) {
        // Below the limit scbeL / diffVds is too large for the exponential, and at saturation
        // onset it would be a division by zero. The bounded constant makes diffVds / VASCBE
        // negligible there.
        if (diffVds.v > here.scbeLimit)
            VASCBE = leff * exp(here.scbeL / diffVds) * here.invPscbe2;
        else
            VASCBE = V<R>(R(kB4MaxExp) * leff / p.pscbe2);
    } else {
        VASCBE = V<R>(R(kB4MaxExp));
    }
    // Each effect enters as a factor that is 1 when its Early voltage is huge or diffVds is 0.
    // VASCBE isn't applied here but handed out, because the substrate current is formed from Idsa
    // without it.
    Idsa = Idl * (R(1) + diffVds / VADIBL) * (R(1) + diffVds / VADITS) * (R(1) + log(Va / Vasat) / Cclm);
}

// Step 19: the substrate current.
template <class T>
TARVEX_FORCE_INLINE inline void B4SubstrateCurrent(BSIM4instance<T>& here,
                                                   const B4Saturation<typename T::Real>& s,
                                                   const V<typename T::Real>& Idsa) {
    using R = typename T::Real;
    const bsim4SizeDependParam<T>& p = *here.pParam;
    const V<R>&diffVds = s.diffVds, &Vdseff = s.Vdseff;
    V<R> isub(0);
    if (here.isubTmp > R(0) && p.beta0 > R(0)) {
        const R t2 = here.isubScale;
        // The limit guards the quotient beta0 / diffVds when diffVds goes to zero; below it the
        // exponential is replaced by its lower bound, and the current goes to zero linearly with
        // diffVds.
        const V<R> a = diffVds.v > here.beta0Limit ? t2 * diffVds * exp(-p.beta0 / diffVds)
                                                   : t2 * R(kB4MinExp) * diffVds;
        // Idsa is per volt of Vdseff, hence the extra factor. The slopes are to the gate, drain
        // and body of the mode's frame, so in reverse mode gbds refers to the source terminal.
        isub = a * Idsa * Vdseff;
    }
    here.csub = isub.v;
    here.gbgs = isub.d[kB4dG];
    here.gbds = isub.d[kB4dD];
    here.gbbs = isub.d[kB4dB];
}

// The gate resistance's conductances.
template <class T>
TARVEX_FORCE_INLINE inline void B4GateResistance(const BSIM4model<T>& model, BSIM4instance<T>& here,
                                                 const V<typename T::Real>& beta,
                                                 const V<typename T::Real>& Ids) {
    using R = typename T::Real;
    const bsim4SizeDependParam<T>& p = *here.pParam;
    const R nf = here.nf;
    const R vtm = model.vtm;
    // If none of these options is on, the gcrg fields are left as they are and not cleared.
    if (here.rgatemod > 1 || here.trnqsmod != 0 || here.acnqsmod != 0) {
        V<R> gcrg = p.xrcrg1 * (p.xrcrg2 * vtm * beta + Ids);
        // The finger count is applied here and not in B4FingerSums, because the series combination
        // with grgeltd on the next line needs the value for all fingers. Adding these fields to
        // the list there would scale them twice.
        if (nf != R(1)) gcrg = gcrg * nf;
        if (here.rgatemod == 2) gcrg = here.grgeltd * gcrg / (here.grgeltd + gcrg);
        here.gcrg = gcrg.v;
        here.gcrgg = gcrg.d[kB4dG];
        here.gcrgd = gcrg.d[kB4dD];
        here.gcrgb = gcrg.d[kB4dB];
        here.gcrgs = -(gcrg.d[kB4dG] + gcrg.d[kB4dD] + gcrg.d[kB4dB]);
    }
}

// The bias-dependent external resistances (in the instance's own frame).
template <class T>
TARVEX_FORCE_INLINE inline void B4ExternalResistances(const BSIM4model<T>& model, BSIM4instance<T>& here,
                                                      const Bsim4Bias<typename T::Real>& v) {
    using R = typename T::Real;
    const bsim4SizeDependParam<T>& p = *here.pParam;
    if (model.rdsmod != 0) {
        const auto resistance = [&](const V<R>& vg, const V<R>& vb, R rmin, R r0) {
            const V<R> a = vg - p.vfbsd;
            // A smooth positive part of a, 0.005 at a = 0, so that with a non-negative prwg the
            // divisor 1 + prwg vgEff stays at 1 or more.
            const V<R> vgEff = R(0.5) * (a + sqrt(a * a + R(1e-4)));
            const V<R> b = R(1) / (R(1) + p.prwg * vgEff) - p.prwb * vb;
            const V<R> c = b + sqrt(b * b + R(0.01));
            return rmin + c * (r0 * R(0.5));
        };
        const V<R> rs = resistance(V<R>(v.vgs, 1, 0, 0), V<R>(v.vbs, 0, 0, 1), p.rswmin, p.rs0);
        const V<R> gs = here.sourceConductance / (R(1) + here.sourceConductance * rs);
        here.gstot = gs.v;
        here.gstotd = 0;
        // Not the slope of the conductance but of the current through it: the slope is multiplied
        // by the voltage across the resistance. The source value follows as minus the sum of the
        // others, so shifting all terminals together changes nothing.
        here.gstotg = gs.d[kB4dG] * v.vses;
        here.gstotb = gs.d[kB4dB] * v.vses;
        here.gstots = -(here.gstotg + here.gstotb);
        // Seeded with the gate and body voltages against the drain, so the slope to the drain is
        // minus the sum of the two and the source doesn't enter. The swap by mode isn't applied in
        // this function.
        const V<R> rd = resistance(V<R>(v.vgd, 1, 0, 0), V<R>(v.vbd, 0, 0, 1), p.rdwmin, p.rd0);
        const V<R> gd = here.drainConductance / (R(1) + here.drainConductance * rd);
        const R vded = v.vdes - v.vds;
        here.gdtot = gd.v;
        here.gdtotg = gd.d[kB4dG] * vded;
        here.gdtotb = gd.d[kB4dB] * vded;
        here.gdtotd = -(here.gdtotg + here.gdtotb);
        here.gdtots = 0;
    } else {
        // All ten fields are cleared, so that nothing from an earlier evaluation remains when the
        // resistances are off.
        here.gstot = here.gstotd = here.gstotg = here.gstots = here.gstotb = 0;
        here.gdtot = here.gdtotd = here.gdtotg = here.gdtots = here.gdtotb = 0;
    }
}

// GIDL (frame vgs, vds, vbs) and GISL (frame vgd, vsd, vbd).
template <class T>
TARVEX_FORCE_INLINE inline void B4GateInducedLeakage(const BSIM4model<T>& model, BSIM4instance<T>& here,
                                                     const Bsim4Bias<typename T::Real>& v,
                                                     const B4Material<typename T::Real>& m) {
    using R = typename T::Real;
    const bsim4SizeDependParam<T>& p = *here.pParam;
    const R toxe = m.toxe, epsrox = m.epsrox;
    const R gidlT0 = model.mtrlmod != 0 ? model.epsrsub * toxe / epsrox : R(3) * toxe;
    const auto leakage = [&](const V<R>& vdx, const V<R>& vgEff, const V<R>& vbx, R a, R b, R c, R e) {
        V<R> t = (vdx - vgEff - e) * here.invGidlT0;
        if (model.mtrlmod != 0) t = t + p.vfbsd / gidlT0;
        // This test must precede b / t. It also excludes a forward junction voltage, where c -
        // cube could reach zero. The zero it returns has no slopes.
        if (a <= R(0) || b <= R(0) || t.v <= R(0) || c <= R(0) || vbx.v > R(0)) return V<R>(R(0));
        const V<R> t2 = b / t;
        // The constant is exp(-100), so the two forms meet at t2 = 100 and the current goes on
        // linearly in t below that.
        V<R> i = t2.v < R(100) ? a * p.weffCJ * t * exp(-t2) : a * p.weffCJ * R(3.720075976e-44) * t;
        const V<R> cube = vbx * vbx * vbx;
        // For vbx at or below zero this lies between 0 and 1: vbx = -1 with c = 0.5 gives 1 / 1.5
        // = 0.67, and vbx = 0 turns the leakage off.
        return i * (-cube / (c - cube));
    };
    {
        const V<R> vdsL(v.vds, 0, 1, 0), vbsL(v.vbs, 0, 0, 1);
        const V<R> gidl = leakage(vdsL, V<R>(here.vgs_eff, here.dvgs_eff_dvg, 0, 0), vbsL - vdsL, p.agidl,
                                  p.bgidl, p.cgidl, p.egidl);
        here.Igidl = gidl.v;
        here.ggidlg = gidl.d[kB4dG];
        here.ggidld = gidl.d[kB4dD];
        here.ggidlb = gidl.d[kB4dB];
        // The source side's junction voltage in this frame: vbs = vbd - vsd.
        const V<R> vsdL(-v.vds, 0, 1, 0), vbdL(v.vbd, 0, 0, 1);
        const V<R> gisl = leakage(vsdL, V<R>(here.vgd_eff, here.dvgd_eff_dvg, 0, 0), vbdL - vsdL, p.agisl,
                                  p.bgisl, p.cgisl, p.egisl);
        here.Igisl = gisl.v;
        here.ggislg = gisl.d[kB4dG];
        // In the mirrored frame the source takes the drain's place, so the slope in the drain
        // position is the one to the source terminal. The slope to the drain, ggisld, is completed
        // in B4FingerSums.
        here.ggisls = gisl.d[kB4dD];
        here.ggislb = gisl.d[kB4dB];
    }
}

// The gate tunnelling currents: to the channel's ends, at the source and drain edges and to the body.
template <class T>
TARVEX_FORCE_INLINE inline void
B4GateTunnelling(const BSIM4model<T>& model, BSIM4instance<T>& here, const Bsim4Bias<typename T::Real>& v,
                 const B4Threshold<typename T::Real>& th, const B4Drive<typename T::Real>& dr,
                 const V<typename T::Real>& Vdseff, typename T::Real toxe) {
    using R = typename T::Real;
    const bsim4SizeDependParam<T>& p = *here.pParam;
    const R type = static_cast<R>(model.type);
    const R leff = p.leff;
    const R vtm = model.vtm;
    const V<R>&Vbseff = th.Vbseff, &Vth = th.Vth;
    const V<R>&vgsEff = dr.vgsEff, &Vgsteff = dr.Vgsteff;
    // Cleared first, because each of the two blocks below runs only with its own option and fields
    // from an earlier evaluation would otherwise remain.
    here.Igcs = here.gIgcsg = here.gIgcsd = here.gIgcsb = 0;
    here.Igcd = here.gIgcdg = here.gIgcdd = here.gIgcdb = 0;
    here.Igs = here.gIgsg = here.gIgss = 0;
    here.Igd = here.gIgdg = here.gIgdd = 0;
    here.Igb = here.gIgbg = here.gIgbd = here.gIgbb = 0;
    if (model.igcmod != 0 || model.igbmod != 0) {
        const R vt = model.tempmod < 2 ? vtm : model.vtm0;
        const V<R> v3 = here.vfbzb - vgsEff + Vbseff - R(0.02);
        const V<R> rt =
            here.vfbzb <= R(0) ? sqrt(v3 * v3 - R(0.08) * here.vfbzb) : sqrt(v3 * v3 + R(0.08) * here.vfbzb);
        // A smooth minimum of vfbzb and the gate-body voltage. With vfbzb = -1 and vgsEff - Vbseff
        // = -2, v3 is 0.98 and rt is sqrt(1.0404) = 1.02, so Vfbeff is -2 and Voxacc is 1. The
        // sign chosen for the 0.08 term keeps the root's argument from going negative.
        const V<R> Vfbeff = here.vfbzb - R(0.5) * (v3 + rt);
        V<R> Voxacc = here.vfbzb - Vfbeff;
        // Since rt is at least the magnitude of v3, only rounding can bring a negative value here.
        if (Voxacc.v < R(0)) Voxacc = V<R>(R(0));
        V<R> Voxdepinv(0);
        const V<R> t3 = vgsEff - Vfbeff - Vbseff - Vgsteff;
        if (p.k1ox == R(0))
            Voxdepinv = V<R>(R(0));
        else if (t3.v < R(0))
            Voxdepinv = -t3;
        else
            Voxdepinv = p.k1ox * (sqrt(R(0.25) * p.k1ox * p.k1ox + t3) - R(0.5) * p.k1ox);
        Voxdepinv = Voxdepinv + Vgsteff;

        if (model.igcmod != 0) {
            const R scale = vt * p.nigc;
            const V<R> diff = model.igcmod == 1 ? vgsEff - type * here.vth0 : vgsEff - Vth;
            const V<R> vaux = B4SoftPlus(diff, V<R>(scale));
            const V<R> igc =
                p.Aechvb * vgsEff * vaux * B4TunnelExp(p.Bechvb, p.aigc, p.bigc, p.cigc, Voxdepinv);
            V<R> pigcd;
            if (model.Given(kB4pPigcd)) {
                pigcd = V<R>(p.pigcd);
            } else {
                // The small addend keeps the squared divisor away from zero when the effective
                // overdrive is itself vanishingly small.
                const V<R> t12 = Vgsteff + R(1e-20);
                pigcd = p.Bechvb * toxe / (t12 * t12) * (R(1) - R(0.5) * Vdseff / t12);
            }
            const V<R> t7 = -pigcd * Vdseff;
            const V<R> t8 = t7 * t7 + R(2e-4);
            const V<R> t9 = B4ExpBounded(t7);
            // Splits igc between the channel's ends. At Vdseff = 0 both shares are 1e-4 / 2e-4,
            // one half each; without the small constants they would be 0/0. For t7 = -10 the
            // source share is about 0.09 and the drain share 0.01. The constants in numerator and
            // denominator belong together.
            const V<R> igcs = igc * (t9 - R(1) + R(1e-4) - t7) / t8;
            const V<R> igcd = igc * (R(1) - t9 + t7 * t9 + R(1e-4)) / t8;
            here.Igcs = igcs.v;
            here.gIgcsg = igcs.d[kB4dG];
            here.gIgcsd = igcs.d[kB4dD];
            here.gIgcsb = igcs.d[kB4dB];
            here.Igcd = igcd.v;
            here.gIgcdg = igcd.d[kB4dG];
            here.gIgcdd = igcd.d[kB4dD];
            here.gIgcdb = igcd.d[kB4dB];

            const auto edge = [&](R vgx, R a0, R ae, R be, R ce) {
                const V<R> vg(vgx, 1, 0, 0);
                const V<R> d0 = vg - (p.vfbsd + p.vfbsdoff);
                const V<R> ve = sqrt(d0 * d0 + R(1e-4));
                // ve is a smooth magnitude, so the sign of the edge current follows vg. It depends
                // on one voltage only, which is why the slope to the other terminal is just the
                // negated gate slope. Unlike Igcs and Igcd, these currents stay with their own
                // terminals in both modes.
                return a0 * vg * ve * B4TunnelExp(p.BechvbEdge, ae, be, ce, ve);
            };
            const V<R> igs = edge(v.vgs, p.AechvbEdgeS, p.aigs, p.bigs, p.cigs);
            here.Igs = igs.v;
            here.gIgsg = igs.d[kB4dG];
            here.gIgss = -igs.d[kB4dG];
            const V<R> igd = edge(v.vgd, p.AechvbEdgeD, p.aigd, p.bigd, p.cigd);
            here.Igd = igd.v;
            here.gIgdg = igd.d[kB4dG];
            here.gIgdd = -igd.d[kB4dG];
        }
        if (model.igbmod != 0) {
            const V<R> vgb = vgsEff - Vbseff;
            const V<R> acc = B4SoftPlus(-vgsEff + Vbseff + here.vfbzb, V<R>(vt * p.nigbacc));
            const R t11 = R(4.97232e-7) * p.weff * leff * p.ToxRatio;
            const R t12 = R(-7.45669e11) * toxe;
            const V<R> igbacc = t11 * vgb * acc * B4TunnelExp(t12, p.aigbacc, p.bigbacc, p.cigbacc, Voxacc);
            const V<R> inv = B4SoftPlus(Voxdepinv - p.eigbinv, V<R>(vt * p.nigbinv));
            const V<R> igbinv = t11 * R(0.7561) * vgb * inv *
                                B4TunnelExp(t12 * R(1.31724), p.aigbinv, p.bigbinv, p.cigbinv, Voxdepinv);
            // Both parts carry the factor vgb, so their sign follows the gate-body voltage, while
            // the soft-plus terms decide which of them matters: the first below flat band, the
            // second once Voxdepinv exceeds eigbinv.
            const V<R> igb = igbacc + igbinv;
            here.Igb = igb.v;
            here.gIgbg = igb.d[kB4dG];
            here.gIgbd = igb.d[kB4dD];
            here.gIgbb = igb.d[kB4dB];
        }
    }
}

// The fingers' scaling and the completing sums.
template <class T>
TARVEX_FORCE_INLINE inline void B4FingerSums(BSIM4instance<T>& here, const V<typename T::Real>& cdrain) {
    using R = typename T::Real;
    const R nf = here.nf;
    R cd = cdrain.v;
    here.gm = cdrain.d[kB4dG];
    here.gds = cdrain.d[kB4dD];
    here.gmbs = cdrain.d[kB4dB];
    if (nf != R(1)) {
        cd *= nf;
        // Every per-finger current and slope kept on the instance has to be in this list; a new
        // one left out would be too small by the factor nf. The junction currents, the external
        // resistances and gcrg are absent on purpose, since they aren't per-finger values at this
        // point.
        for (R* x : {&here.gds,    &here.gm,     &here.gmbs,   &here.IdovVds, &here.gbbs,   &here.gbgs,
                     &here.gbds,   &here.csub,   &here.Igidl,  &here.ggidld,  &here.ggidlg, &here.ggidlb,
                     &here.Igisl,  &here.ggisls, &here.ggislg, &here.ggislb,  &here.Igcs,   &here.gIgcsg,
                     &here.gIgcsd, &here.gIgcsb, &here.Igcd,   &here.gIgcdg,  &here.gIgcdd, &here.gIgcdb,
                     &here.Igs,    &here.gIgsg,  &here.gIgss,  &here.Igd,     &here.gIgdg,  &here.gIgdd,
                     &here.Igb,    &here.gIgbg,  &here.gIgbd,  &here.gIgbb})
            *x *= nf;
    }
    // Formed after the scaling, so the sums already contain nf and must not appear in the list
    // above. Each one makes the four slopes of its current add up to zero.
    here.ggidls = -(here.ggidld + here.ggidlg + here.ggidlb);
    here.ggisld = -(here.ggisls + here.ggislg + here.ggislb);
    here.gIgbs = -(here.gIgbg + here.gIgbd + here.gIgbb);
    here.gIgcss = -(here.gIgcsg + here.gIgcsd + here.gIgcsb);
    here.gIgcds = -(here.gIgcdg + here.gIgcdd + here.gIgcdb);
    here.cd = cd;
}

} // namespace

// Results go two ways: terminal currents and conductances are written to the instance, scaled by
// the fingers, while the returned channel quantities are per finger and keep their slopes for
// further use. The size parameters behind pParam and the instance's precomputed terms must be in
// place before the call. The vds, vgs and vgd passed in v have to be consistent with each other,
// as they aren't recomputed here.
template <class T>
Bsim4Channel<typename T::Real> Bsim4DcEvaluation(const BSIM4model<T>& model, BSIM4instance<T>& here,
                                                 const Bsim4Bias<typename T::Real>& v,
                                                 typename T::Real gmin) {
    using R = typename T::Real;
    const bsim4SizeDependParam<T>& p = *here.pParam;
    const R leff = p.leff;

    B4JunctionCurrents(model, here, v, gmin);

    // 4. Mode and material.
    Bsim4Channel<R> ch;
    // Zero drain bias counts as forward. For a negative vds the ends change roles: vds = -1 with
    // vgs = 0.5 and vgd = 1.5 is evaluated as Vds = 1, Vgs = 1.5. From here on Vds is never
    // negative, unless it is a NaN.
    const bool forward = v.vds >= R(0);
    here.mode = forward ? 1 : -1;
    ch.Vds = forward ? v.vds : -v.vds;
    ch.Vgs = forward ? v.vgs : v.vgd;
    ch.Vbs = forward ? v.vbs : v.vbd;
    // The seeds of all later slopes. Vgs is seeded in B4EffectiveDrive, through the slope of the
    // poly depletion.
    const V<R> Vds(ch.Vds, 0, 1, 0), Vbs(ch.Vbs, 0, 0, 1);
    const B4Material<R> m = B4MaterialOf(model);

    // 5 to 17: threshold, overdrive, bulk charge, mobility and saturation; 18 and 19: the currents.
    B4Threshold<R> th;
    B4ThresholdOf(model, here, Vds, Vbs, m.epssub, th);
    B4Drive<R> dr;
    B4EffectiveDrive(model, here, v, forward, th, dr);
    B4Bulk<R> bk;
    B4WidthAndBulk(model, here, th, dr, bk);
    B4Saturation<R> s;
    B4Saturate(model, here, th, dr, bk, Vds, m.toxe, s);
    B4Current<R> cur;
    B4DrainCurrent(model, here, th, dr, bk, s, Vds, m.epssub, cur);
    B4SubstrateCurrent(here, s, cur.Idsa);

    // 20-22. Drain current and the source-end velocity limit.
    const V<R>&Idsa = cur.Idsa, &diffVds = s.diffVds, &VASCBE = cur.VASCBE, &Vdseff = s.Vdseff;
    const V<R>&CoxeffWovL = cur.CoxeffWovL, &Vgsteff = dr.Vgsteff;
    const V<R> Ids = Idsa * (R(1) + diffVds / VASCBE);
    // The step from conductance to current. At Vds = 0 the current is zero, but the drain slope
    // kept on Vdseff still gives gds its value.
    V<R> cdrain = Ids * Vdseff;
    if (model.Given(kB4pVtl) && model.vtl > R(0)) {
        const V<R> vs = cdrain / (leff * CoxeffWovL * Vgsteff);
        const V<R> r = vs / (p.vtl * p.tfactor);
        // The logarithm needs a positive ratio, so zero drain current passes unchanged. Otherwise
        // the current is divided by (1 + r^6)^(1/6): about 1.12 at r = 1, nearly 1 for small r,
        // and close to r for large r, which holds the velocity at its limit.
        if (r.v > R(0)) {
            const V<R> t2 = R(1) + exp(R(6) * log(r));
            cdrain = cdrain / exp(log(t2) / R(6));
        }
    }
    // Taken before the source-end limit and floored at 1e-9 per finger, so it stays positive when
    // the channel is off. B4FingerSums multiplies it by nf afterwards.
    here.IdovVds = Ids.v > R(1e-9) ? Ids.v : R(1e-9);

    // The gate, external and leakage currents and the fingers.
    B4GateResistance(model, here, cur.beta, Ids);
    B4ExternalResistances(model, here, v);
    B4GateInducedLeakage(model, here, v, m);
    B4GateTunnelling(model, here, v, th, dr, s.Vdseff, m.toxe);
    // Has to come last, since it scales fields that the calls above write, and must run only once
    // per evaluation.
    B4FingerSums(here, cdrain);

    ch.Vbseff = th.Vbseff;
    ch.Phis = th.Phis;
    ch.sqrtPhis = th.sqrtPhis;
    ch.vgsEff = dr.vgsEff;
    ch.Vth = th.Vth;
    ch.Vgst = dr.Vgst;
    ch.n = th.n;
    ch.Vgsteff = dr.Vgsteff;
    ch.Abulk0 = bk.Abulk0;
    ch.Coxeff = cur.Coxeff;
    ch.beta = cur.beta;
    ch.Ids = Ids;
    return ch;
}

// The template is defined in this source file, so each numeric type that callers use must be
// instantiated here; a new one without its line fails at link time.
#define TARVEX_BSIM4_CHANNEL(T)                                                                              \
    template Bsim4Channel<typename T::Real> Bsim4DcEvaluation<T>(                                            \
        const BSIM4model<T>&, BSIM4instance<T>&, const Bsim4Bias<typename T::Real>&, typename T::Real);
TARVEX_BSIM4_CHANNEL(solver_traits::Binary64T)
TARVEX_BSIM4_CHANNEL(solver_traits::Binary80T)
#undef TARVEX_BSIM4_CHANNEL

} // namespace tarvex
