// The BSIM3 channel: body bias, surface potential, threshold voltage with its
// short-channel, narrow-width and DIBL terms, subthreshold swing, poly-gate
// depletion, the effective gate drive, bulk-charge factor, mobility,
// saturation voltage, effective drain voltage, the Early voltages, the drain
// current and the impact-ionisation substrate current. Every quantity is
// carried with its derivatives by Vgs, Vds and Vbs; where a smoothing
// replaces a value, the derivatives are the smoothing's.
#include "engine/core/force_inline.h"
#include "engine/core/libm_quiet.h"
#include "engine/devices/bsim3/bsim3/bsim3_eval.h"

#include <cmath>

namespace tarvex {

namespace {

// Computes the drain and substrate currents of one device for one set of terminal voltages.
// Bsim3Channel seeds each voltage with a unit derivative and runs six steps whose order is fixed,
// because each reads what earlier ones left in B3Channel or B3Terms. B3Channel is returned for the
// charge model, while B3Terms lives for one call. Along the way the steps store results such as
// von, vdsat, cd and the conductances on the instance. The derivatives come from the dual
// arithmetic, so a change to a formula carries into them, except where a value or derivative is
// set by hand.
constexpr double kB3MaxExp = 5.834617425e14;
constexpr double kB3MinExp = 1.713908431e-15;
constexpr double kB3ChEpsSi = 1.03594e-10;

// The smooth form (a + b x) / (c + d x) that keeps a factor positive.
template <class R> TARVEX_FORCE_INLINE inline B3Dual<R> B3Smooth(const B3Dual<R>& x, R a, R b, R c, R d) {
    // The derivative of the quotient is (bc - ad) / (c + dx)^2. With 1, 3, 3, 8 at x = -0.5 the
    // value is -0.5 / -1 = 0.5 and the slope 1, which meets 1 + x without a jump or a kink.
    const R den = R(1) / (c + d * x.v);
    return x.Chain((a + b * x.v) * den, (b * c - a * d) * den * den);
}

// x, or its smooth form below `below`.
template <class R>
TARVEX_FORCE_INLINE inline B3Dual<R> B3Floor(const B3Dual<R>& x, R below, R a, R b, R c, R d) {
    // Above the limit x itself comes back, not 1 + x. Callers whose plain form is 1 + x therefore
    // choose that branch themselves and come here only below the limit.
    if (x.v >= below) return x;
    return B3Smooth(x, a, b, c, d);
}

// What one step of the channel hands to the next, besides what the charge model reads.
template <class R> struct B3Terms {
    // Each member is written by one step before a later step reads it; nothing is preset, so
    // moving a step ahead of its source would read unset values.
    B3Dual<R> xdep, weff, rds, ueff, esatL, vgst2Vtm, twoOverLambda1, wvCoxRds, vdsat, vdseff, diffVds, va,
        vascbe;
};

template <class T>
TARVEX_FORCE_INLINE inline void B3Threshold(const BSIM3model<T>& model, BSIM3instance<T>& here,
                                            const B3Dual<typename T::Real>& vds,
                                            const B3Dual<typename T::Real>& vbs, typename T::Real Vbs,
                                            B3Channel<typename T::Real>& c, B3Terms<typename T::Real>& t) {
    using R = typename T::Real;
    using V = B3Dual<R>;
    const bsim3SizeDependParam<T>& p = *here.pParam;
    V &vbseff = c.vbseff, &phis = c.phis, &sqrtPhis = c.sqrtPhis, &vth = c.vth, &n = c.n;
    V& xdep = t.xdep;
    // 1. Body bias.
    const V t0 = vbs - p.vbsc - R(0.001);
    // Keeps the body bias above vbsc smoothly; vbsc must not be positive or the radicand could go
    // negative. With vbsc = -3 and vbs = 0, t0 = 2.999 and t1 = 3.001, so vbseff = 0. With vbs =
    // -10 it comes out near -2.9996.
    const V t1 = sqrt(t0 * t0 - R(0.004) * p.vbsc);
    vbseff = p.vbsc + R(0.5) * (t0 + t1);
    // Only the value is raised to Vbs; the derivatives stay those of the smooth form.
    if (vbseff.v < Vbs) vbseff.v = Vbs;

    // 2. Surface potential.
    if (vbseff.v > R(0)) {
        // Under forward body bias phi - vbseff could reach zero or below, so a quotient that stays
        // positive is used. With phi = 0.8 and vbseff = 0.2 it gives 0.64. Both branches give phi
        // with slope -1 at zero bias.
        phis = p.phi * (p.phi / (p.phi + vbseff));
        sqrtPhis = p.phis3 / (p.phi + R(0.5) * vbseff);
    } else {
        phis = p.phi - vbseff;
        sqrtPhis = sqrt(phis);
    }
    xdep = sqrtPhis * here.xdepScale;

    // 3. Threshold voltage.
    const V sqrtXdep = sqrt(xdep);
    const R v0 = p.vbi - p.phi;
    // The factor must stay positive because the lengths built from it are divisors. At x = -1 the
    // plain form would give 0, while the smooth one gives -2 / -5 = 0.4.
    const auto ltFactor = [&](R dvt2) {
        const V x = dvt2 * vbseff;
        if (x.v >= R(-0.5)) return R(1) + x;
        return B3Floor(x, R(-0.5), R(1), R(3), R(3), R(8));
    };
    const V lt1 = model.factor1 * sqrtXdep * ltFactor(p.dvt2);
    const V ltw = model.factor1 * sqrtXdep * ltFactor(p.dvt2w);
    // Returns e + 2e^2 for e = exp(x). For x = -2, e is 0.135 and the result 0.172. For very
    // negative x a tiny constant replaces the exponential.
    const auto theta = [](const V& x) {
        if (x.v > R(-kB3ExpThreshold)) {
            const V e = exp(x);
            return e * (R(1) + R(2) * e);
        }
        return V(R(kB3MinExp) * (R(1) + R(2) * R(kB3MinExp)));
    };
    // theta0 serves twice: here for the short-channel shift of the threshold and again in the
    // subthreshold swing below.
    const V theta0 = theta(here.theta0Arg / lt1);
    here.thetavth = p.dvt0 * theta0.v;
    const V deltVth = p.dvt0 * v0 * theta0;
    const V widthVth = p.dvt0w * v0 * theta(here.widthArg / ltw);
    const R tempRatio = model.loadTempRatio;
    const V tempVth = here.nlxTerm + (here.kt1Size + p.kt2 * vbseff) * tempRatio;
    const R narrow = here.narrow;
    V dibl = p.eta0 + p.etab * vbseff;
    // Keeps the DIBL coefficient positive. Both forms give 1e-4 with slope 1 at the limit; at dibl
    // = 0 the smooth one gives 2e-4 / 3, about 6.7e-5.
    if (dibl.v < R(1e-4)) dibl = B3Floor(dibl, R(1e-4), R(2e-4), R(-1), R(3), R(-2e4));
    const V diblSft = dibl * p.theta0vb0 * vds;
    // Multiplying vth0 by the type brings a p-channel threshold into the n-channel sense that the
    // rest of the sum uses. Only vth keeps the derivatives; von is the bare value.
    vth = static_cast<R>(model.type) * p.vth0 - p.k1 * p.sqrtPhi + p.k1ox * sqrtPhis - p.k2ox * vbseff -
          deltVth - widthVth + (p.k3 + p.k3b * vbseff) * narrow + tempVth - diblSft;
    here.von = vth.v;

    // 4. Subthreshold swing.
    const V swing =
        (here.swingEps / xdep + (p.cdsc + p.cdscb * vbseff + p.cdscd * vds) * theta0 + p.cit) * here.invCox;
    // n divides the gate drive in the next step, so it is kept positive: a swing of -0.5 gives 0.5
    // from either form, and lower swings approach 3/8.
    n = swing.v >= R(-0.5) ? R(1) + swing : B3Floor(swing, R(-0.5), R(1), R(3), R(3), R(8));
}

template <class T>
TARVEX_FORCE_INLINE inline void B3GateDrive(const BSIM3model<T>& model, BSIM3instance<T>& here,
                                            const B3Dual<typename T::Real>& vgs, typename T::Real Vgs,
                                            B3Channel<typename T::Real>& c) {
    using R = typename T::Real;
    using V = B3Dual<R>;
    const bsim3SizeDependParam<T>& p = *here.pParam;
    const R vtm = model.vtm;
    const V &vth = c.vth, &n = c.n;
    V &vgsEff = c.vgsEff, &vgst = c.vgst, &vgsteff = c.vgsteff;
    // 5. Poly-gate depletion.
    vgsEff = vgs;
    // Poly depletion applies only inside this doping range and above vfb + phi, where the radicand
    // below exceeds 1. Elsewhere the gate voltage passes unchanged.
    if (p.ngate > R(1e18) && p.ngate < R(1e25) && Vgs > p.vfb + p.phi) {
        const R a1 = here.polyA1;
        const R a4 = std::sqrt(R(1) + R(2) * (Vgs - p.vfb - p.phi) / a1);
        const R a2 = a1 * (a4 - R(1));
        // The voltage lost in the gate. With a1 = 2 and Vgs 3 V above vfb + phi, a4 = 2, a2 = 2
        // and a3 = 1.
        const R a3 = R(0.5) * a2 * a2 / a1;
        const R a7 = R(1.12) - a3 - R(0.05);
        const R a6 = std::sqrt(a7 * a7 + R(0.224));
        // Limits the loss smoothly to 1.12. A loss of 0 stays 0, since a7 = 1.07 and a6 = 1.17,
        // while the loss of 1 above becomes about 0.85.
        const R a5 = R(1.12) - R(0.5) * (a7 + a6);
        // The derivative is written by hand because the steps above use plain numbers. The loss
        // depends on the gate voltage alone, so the drain and body derivatives are zero.
        vgsEff = V(Vgs - a5, R(1) - (R(0.5) - R(0.5) / a4) * (R(1) + a7 / a6), 0, 0);
    }
    vgst = vgsEff - vth;

    // 6. Effective gate drive.
    const V t10 = R(2) * vtm * n;
    const V vgstNVt = vgst / t10;
    const V expArg = (R(2) * p.voff - vgst) / t10;
    // The three cases keep the exponentials in range. With vtm = 0.025 and n = 1.5, t10 = 0.075: a
    // vgst of 3 V gives 40 and is used as it stands, while 0.75 V gives 10 and takes the full
    // formula.
    if (vgstNVt.v > R(kB3ExpThreshold)) {
        vgsteff = vgst;
    } else if (expArg.v > R(kB3ExpThreshold)) {
        vgsteff = here.subDrive * exp((vgst - p.voff) / (n * vtm));
    } else {
        const V e = exp(vgstNVt);
        // t10 times ln(1 + e), which tends to vgst in strong inversion and to a decaying
        // exponential below threshold. Chain supplies the derivative of the logarithm by hand.
        const V soft = t10 * e.Chain(LogQuiet(R(1) + e.v), R(1) / (R(1) + e.v));
        const V t2 = here.subCoef * exp(expArg);
        vgsteff = soft / (R(1) - t10 * t2);
    }
    here.Vgsteff = vgsteff.v;
}

template <class T>
TARVEX_FORCE_INLINE inline void B3WidthAndBulk(BSIM3instance<T>& here, B3Channel<typename T::Real>& c,
                                               B3Terms<typename T::Real>& t) {
    using R = typename T::Real;
    using V = B3Dual<R>;
    const bsim3SizeDependParam<T>& p = *here.pParam;
    const R leff = p.leff;
    const V &sqrtPhis = c.sqrtPhis, &vgsteff = c.vgsteff, &vbseff = c.vbseff, &xdep = t.xdep;
    V &weff = t.weff, &rds = t.rds, &abulk0 = c.abulk0, &abulk = c.abulk;
    // 7. Effective width and series resistance.
    const V t9w = sqrtPhis - p.sqrtPhi;
    weff = p.weff - R(2) * (p.dwg * vgsteff + p.dwb * t9w);
    // Keeps the width positive for any bias. The smooth form meets 2e-8 at the limit and falls
    // towards 1e-8 for very negative input.
    if (weff.v < R(2e-8)) weff = B3Floor(weff, R(2e-8), R(8e-16), R(-2e-8), R(6e-8), R(-2));
    const V rdsArg = p.prwg * vgsteff + p.prwb * t9w;
    // The resistance cannot become negative: at an argument of -0.9 both forms give 0.1, and at -1
    // the smooth one gives -0.2 / -3, about 0.067.
    rds = rdsArg.v >= R(-0.9) ? p.rds0 * (R(1) + rdsArg)
                              : p.rds0 * B3Floor(rdsArg, R(-0.9), R(0.8), R(1), R(17), R(20));
    here.rds = rds.v;

    // 8. Bulk charge factor.
    const V k1Term = R(0.5) * p.k1ox / sqrtPhis;
    const V depth = sqrt(p.xj * xdep);
    const V t5 = leff / (leff + R(2) * depth);
    const V abulkGate = p.a0 * t5 + here.abulkB0;
    abulk0 = R(1) + k1Term * abulkGate;
    // The slope of the bulk-charge factor by gate drive, itself a dual. The next line multiplies
    // it by the bare value of vgsteff, so the other half of the product rule is added by hand for
    // all three derivatives.
    const V dAbulkdVg = -(k1Term * p.ags * p.a0 * t5 * t5 * t5);
    abulk = abulk0 + dAbulkdVg * vgsteff.v; // the slope taken at the present gate drive
    // The gate derivative of Abulk is its own factor times that of Vgsteff.
    abulk.d[kB3dG] += dAbulkdVg.v * vgsteff.d[kB3dG];
    abulk.d[kB3dD] += dAbulkdVg.v * vgsteff.d[kB3dD];
    abulk.d[kB3dB] += dAbulkdVg.v * vgsteff.d[kB3dB];
    // abulk0, without the gate dependence, is kept apart for the charge model. Both factors get
    // the same floor, because the saturation voltage and the charges divide by them.
    if (abulk0.v < R(0.1)) abulk0 = B3Floor(abulk0, R(0.1), R(0.2), R(-1), R(3), R(-20));
    if (abulk.v < R(0.1)) abulk = B3Floor(abulk, R(0.1), R(0.2), R(-1), R(3), R(-20));
    // Stored before the body-bias factor below is applied, so it differs from the abulk used in
    // the currents when keta and the body bias are nonzero.
    here.Abulk = abulk.v;
    const V ketaArg = p.keta * vbseff;
    // The smooth branch is the reciprocal form. At -0.9 both give 10 with slope -100, so the
    // factor never passes through the pole at -1.
    const V ketaFactor = ketaArg.v >= R(-0.9)
                             ? R(1) / (R(1) + ketaArg)
                             : ketaArg.Chain((R(17) + R(20) * ketaArg.v) / (R(0.8) + ketaArg.v),
                                             R(-1) / ((R(0.8) + ketaArg.v) * (R(0.8) + ketaArg.v)));
    abulk = abulk * ketaFactor;
    abulk0 = abulk0 * ketaFactor;
}

template <class T>
TARVEX_FORCE_INLINE inline void
B3Saturation(const BSIM3model<T>& model, BSIM3instance<T>& here, const B3Dual<typename T::Real>& vds,
             typename T::Real Vds, const B3Channel<typename T::Real>& c, B3Terms<typename T::Real>& t) {
    using R = typename T::Real;
    using V = B3Dual<R>;
    const bsim3SizeDependParam<T>& p = *here.pParam;
    const R vtm = model.vtm;
    const R cox = model.cox;
    const V &vgsteff = c.vgsteff, &vth = c.vth, &vbseff = c.vbseff, &abulk = c.abulk;
    const V &weff = t.weff, &rds = t.rds;
    V &ueff = t.ueff, &wvCoxRds = t.wvCoxRds, &esatL = t.esatL, &vgst2Vtm = t.vgst2Vtm;
    V &twoOverLambda1 = t.twoOverLambda1, &vdsat = t.vdsat, &vdseff = t.vdseff, &diffVds = t.diffVds;
    // 9. Mobility.
    V t5m;
    // mobmod selects how the field and the body bias enter. Mode 2 leaves out the threshold, and
    // any value other than 1 or 2 multiplies by the body term instead of adding it to ua.
    if (model.mobmod == 1) {
        const V x = (vgsteff + R(2) * vth) * here.invTox;
        t5m = x * (p.ua + p.uc * vbseff + p.ub * x);
    } else if (model.mobmod == 2) {
        const V x = vgsteff * here.invTox;
        t5m = x * (p.ua + p.uc * vbseff + p.ub * x);
    } else {
        const V x = (vgsteff + R(2) * vth) * here.invTox;
        t5m = x * (p.ua + p.ub * x) * (R(1) + p.uc * vbseff);
    }
    // The mobility is divided by this. At -0.8 both forms give 0.2; at -1 the smooth one still
    // gives -0.4 / -3, about 0.13.
    const V denomi = t5m.v >= R(-0.8) ? R(1) + t5m : B3Floor(t5m, R(-0.8), R(0.6), R(1), R(7), R(10));
    ueff = p.u0temp / denomi;
    here.ueff = ueff.v;

    // 10. Saturation voltage.
    wvCoxRds = weff * rds * (p.vsattemp * cox);
    esatL = here.esatScale / ueff;
    V lambda(p.a2);
    // lambda equals a2 at zero gate drive. With a1 positive it rises smoothly towards 1, with a1
    // negative it falls towards 0, and with a1 = 0 it is exactly a2.
    if (p.a1 > R(0)) {
        const R a = R(1) - p.a2;
        const V x = a - p.a1 * vgsteff - R(0.0001);
        const V r = sqrt(x * x + R(0.0004) * a);
        lambda = p.a2 + a - R(0.5) * (x + r);
    } else if (p.a1 < R(0)) {
        const V x = p.a2 + p.a1 * vgsteff - R(0.0001);
        const V r = sqrt(x * x + R(0.0004) * p.a2);
        lambda = R(0.5) * (x + r);
    }
    vgst2Vtm = vgsteff + R(2) * vtm;
    twoOverLambda1 = R(2) / lambda - R(1);
    here.AbovVgst2Vtm = abulk.v / vgst2Vtm.v;
    // With no series resistance and lambda = 1 the quadratic's u0 is zero and its root would be 0
    // / 0, so the closed form is used.
    if (rds.v == R(0) && lambda.v == R(1)) {
        vdsat = esatL * vgst2Vtm / (abulk * esatL + vgst2Vtm);
    } else {
        const V u9 = abulk * wvCoxRds;
        const V u7 = vgst2Vtm * u9;
        const V u6 = vgst2Vtm * wvCoxRds;
        const V u0 = R(2) * abulk * (u9 - R(1) + R(1) / lambda);
        const V u1 = vgst2Vtm * twoOverLambda1 + abulk * esatL + R(3) * u7;
        const V u2 = vgst2Vtm * (esatL + R(2) * u6);
        const V u3 = sqrt(u1 * u1 - R(2) * u0 * u2);
        // The root with the minus sign of (u0 / 2) v^2 - u1 v + u2 = 0.
        vdsat = (u1 - u3) / u0;
    }
    here.vdsat = vdsat.v;

    // 11. Effective drain voltage.
    const V w1 = vdsat - vds - p.delta;
    // A smooth minimum of vds and vdsat. With vdsat = 1 and delta = 0.01, vds = 0 gives w1 = 0.99,
    // w2 = 1.01 and vdseff = 0; vds = 3 gives about 0.995.
    const V w2 = sqrt(w1 * w1 + R(4) * p.delta * vdsat);
    vdseff = vdsat - R(0.5) * (w1 + w2);
    // Removes rounding residue at zero drain voltage, so no current flows there. The drain
    // derivative is kept, since it gives the channel its conductance at that point.
    if (Vds == R(0)) {
        vdseff.v = 0;
        vdseff.d[kB3dG] = 0;
        vdseff.d[kB3dB] = 0;
    }
    // Rounding could leave vdseff slightly above Vds; capping the value keeps diffVds from going
    // negative.
    if (vdseff.v > Vds) vdseff.v = Vds;
    here.Vdseff = vdseff.v;
    diffVds = vds - vdseff;
}

template <class T>
TARVEX_FORCE_INLINE inline void B3EarlyVoltages(BSIM3instance<T>& here, const B3Channel<typename T::Real>& c,
                                                B3Terms<typename T::Real>& t) {
    using R = typename T::Real;
    using V = B3Dual<R>;
    const bsim3SizeDependParam<T>& p = *here.pParam;
    const R leff = p.leff;
    const V &vgsteff = c.vgsteff, &vbseff = c.vbseff, &abulk = c.abulk;
    const V &esatL = t.esatL, &diffVds = t.diffVds, &vdsat = t.vdsat, &vgst2Vtm = t.vgst2Vtm;
    const V &wvCoxRds = t.wvCoxRds, &twoOverLambda1 = t.twoOverLambda1;
    V &va = t.va, &vascbe = t.vascbe;
    // 12. Early voltages.
    V vaclm{R(kB3MaxExp)};
    // A huge Early voltage replaces this term when it is switched off or when diffVds is nearly
    // zero. It then drops out of the combination below, which comes close to vadibl alone.
    if (p.pclm > R(0) && diffVds.v > R(1e-10))
        vaclm = leff * (abulk + vgsteff / esatL) / (p.pclm * p.litl * abulk) * diffVds;
    V vadibl{R(kB3MaxExp)};
    if (p.thetaRout > R(0)) {
        const V t8 = abulk * vdsat;
        vadibl = (vgst2Vtm - vgst2Vtm * t8 / (vgst2Vtm + t8)) * here.invThetaRout;
        const V x = p.pdiblcb * vbseff;
        // The same pair of forms as for the keta factor, here for the body bias of the DIBL output
        // resistance.
        if (x.v >= R(-0.9))
            vadibl = vadibl / (R(1) + x);
        else
            vadibl = vadibl * x.Chain((R(17) + R(20) * x.v) / (R(0.8) + x.v),
                                      R(-1) / ((R(0.8) + x.v) * (R(0.8) + x.v)));
    }
    const V vasat = (esatL + vdsat + R(2) * wvCoxRds * vgsteff * (R(1) - R(0.5) * abulk * vdsat / vgst2Vtm)) /
                    (twoOverLambda1 + wvCoxRds * abulk);
    const V pvag = p.pvag / esatL * vgsteff;
    // The plain form holds only strictly above -0.9; at -0.9 itself the smooth one is taken.
    const V pvagFactor = pvag.v > R(-0.9) ? R(1) + pvag : B3Smooth(pvag, R(0.8), R(1), R(17), R(20));
    // The two voltages combine like parallel resistors, so the smaller one dominates: 20 and 5
    // give 100 / 25 = 4. The saturation part is added in series.
    va = vasat + pvagFactor * (vaclm * vadibl / (vaclm + vadibl));
    vascbe = V(R(kB3MaxExp));
    if (p.pscbe2 > R(0)) {
        // The exponent grows without bound as diffVds falls to zero, so below the limit a large
        // constant takes over.
        if (diffVds.v > here.scbeLimit)
            vascbe = leff * exp(here.scbeL / diffVds) * here.invPscbe2;
        else
            vascbe = V(R(kB3MaxExp) * leff / p.pscbe2);
    }
}

template <class T>
TARVEX_FORCE_INLINE inline void B3Currents(BSIM3instance<T>& here, const B3Channel<typename T::Real>& c,
                                           const B3Terms<typename T::Real>& t) {
    using R = typename T::Real;
    using V = B3Dual<R>;
    const bsim3SizeDependParam<T>& p = *here.pParam;
    const V &vgsteff = c.vgsteff, &abulk = c.abulk;
    const V &ueff = t.ueff, &weff = t.weff, &vdseff = t.vdseff, &vgst2Vtm = t.vgst2Vtm, &esatL = t.esatL;
    const V &rds = t.rds, &diffVds = t.diffVds, &va = t.va, &vascbe = t.vascbe;
    // 13. Drain current.
    const V beta = ueff * here.coxOverLeff * weff;
    here.beta = beta.v;
    const V fgche1 = vgsteff * (R(1) - R(0.5) * abulk * vdseff / vgst2Vtm);
    const V fgche2 = R(1) + vdseff / esatL;
    const V gche = beta * fgche1 / fgche2;
    // Series resistance reduces the current: with gche = 1e-3, vdseff = 1 and rds = 100 the result
    // is 1e-3 / 1.1, about 9.1e-4.
    const V idl = gche * vdseff / (R(1) + gche * rds);
    const V idsa = idl * (R(1) + diffVds / va);
    const V ids = idsa * (R(1) + diffVds / vascbe);
    here.cd = ids.v;
    // The conductances are read straight from the derivatives of ids, so they match the current
    // stored in cd.
    here.gm = ids.d[kB3dG];
    here.gds = ids.d[kB3dD];
    here.gmbs = ids.d[kB3dB];

    // 14. Substrate current.
    if (here.isubAlpha <= R(0) || p.beta0 <= R(0)) {
        here.csub = here.gbgs = here.gbds = here.gbbs = 0;
    } else {
        const R t2 = here.isubScale;
        V ion;
        if (diffVds.v > here.beta0Limit)
            ion = t2 * diffVds * exp(-p.beta0 / diffVds);
        else
            ion = t2 * R(kB3MinExp) * diffVds;
        // Uses idsa, the current before the vascbe factor, and not the final drain current.
        const V isub = ion * idsa;
        here.csub = isub.v;
        here.gbgs = isub.d[kB3dG];
        here.gbds = isub.d[kB3dD];
        here.gbbs = isub.d[kB3dB];
    }
}

} // namespace

// Reads the size parameters through here.pParam, which must be set, and overwrites the instance's
// channel results on each call. The caller passes voltages already oriented for the channel.
template <class T>
B3Channel<typename T::Real> Bsim3Channel(const BSIM3model<T>& model, BSIM3instance<T>& here,
                                         typename T::Real Vds, typename T::Real Vgs, typename T::Real Vbs) {
    using R = typename T::Real;
    using V = B3Dual<R>;
    B3Channel<R> c;
    c.vds = Vds;
    c.vbs = Vbs;
    // The arguments are the value and then the derivatives by gate, drain and body. Each voltage
    // has a 1 in its own place; everything downstream depends on this order.
    const V vds(Vds, 0, 1, 0), vgs(Vgs, 1, 0, 0), vbs(Vbs, 0, 0, 1);
    B3Terms<R> t;
    B3Threshold(model, here, vds, vbs, Vbs, c, t);
    B3GateDrive(model, here, vgs, Vgs, c);
    B3WidthAndBulk(here, c, t);
    B3Saturation(model, here, vds, Vds, c, t);
    B3EarlyVoltages(here, c, t);
    B3Currents(here, c, t);
    return c;
}

#define TARVEX_BSIM3_CHANNEL(T)                                                                              \
    template B3Channel<typename T::Real> Bsim3Channel<T>(                                                    \
        const BSIM3model<T>&, BSIM3instance<T>&, typename T::Real, typename T::Real, typename T::Real);
TARVEX_BSIM3_CHANNEL(solver_traits::Binary64T)
TARVEX_BSIM3_CHANNEL(solver_traits::Binary80T)
#undef TARVEX_BSIM3_CHANNEL

} // namespace tarvex
