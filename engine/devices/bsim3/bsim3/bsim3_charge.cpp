// The BSIM3 intrinsic charges: the gate, bulk and drain charges of the four
// capacitance models (long-channel, and the three short-channel ones of which
// the third places the charges at their centroids). The capacitances are the
// charges' derivatives by the gate, drain and source voltages with the bulk
// held. The junction and overlap charges are the load's, made inline there.
#include "engine/core/force_inline.h"
#include "engine/devices/bsim3/bsim3/bsim3_eval.h"

#include <cmath>

namespace tarvex {

namespace {

// Turns the channel's result into the gate, bulk and drain charges and their nine capacitances.
// Bsim3IntrinsicCharges picks the long-channel routine for capmod 0 and the short-channel one
// otherwise. Both work on duals seeded by the channel evaluation, so that must have run first for
// the same bias. Each routine returns gate and bulk charge plus either the drain or the source
// charge; the entry point completes the set by conservation and stores values and derivatives on
// the instance. The routines write qinv directly, except that the entry point supplies it for
// long-channel inversion.
constexpr double kB3Delta4 = 0.02;
constexpr double kB3QEpsSi = 1.03594e-10;
constexpr double kB3QEpsOx = 3.453133e-11;
constexpr double kB3QMinExp = 1.713908431e-15;
constexpr double kB3QMaxExp = 5.834617425e14;
constexpr double kB3QExpThreshold = 34.0;

// The flags tell the entry point what is filled in. With fromSource true, qd is computed from the
// other three; with it false, qd is used as it stands and qs is ignored. qinvFromSum is read only
// in the latter case.
template <class R> struct B3Charges {
    B3Dual<R> qg, qb, qs; // qs: the source charge, qd follows from conservation
    B3Dual<R> qd;
    bool fromSource = true;
    bool qinvFromSum = false; // inversion: the channel charge is -(qg + qb)
};

// The source charge of the short-channel models' partition at drive vg and
// drain voltage vdeff: 0/100, 40/60 or 50/50 by xpart.
template <class R>
TARVEX_FORCE_INLINE inline B3Dual<R> B3SourcePartition(R xpart, const B3Dual<R>& coxWL, const B3Dual<R>& vg,
                                                       const B3Dual<R>& t0, const B3Dual<R>& t1,
                                                       const B3Dual<R>& qg, const B3Dual<R>& qb) {
    // At saturation the source holds the whole channel charge. With vg = 1 and t0 = 1, t1 is 6 and
    // the bracket is 0.5 + 0.25 - 1/12 = 2/3.
    if (xpart > R(0.5)) return -(coxWL * (R(0.5) * vg + R(0.25) * t0 - t0 * t0 / (R(2) * t1)));
    if (xpart < R(0.5)) {
        const B3Dual<R> q = t1 / R(12);
        // The same point, vg = 1 and t0 = 1, gives q = 0.5, a prefactor of 2 and a bracket of 1/3
        // - 2/15 = 0.2. The source gets 0.4 of coxWL, which is 60 percent of 2/3.
        return -(R(0.5) * coxWL / (q * q)) *
               (vg * (R(2) * t0 * t0 / R(3) + vg * (vg - R(4) * t0 / R(3))) - R(2) * t0 * t0 * t0 / R(15));
    }
    // An equal split needs no formula of its own: gate plus bulk charge is minus the channel
    // charge, and the source takes half.
    return -R(0.5) * (qg + qb);
}

// Smooth flat-band voltage and the effective drain voltage of the CV models.
template <class R>
TARVEX_FORCE_INLINE inline B3Dual<R> B3FlatBandEffective(R vfbzb, const B3Dual<R>& vgsEff,
                                                         const B3Dual<R>& vbseffCV) {
    const B3Dual<R> v3 = vfbzb - vgsEff + vbseffCV - R(kB3Delta3);
    // The sign of the added term follows the sign of vfbzb, so the radicand cannot go negative.
    const B3Dual<R> t0 = vfbzb <= R(0) ? sqrt(v3 * v3 - R(4) * R(kB3Delta3) * vfbzb)
                                       : sqrt(v3 * v3 + R(4) * R(kB3Delta3) * vfbzb);
    // A smooth minimum of vfbzb and the gate-to-body voltage: it follows the gate in accumulation
    // and stops at flat band.
    return vfbzb - R(0.5) * (v3 + t0);
}

template <class T>
B3Charges<typename T::Real> B3LongChannel(const BSIM3model<T>& model, const bsim3SizeDependParam<T>& p,
                                          BSIM3instance<T>& here, const B3Channel<typename T::Real>& c) {
    using R = typename T::Real;
    using V = B3Dual<R>;
    B3Charges<R> q;
    q.fromSource = false;
    // Under reverse bias this model takes the raw body voltage with a unit derivative. Under
    // forward bias phi - phis keeps the result below phi: phi = 0.8 and a bias of 0.2 give 0.8 -
    // 0.64 = 0.16.
    const V vbseffCV = c.vbseff.v < R(0) ? V(c.vbs, 0, 0, 1) : p.phi - c.phis;
    const R vfb = p.vfbcv;
    const R coxWL = model.cox * p.weffCV * p.leffCV;
    const V arg1 = c.vgsEff - vbseffCV - vfb;
    // Stays zero for the accumulation and depletion returns below; in inversion the entry point
    // replaces it.
    here.qinv = 0;
    // Accumulation: the gate charge is linear in the voltage and the bulk mirrors it, so the
    // channel holds none.
    if (arg1.v <= R(0)) {
        q.qg = coxWL * arg1;
        q.qb = -q.qg;
        return q;
    }
    const V vth0 = vfb + p.phi + p.k1ox * c.sqrtPhis;
    const V vgst0 = c.vgsEff - vth0;
    if (vgst0.v <= R(0)) {
        const R t1 = R(0.5) * p.k1ox;
        // Depletion: zero at arg1 = 0, where it meets the accumulation branch. With k1ox = 1 and
        // arg1 = 0.75 the bracket is 1 - 0.5 = 0.5.
        q.qg = coxWL * p.k1ox * (sqrt(t1 * t1 + arg1) - t1);
        q.qb = -q.qg;
        return q;
    }
    const V abulkCV = c.abulk0 * p.abulkCVfactor;
    const V vdsat0 = vgst0 / abulkCV;
    const V vds(c.vds, 0, 1, 0);
    q.qinvFromSum = true;
    // Saturation: the channel charge t2 is two thirds of coxWL times the gate drive and no longer
    // depends on vds. The bulk takes what balances gate and channel, and xpart gives the drain
    // none, 40 or 50 percent of t2.
    if (vdsat0.v <= c.vds) {
        q.qg = coxWL * (c.vgsEff - vfb - p.phi - vdsat0 / R(3));
        const V t2 = R(-2) / R(3) * coxWL * vgst0;
        q.qb = -(q.qg + t2);
        if (model.xpart > R(0.5))
            q.qd = V(0);
        else if (model.xpart < R(0.5))
            q.qd = R(0.4) * t2;
        else
            q.qd = R(0.5) * t2;
        return q;
    }
    const V alphaz = vgst0 / vdsat0;
    // Here vds is below vdsat0, so t1 is larger than vdsat0 and the divisions by it are defined.
    const V t1 = R(2) * vdsat0 - vds;
    const V t2 = vds / (R(3) * t1);
    const V t3 = t2 * vds;
    const V t4 = R(0.25) * coxWL * alphaz;
    // At vds = vdsat0, t3 is vds / 3 and the last term is vds / 3, which meets the saturation
    // formula.
    q.qg = coxWL * (c.vgsEff - vfb - p.phi - R(0.5) * (vds - t3));
    if (model.xpart > R(0.5)) {
        // Falls to zero at vds = vdsat0, where 2 vds - t1 - 3 t3 = 2 - 1 - 1 in units of vds, as
        // the saturation branch has it.
        q.qd = t4 * (R(2) * vds - t1 - R(3) * t3);
        q.qb = -(q.qg + q.qd + t4 * (t3 - t1 - R(2) * vds));
    } else if (model.xpart < R(0.5)) {
        const V t6 = R(8) * vdsat0 * vdsat0 - R(6) * vdsat0 * vds + R(1.2) * vds * vds;
        // At vds = vdsat0 the bracket is -16/15 of vds, so qd is -4/15 of coxWL times vgst0. That
        // equals 0.4 times the -2/3 used in saturation.
        q.qd = t4 * (vds - t1 - (t2 / t1) * t6);
        q.qb = -(q.qg - R(2) * t4 * (t1 + t3));
    } else {
        q.qd = -t4 * (t1 + t3);
        q.qb = -(q.qg + R(2) * q.qd);
    }
    return q;
}

template <class T>
TARVEX_FORCE_INLINE inline B3Charges<typename T::Real>
B3ShortChannel(const BSIM3model<T>& model, const bsim3SizeDependParam<T>& p, BSIM3instance<T>& here,
               const B3Channel<typename T::Real>& c) {
    using R = typename T::Real;
    using V = B3Dual<R>;
    B3Charges<R> q;
    const R vtm = model.vtm;
    const V vds(c.vds, 0, 1, 0);
    // Unlike the long-channel model, this one takes the limited body bias under reverse bias.
    const V vbseffCV = c.vbseff.v < R(0) ? c.vbseff : p.phi - c.phis;
    R coxWLr = model.cox * p.weffCV * p.leffCV;
    const V noff = c.n * p.noff;
    const V t0n = vtm * noff;
    const V vgstNVt = (c.vgst - p.voffcv) / t0n;
    V vgsteff;
    // The cut-offs keep the exponential in range. Far below threshold a tiny positive drive
    // remains, so vgsteff does not become zero and later divisions still work.
    if (vgstNVt.v > R(kB3QExpThreshold))
        vgsteff = c.vgst - p.voffcv;
    else if (vgstNVt.v < -R(kB3QExpThreshold))
        vgsteff = t0n * std::log(R(1) + R(kB3QMinExp));
    else
        vgsteff = t0n * log(R(1) + exp(vgstNVt));
    const V abulkCV = c.abulk0 * p.abulkCVfactor;

    if (model.capmod == 1) {
        const V coxWL(coxWLr);
        // vgsteff is taken out of the voltage, so this part covers accumulation and depletion
        // only; the inversion charge is added afterwards.
        const V arg1 = c.vgsEff - vbseffCV - p.vfbzb - vgsteff;
        if (arg1.v <= R(0))
            q.qg = coxWLr * arg1;
        else
            q.qg = coxWLr * p.k1ox * (sqrt(R(0.25) * p.k1ox * p.k1ox + arg1) - R(0.5) * p.k1ox);
        q.qb = -q.qg;
        const V vdsatCV = vgsteff / abulkCV;
        if (vdsatCV.v < c.vds) {
            q.qg += coxWLr * (vgsteff - vdsatCV / R(3));
            q.qb += coxWLr / R(3) * (vdsatCV - vgsteff);
            // The channel holds 2/3 of coxWL times vgsteff in saturation, so these factors give
            // the source all of it, 60 percent or half.
            const R share = model.xpart > R(0.5)   ? R(-2) / R(3)
                            : model.xpart < R(0.5) ? R(-0.4)
                                                   : R(-1) / R(3);
            q.qs = share * coxWLr * vgsteff;
        } else {
            const V t0 = abulkCV * vds;
            // The 1e-20 keeps the divisor from being exactly zero.
            const V t1 = R(12) * (vgsteff - R(0.5) * t0 + R(1e-20));
            const V t3 = t0 * vds / t1;
            q.qg += coxWLr * (vgsteff - R(0.5) * vds + t3);
            q.qb += coxWLr * (R(1) - abulkCV) * (R(0.5) * vds - t3);
            q.qs = B3SourcePartition(model.xpart, coxWL, vgsteff, t0, t1, q.qg, q.qb);
        }
        here.qinv = -(q.qg.v + q.qb.v);
        return q;
    }

    const V vfbeff = B3FlatBandEffective(p.vfbzb, c.vgsEff, vbseffCV);
    if (model.capmod == 2) {
        const V qac0 = coxWLr * (vfbeff - p.vfbzb);
        const V t3 = c.vgsEff - vfbeff - vbseffCV - vgsteff;
        V t1(0);
        if (p.k1ox != R(0))
            t1 = t3.v < R(0) ? R(0.5) * p.k1ox + t3 / p.k1ox : sqrt(R(0.25) * p.k1ox * p.k1ox + t3);
        const V qsub0 = coxWLr * p.k1ox * (t1 - R(0.5) * p.k1ox);
        const V vdsatCV = vgsteff / abulkCV;
        const V v4 = vdsatCV - vds - R(kB3Delta4);
        V vdseffCV = vdsatCV - R(0.5) * (v4 + sqrt(v4 * v4 + R(4) * R(kB3Delta4) * vdsatCV));
        // At zero drain voltage the value and the gate and body derivatives are cleared of
        // rounding residue, while the drain derivative is kept for the capacitances.
        if (c.vds == R(0)) vdseffCV = V(0, 0, vdseffCV.d[kB3dD], 0);
        const V t0 = abulkCV * vdseffCV;
        const V t1b = R(12) * (vgsteff - R(0.5) * t0 + R(1e-20));
        const V t3b = t0 * vdseffCV / t1b;
        // The inversion charge alone, without the accumulation and depletion parts.
        here.qinv = -(coxWLr * (vgsteff.v - R(0.5) * t0.v + abulkCV.v * t3b.v));
        q.qg = coxWLr * (vgsteff - R(0.5) * vdseffCV + t3b);
        q.qb = coxWLr * (R(1) - abulkCV) * (R(0.5) * vdseffCV - t3b);
        q.qs = B3SourcePartition(model.xpart, V(coxWLr), vgsteff, t0, t1b, q.qg, q.qb);
        // The same amount is added to the gate and taken from the bulk. Their sum is unchanged, so
        // the channel charge and its split are not affected.
        q.qg += qac0 + qsub0;
        q.qb -= qac0 + qsub0;
        return q;
    }

    // capmod 3: charges at their centroids, with the oxide thinned by dtoxcv
    // (the inverses of 1e8 and 2e8 times its thickness come with the instance).
    R cox = model.cox;
    R toxEff = model.tox;
    if (model.dtoxcv != R(0)) {
        toxEff = model.tox - model.dtoxcv;
        cox = R(kB3QEpsOx) / toxEff;
        // A thinner oxide raises the total capacitance in proportion: tox = 4e-9 and dtoxcv = 1e-9
        // give a factor of 4/3.
        coxWLr *= model.tox / toxEff;
    }
    const R link = R(1e-3) * toxEff;
    const auto centroidCap = [&](const V& tcen) {
        const V ccen = R(kB3QEpsSi) / tcen;
        // The oxide in series with the layer between the surface and the charge centroid. If both
        // have the same capacitance, half of coxWLr is left.
        return coxWLr * (ccen / (cox + ccen)); // CoxWL Coxeff / Cox
    };
    const V tmp = (c.vgsEff - vbseffCV - p.vfbzb) * here.invCvTox * p.acde;
    V tcen;
    if (tmp.v > -R(kB3QExpThreshold) && tmp.v < R(kB3QExpThreshold))
        tcen = p.ldeb * exp(tmp);
    else
        tcen = V(p.ldeb * (tmp.v <= -R(kB3QExpThreshold) ? R(kB3QMinExp) : R(kB3QMaxExp)));
    const V v3 = p.ldeb - tcen - link;
    // Limits the centroid smoothly to ldeb. A tcen of 0 stays 0, because the root is then ldeb +
    // link.
    tcen = p.ldeb - R(0.5) * (v3 + sqrt(v3 * v3 + R(4) * link * p.ldeb));
    // This capacitance belongs to accumulation and depletion. The variable is reassigned for
    // inversion below, so qac0 and qsub0 must be formed before that.
    V coxWLcen = centroidCap(tcen);
    const V qac0 = coxWLcen * (vfbeff - p.vfbzb);
    const V t3 = c.vgsEff - vfbeff - vbseffCV - vgsteff;
    V t1(0);
    if (p.k1ox != R(0))
        t1 = t3.v < R(0) ? R(0.5) * p.k1ox + t3 / p.k1ox : sqrt(R(0.25) * p.k1ox * p.k1ox + t3);
    const V qsub0 = coxWLcen * p.k1ox * (t1 - R(0.5) * p.k1ox);

    const R t0s = p.k1ox <= R(0) ? R(0.5) * p.sqrtPhi : p.k1ox * p.sqrtPhi;
    const V deltaPhi = vtm * log(R(1) + (R(2) * t0s + vgsteff) * vgsteff * here.invCvDenomi);
    const V t0d = vgsteff - deltaPhi - R(0.001);
    // Keeps the gate drive positive after the surface potential's rise is subtracted. With
    // deltaPhi = 0 the result is exactly vgsteff.
    const V vgDP = R(0.5) * (t0d + sqrt(t0d * t0d + R(0.004) * vgsteff));

    const V t3c = R(4) * (c.vth - p.vfbzb - p.phi);
    // The logarithm below needs a positive argument, so a negative t3c is left out and 1e-20 is
    // added instead.
    const V t0c = t3c.v >= R(0) ? (vgsteff + t3c) * here.invCvTox2 : (vgsteff + R(1e-20)) * here.invCvTox2;
    // t0c to the power 0.7, written with exp and log. The centroid stays below 1.9e-9 and is half
    // of that at t0c = 1.
    tcen = R(1.9e-9) / (R(1) + exp(R(0.7) * log(t0c)));
    coxWLcen = centroidCap(tcen);

    const V vdsatCV = vgDP / abulkCV;
    const V w0 = vdsatCV - vds - R(kB3Delta4);
    const V w1 = sqrt(w0 * w0 + R(4) * R(kB3Delta4) * vdsatCV);
    // Both branches are the same expression. For negative w0, w0 + w1 would subtract nearly equal
    // numbers, so the second form divides by w1 - w0 to keep the digits.
    V vdseffCV =
        w0.v >= R(0) ? vdsatCV - R(0.5) * (w0 + w1) : vdsatCV * (R(1) - R(2) * R(kB3Delta4) / (w1 - w0));
    if (c.vds == R(0)) vdseffCV = V(0, 0, vdseffCV.d[kB3dD], 0);
    const V t0 = abulkCV * vdseffCV;
    const V t2 = R(12) * (vgDP - R(0.5) * t0 + R(1e-20));
    const V t3q = t0 / t2;
    const V qinoi = coxWLcen * (vgDP - t0 * (R(0.5) - t3q));
    // Holds the inversion charge alone for now; the equal split below halves it, so the other gate
    // terms must wait until the source charge is done.
    q.qg = qinoi;
    q.qb = coxWLcen * (R(1) - abulkCV) * (R(0.5) * vdseffCV - t0 * vdseffCV / t2);
    if (model.xpart > R(0.5))
        q.qs = -(coxWLcen * (vgDP / R(2) + t0 / R(4) - R(0.5) * t0 * t0 / t2));
    else if (model.xpart < R(0.5)) {
        const V qq = t2 / R(12);
        q.qs =
            -(R(0.5) * coxWLcen / (qq * qq)) *
            (vgDP * (R(2) * t0 * t0 / R(3) + vgDP * (vgDP - R(4) * t0 / R(3))) - R(2) * t0 * t0 * t0 / R(15));
    } else {
        q.qs = -R(0.5) * q.qg;
    }
    // Must run before the bulk line, because it uses the bulk charge without qac0 and qsub0. After
    // both lines gate plus bulk is again qinoi.
    q.qg += qac0 + qsub0 - q.qb;
    q.qb -= qac0 + qsub0;
    here.qinv = -qinoi.v;
    return q;
}

} // namespace

// Needs the B3Channel of the same bias and a set pParam, and returns everything through the
// instance.
template <class T>
void Bsim3IntrinsicCharges(const BSIM3model<T>& model, BSIM3instance<T>& here,
                           const B3Channel<typename T::Real>& c, bool charges) {
    using R = typename T::Real;
    const bsim3SizeDependParam<T>& p = *here.pParam;
    // A negative xpart switches the intrinsic charges off. The charge node's terms and gtau are
    // cleared as well, so no earlier values survive.
    if (!charges || model.xpart < R(0)) {
        here.qgate = here.qbulk = here.qdrn = 0;
        here.cggb = here.cgdb = here.cgsb = here.cbgb = here.cbdb = here.cbsb = 0;
        here.cdgb = here.cddb = here.cdsb = 0;
        here.cqgb = here.cqdb = here.cqsb = here.cqbb = here.gtau = 0;
        return;
    }
    B3Charges<R> q = model.capmod == 0 ? B3LongChannel(model, p, here, c) : B3ShortChannel(model, p, here, c);
    if (!q.fromSource) {
        // The long-channel model gives the drain charge itself.
        if (q.qinvFromSum) here.qinv = -(q.qg.v + q.qb.v);
    } else {
        // The four charges sum to zero, in their values and in their derivatives.
        q.qd = -(q.qg + q.qb + q.qs);
    }
    here.qgate = q.qg.v;
    here.qbulk = q.qb.v;
    here.qdrn = q.qd.v;
    here.cggb = q.qg.d[kB3dG];
    here.cgdb = q.qg.d[kB3dD];
    // Charges depend on voltage differences, so moving all terminals together changes nothing and
    // the four derivatives sum to zero. With 1.0, -0.3 and -0.2 by gate, drain and body, the
    // source derivative is -0.5.
    here.cgsb = -(q.qg.d[kB3dG] + q.qg.d[kB3dD] + q.qg.d[kB3dB]);
    here.cbgb = q.qb.d[kB3dG];
    here.cbdb = q.qb.d[kB3dD];
    here.cbsb = -(q.qb.d[kB3dG] + q.qb.d[kB3dD] + q.qb.d[kB3dB]);
    here.cdgb = q.qd.d[kB3dG];
    here.cddb = q.qd.d[kB3dD];
    here.cdsb = -(q.qd.d[kB3dG] + q.qd.d[kB3dD] + q.qd.d[kB3dB]);
}

#define TARVEX_BSIM3_CHARGE(T)                                                                               \
    template void Bsim3IntrinsicCharges<T>(const BSIM3model<T>&, BSIM3instance<T>&,                          \
                                           const B3Channel<typename T::Real>&, bool);
TARVEX_BSIM3_CHARGE(solver_traits::Binary64T)
TARVEX_BSIM3_CHARGE(solver_traits::Binary80T)
#undef TARVEX_BSIM3_CHARGE

} // namespace tarvex
