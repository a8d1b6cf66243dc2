// The charge half of the BSIM4 evaluation of one instance: the noise charge,
// the intrinsic gate, bulk and drain charges of the model's capmod with their
// capacitances (in the frame of the instance's mode), the charge-deficit
// quantities and the junction depletion charges and capacitances.
#include "engine/core/force_inline.h"
#include "engine/core/libm_quiet.h"
#include "engine/devices/bsim4/bsim4/bsim4_device.h"
#include "engine/devices/bsim4/bsim4/bsim4_eval.h"

#include <cmath>

namespace tarvex {

namespace {

// Turns the channel state and bias of one instance into charges and capacitances, carrying the
// intrinsic charges as dual numbers whose gate, drain and body slopes follow from the arithmetic.
// Bsim4Charges sends capmod 0 to the piecewise B4Capmod0 and other values to B4Capmod12, which
// smooths its limits with the small helpers and takes the inversion part from B4InversionCharges.
// The slopes then fill the capacitance matrix on the instance, its remaining entries following
// from charge conservation. Noise charge and junctions use plain numbers. The channel quantities
// must be ready before the call, since they are only read here.
template <class R> using V = Bsim4Dual<R>;

// The value helpers are inlined where they are used, so that their operands and
// results stay in registers instead of passing through memory.

// The effective drain voltage of the charge model: Vdsat smoothed with DELTA_4.
// At zero drain bias it is 0 with no gate or body slope, but keeps its drain
// slope: the drain capacitances there are those of the symmetric channel.
template <class R> TARVEX_FORCE_INLINE inline V<R> B4VdseffCV(const V<R>& vdsat, const V<R>& vds) {
    const V<R> t0 = vdsat - vds - R(0.02);
    const V<R> t1 = sqrt(t0 * t0 + R(0.08) * vdsat);
    // Both forms are equal, as (t0 + t1)(t1 - t0) = 0.08 * vdsat; the second avoids cancellation
    // in t0 + t1 when t0 is negative. With vdsat 0.5 and vds 1, t0 is -0.52, t1 about 0.557 and
    // the result about 0.481.
    V<R> vdseff = t0.v >= R(0) ? vdsat - R(0.5) * (t0 + t1) : vdsat * (R(1) - R(0.04) / (t1 - t0));
    // For vdsat of 0.02 or more, t1 is vdsat + 0.02 here and the value is 0 up to rounding, so the
    // assignments remove the residue. The test must stay on exact zero.
    if (vds.v == R(0)) {
        vdseff.v = 0;
        vdseff.d[kB4dG] = 0;
        vdseff.d[kB4dB] = 0;
    }
    return vdseff;
}

// Flat-band voltage smoothed towards vfb (DELTA_3).
template <class R> TARVEX_FORCE_INLINE inline V<R> B4Vfbeff(R vfb, const V<R>& vgsEff, const V<R>& vbs) {
    const V<R> v3 = vfb - vgsEff + vbs - R(0.02);
    // The sign choice makes the added term 0.08 * |vfb|, so the radicand cannot go negative. The
    // result follows the smaller of vfb and about vgsEff - vbs: for vfb -1, vgsEff 1 and vbs 0 it
    // is about -1.01.
    const V<R> t0 = vfb <= R(0) ? sqrt(v3 * v3 - R(0.08) * vfb) : sqrt(v3 * v3 + R(0.08) * vfb);
    return vfb - R(0.5) * (v3 + t0);
}

// Depletion charge factor sqrt(k1ox^2/4 + T3) - k1ox/2, continued below T3 = 0.
template <class R> TARVEX_FORCE_INLINE inline V<R> B4DepletionCharge(R k1ox, const V<R>& t3) {
    // Returning first keeps the division by k1ox below from seeing zero.
    if (k1ox == R(0)) return V<R>(R(0));
    const R half = R(0.5) * k1ox;
    // For positive k1ox the line t3 / k1ox meets the root at t3 = 0 in value and in slope, 1 /
    // k1ox, so Newton steps see no kink. With k1ox 0.5, t3 = 0.14 gives 0.45 - 0.25 = 0.2.
    if (t3.v < R(0)) return t3 / k1ox;
    return sqrt(half * half + t3) - half;
}

// Gate, bulk and drain charge with their slopes. The source charge is not stored: it is minus the
// sum of the three.
template <class R> struct B4Q3 { V<R> g, b, d; };

// Piecewise charges: accumulation, depletion, saturation and linear region, tested in that order.
// Each later branch relies on the earlier returns, for instance on vgst being positive once vdsat
// is formed.
template <class T>
B4Q3<typename T::Real> B4Capmod0(const BSIM4model<T>& model, const BSIM4instance<T>& here,
                                 const Bsim4Channel<typename T::Real>& c, typename T::Real coxWL) {
    using R = typename T::Real;
    const bsim4SizeDependParam<T>& p = *here.pParam;
    // The seeds after the value are the gate, drain and body slopes, so Vds has unit drain slope
    // and Vbs unit body slope.
    const V<R> Vbs(c.Vbs, 0, 0, 1), Vds(c.Vds, 0, 1, 0);
    const V<R> vbseffCV = c.Vbseff.v < R(0) ? Vbs : p.phi - c.Phis;
    const R vfb = p.vfbcv;
    const V<R> vth = vfb + p.phi + p.k1ox * c.sqrtPhis;
    const V<R> vgst = c.vgsEff - vth;
    const V<R> arg1 = c.vgsEff - vbseffCV - vfb;
    B4Q3<R> q;
    if (arg1.v <= R(0)) {
        q.g = coxWL * arg1;
        // Without a channel the bulk mirrors the gate exactly, which leaves nothing for drain and
        // source.
        q.b = -q.g;
        q.d = V<R>(R(0));
        return q;
    }
    if (vgst.v <= R(0)) {
        const R t1 = R(0.5) * p.k1ox;
        q.g = coxWL * p.k1ox * (sqrt(t1 * t1 + arg1) - t1);
        q.b = -q.g;
        q.d = V<R>(R(0));
        return q;
    }
    const V<R> abulkCV = c.Abulk0 * p.abulkCVfactor;
    const V<R> vdsat = vgst / abulkCV;
    const R two3rd = R(2) / R(3) * coxWL;
    const bool saturated = c.Vds >= vdsat.v;
    if (saturated) {
        q.g = coxWL * (c.vgsEff - vfb - p.phi - vdsat / R(3));
        // t2 is the whole channel charge, so the bulk takes what balances gate and channel. For
        // coxWL * vgst = 3, t2 is -2; an xpart below 0.5 gives the drain -0.8 and leaves the
        // source -1.2.
        const V<R> t2 = -two3rd * vgst;
        q.b = -(q.g + t2);
        if (model.xpart > R(0.5))
            q.d = V<R>(R(0));
        else if (model.xpart < R(0.5))
            q.d = R(0.4) * t2;
        else
            q.d = R(0.5) * t2;
        return q;
    }
    const V<R> alphaz = vgst / vdsat;
    // Vds is below vdsat here, so t1 stays above vdsat and the divisions by it are sound. At Vds =
    // vdsat, t1 = vdsat and t3 = vdsat / 3, which makes the gate charge and all three drain
    // partitions meet the saturated values.
    const V<R> t1 = R(2) * vdsat - Vds;
    const V<R> t2 = Vds / (R(3) * t1);
    const V<R> t3 = t2 * Vds;
    const V<R> t4 = R(0.25) * coxWL * alphaz;
    q.g = coxWL * (c.vgsEff - vfb - p.phi - R(0.5) * (Vds - t3));
    if (model.xpart > R(0.5)) {
        const V<R> t7 = R(2) * Vds - t1 - R(3) * t3;
        const V<R> t8 = t3 - t1 - R(2) * Vds;
        q.d = t4 * t7;
        // t4 * t8 is the source charge, so this closes the sum over the four terminals.
        q.b = -(q.g + q.d + t4 * t8);
    } else if (model.xpart < R(0.5)) {
        const V<R> t6 = R(8) * vdsat * vdsat - R(6) * vdsat * Vds + R(1.2) * Vds * Vds;
        const V<R> t8 = t2 / t1;
        q.d = t4 * (Vds - t1 - t8 * t6);
        q.b = -(q.g - t4 * (R(2) * (t1 + t3)));
    } else {
        q.d = -t4 * (t1 + t3);
        q.b = -(q.g + q.d + q.d);
    }
    return q;
}

// The inversion charges of capmod 1 and 2 on the overdrive vg with the
// partition of xpart; qg is the inversion charge (gate side), qb the bulk
// share and qs the source share.
template <class R> struct B4Inversion { V<R> qg, qb, qs; };

// Needs vdseffCV already limited. With cox, vg and abulkCV at 1, vdseffCV = 0 gives qs = -0.5 for
// every partition, the symmetric channel. At vdseffCV = 1, qg is 2/3 and qs is -2/3 for xpart
// above 0.5, -0.4 below it and -1/3 at 0.5.
template <class R>
TARVEX_FORCE_INLINE inline B4Inversion<R>
B4InversionCharges(R xpart, R cox, const V<R>& vg, const V<R>& abulkCV, const V<R>& vdseffCV, bool capmod2) {
    B4Inversion<R> q;
    const V<R> t0 = abulkCV * vdseffCV;
    // The tiny term keeps t1 from being zero when both vg and t0 vanish, since t1 is a divisor
    // below.
    const V<R> t1 = R(12) * (vg - R(0.5) * t0 + R(1e-20));
    if (capmod2)
        q.qg = cox * (vg - t0 * (R(0.5) - t0 / t1));
    else
        q.qg = cox * (vg - R(0.5) * vdseffCV + t0 * vdseffCV / t1);
    q.qb = cox * (R(1) - abulkCV) * (R(0.5) * vdseffCV - t0 * vdseffCV / t1);
    if (xpart > R(0.5)) {
        q.qs = -cox * (R(0.5) * vg + R(0.25) * t0 - t0 * t0 / (R(2) * t1));
    } else if (xpart < R(0.5)) {
        const V<R> t = t1 / R(12);
        const V<R> k = R(0.5) * cox / (t * t);
        const V<R> poly =
            vg * (R(2) * t0 * t0 / R(3) + vg * (vg - R(4) * t0 / R(3))) - R(2) * t0 * t0 * t0 / R(15);
        q.qs = -k * poly;
    } else {
        // In capmod 2 qg alone is the channel charge, because the caller subtracts qb from the
        // gate; in capmod 1 the channel charge is qg + qb. Either way the source gets half.
        q.qs = capmod2 ? -R(0.5) * q.qg : -R(0.5) * (q.qg + q.qb);
    }
    return q;
}

// Adds accumulation and depletion charge to the inversion charge, then obtains the drain as the
// remainder. A capmod other than 1 takes the second branch, where the oxide capacitance itself
// depends on bias.
template <class T>
TARVEX_FORCE_INLINE inline B4Q3<typename T::Real>
B4Capmod12(const BSIM4model<T>& model, const BSIM4instance<T>& here, const Bsim4Channel<typename T::Real>& c,
           typename T::Real coxWL, typename T::Real epssub) {
    using R = typename T::Real;
    const bsim4SizeDependParam<T>& p = *here.pParam;
    const V<R> Vbs(c.Vbs, 0, 0, 1), Vds(c.Vds, 0, 1, 0);
    const R vtm = model.vtm;
    const V<R> vbseffCV = c.Vbseff.v < R(0) ? Vbs : p.phi - c.Phis;
    // Overdrive of the charges.
    V<R> vgsteff;
    if (model.cvchargemod == 0) {
        const V<R> t0 = vtm * (c.n * p.noff);
        const V<R> x = (c.Vgst - p.voffcv) / t0;
        // Beyond the threshold log(1 + exp(x)) is x to working precision, so the linear form
        // avoids overflow in exp. Far below it, a tiny multiple of t0 stands in, so the overdrive
        // does not become exactly zero.
        if (x.v > R(kB4ExpThreshold))
            vgsteff = c.Vgst - p.voffcv;
        else if (x.v < -R(kB4ExpThreshold))
            vgsteff = t0 * R(1.7763568394002489e-15);
        else
            vgsteff = t0 * log(R(1) + exp(x));
    } else {
        const V<R> nvtm = c.n * vtm;
        const V<R> t2 = p.mstarcv * c.Vgst / nvtm;
        V<R> t10;
        if (t2.v > R(kB4ExpThreshold))
            t10 = p.mstarcv * c.Vgst;
        else if (t2.v < -R(kB4ExpThreshold))
            t10 = nvtm * R(1.7763568394002489e-15);
        else
            t10 = nvtm * log(R(1) + exp(t2));
        const V<R> a = (p.voffcbncv - (R(1) - p.mstarcv) * c.Vgst) / nvtm;
        const V<R> e = a.v > R(kB4ExpThreshold)    ? V<R>(R(kB4MaxExp))
                       : a.v < -R(kB4ExpThreshold) ? V<R>(R(kB4MinExp))
                                                   : exp(a);
        vgsteff = t10 / (p.mstarcv + c.n * (model.coxe / p.cdep0) * e);
    }
    const V<R> abulkCV = c.Abulk0 * p.abulkCVfactor;
    const V<R> vfbeff = B4Vfbeff(here.vfbzb, c.vgsEff, vbseffCV);
    const V<R> t3 = c.vgsEff - vfbeff - vbseffCV - vgsteff;
    B4Q3<R> q;
    V<R> qsrc;
    if (model.capmod == 1) {
        const V<R> qac0 = coxWL * (vfbeff - here.vfbzb);
        const V<R> qsub0 = coxWL * p.k1ox * B4DepletionCharge(p.k1ox, t3);
        const V<R> vdseffCV = B4VdseffCV(vgsteff / abulkCV, Vds);
        const B4Inversion<R> inv = B4InversionCharges(model.xpart, coxWL, vgsteff, abulkCV, vdseffCV, false);
        q.g = inv.qg + qac0 + qsub0;
        q.b = inv.qb - (qac0 + qsub0);
        qsrc = inv.qs;
    } else {
        R tox = R(1e8) * here.toxp;
        const V<R> a = (c.vgsEff - vbseffCV - here.vfbzb) / tox;
        const V<R> tmp = p.acde * a;
        V<R> tcen;
        if (tmp.v > -R(kB4ExpThreshold) && tmp.v < R(kB4ExpThreshold))
            tcen = p.ldeb * exp(tmp);
        else if (tmp.v <= -R(kB4ExpThreshold))
            tcen = V<R>(p.ldeb * R(kB4MinExp));
        else
            tcen = V<R>(p.ldeb * R(kB4MaxExp));
        const R link = R(1e-3) * here.toxp;
        const V<R> v3 = p.ldeb - tcen - link;
        // Smoothly caps tcen below ldeb: the bracket is positive, and a tcen near zero stays near
        // zero. The result stays positive for a positive tcen, as the division that follows
        // requires.
        tcen = p.ldeb - R(0.5) * (v3 + sqrt(v3 * v3 + R(4) * link * p.ldeb));
        V<R> ccen = epssub / tcen;
        // Two capacitances in series, so equal values of coxp and ccen give half of either.
        V<R> coxeff = here.coxp * ccen / (here.coxp + ccen);
        V<R> coxWLcen = coxWL * coxeff * here.invCoxe;
        const V<R> qac0 = coxWLcen * (vfbeff - here.vfbzb);
        const V<R> qsub0 = coxWLcen * p.k1ox * B4DepletionCharge(p.k1ox, t3);
        const R s0 = p.k1ox <= R(0) ? R(0.5) * p.sqrtPhi : p.k1ox * p.sqrtPhi;
        const V<R> deltaPhi = vtm * log(R(1) + (R(2) * s0 + vgsteff) * vgsteff * here.invCvDenomi);
        const V<R> tt = vgsteff - deltaPhi - R(0.001);
        // The root exceeds |tt| for positive vgsteff, so vgDP stays positive even where tt is
        // negative, and vdsat formed from it does too.
        const V<R> vgDP = R(0.5) * (tt + sqrt(tt * tt + R(0.004) * vgsteff));
        // Doubled only now, because the accumulation exponent above used the single value and b0
        // needs twice that. Moving this line up would change tcen.
        tox += tox;
        const V<R> b0 = (vgsteff + here.vtfbphi2) / tox;
        const V<R> tcen2 = model.ados * R(1.9e-9) / (R(1) + exp(R(0.7) * model.bdos * log(b0)));
        ccen = epssub / tcen2;
        coxeff = here.coxp * ccen / (here.coxp + ccen);
        coxWLcen = coxWL * coxeff * here.invCoxe;
        const V<R> vdseffCV = B4VdseffCV(vgDP / abulkCV, Vds);
        // Unit cox is passed because the helper takes a plain number, while coxWLcen has slopes of
        // its own. Multiplying afterwards lets the product rule include them.
        const B4Inversion<R> inv = B4InversionCharges(model.xpart, R(1), vgDP, abulkCV, vdseffCV, true);
        const V<R> qinv = coxWLcen * inv.qg;
        const V<R> qb = coxWLcen * inv.qb;
        qsrc = coxWLcen * inv.qs;
        q.g = qinv + qac0 + qsub0 - qb;
        q.b = qb - (qac0 + qsub0);
    }
    // Making the drain the remainder forces the four charges and their slopes to sum to zero,
    // whatever the partition.
    q.d = -(q.g + q.b + qsrc);
    return q;
}

// Depletion charge and capacitance of one junction side at v.
template <class R>
TARVEX_FORCE_INLINE inline void B4JunctionSide(R v, const R czb[3], const R mj[3], const R phi[3], R& q,
                                               R& cap) {
    q = 0;
    cap = 0;
    if (v == R(0)) {
        cap = czb[0] + czb[1] + czb[2];
        return;
    }
    if (v < R(0)) {
        // A part with the grading and (non-zero) potential of the part before it
        // has the same factor, made once.
        int last = -1;
        R arg = 0, sarg = 0;
        for (int i = 0; i < 3; ++i) {
            if (czb[i] <= R(0)) continue;
            if (last < 0 || mj[i] != mj[last] || phi[i] != phi[last] || phi[i] == R(0)) {
                // With v negative and phi positive, arg exceeds 1, so the root and logarithm are
                // defined. For czb 1, mj 0.5, phi 1 and v -3, arg is 4 and sarg 0.5, giving charge
                // -2 and capacitance 0.5. The charge formula needs mj other than 1.
                arg = R(1) - v / phi[i];
                sarg = mj[i] == R(0.5) ? R(1) / std::sqrt(arg) : ExpQuiet(-mj[i] * LogQuiet(arg));
            }
            last = i;
            q += phi[i] * czb[i] * (R(1) - arg * sarg) / (R(1) - mj[i]);
            cap += czb[i] * sarg;
        }
        return;
    }
    const R t0 = czb[0] + czb[1] + czb[2];
    // Forward bias extends the capacitance linearly from its value and slope at zero, avoiding the
    // singularity at v = phi. The charge is its exact integral: one part with czb 1, mj 0.5, phi 1
    // at v 0.2 gives capacitance 1.1 and charge 0.21.
    const R t1 = v * (czb[0] * mj[0] / phi[0] + czb[1] * mj[1] / phi[1] + czb[2] * mj[2] / phi[2]);
    q = v * (t0 + R(0.5) * t1);
    cap = t0 + t1;
}

} // namespace

template <class T>
Bsim4Charge<typename T::Real> Bsim4Charges(const BSIM4model<T>& model, BSIM4instance<T>& here,
                                           const Bsim4Channel<typename T::Real>& c,
                                           const Bsim4Bias<typename T::Real>& v, bool charges) {
    using R = typename T::Real;
    const bsim4SizeDependParam<T>& p = *here.pParam;
    const R nf = here.nf;
    const R coxWL = model.coxe * p.weffCV * p.leffCV * nf;
    const R epssub = model.mtrlmod != 0 ? R(kB4Eps0) * model.epsrsub : R(kB4EpsSi);
    Bsim4Charge<R> out;

    // 1. Noise charge.
    if (model.tnoimod == 0) {
        const R abulkCV = c.Abulk0.v * p.abulkCVfactor;
        const R vg = c.Vgsteff.v;
        const R vdsat = vg / abulkCV;
        R vdseff = 0;
        if (c.Vds != R(0)) {
            const R t0 = vdsat - c.Vds - R(0.02);
            const R t1 = std::sqrt(t0 * t0 + R(0.08) * vdsat);
            vdseff = t0 >= R(0) ? vdsat - R(0.5) * (t0 + t1) : vdsat * (R(1) - R(0.04) / (t1 - t0));
        }
        const R t0 = abulkCV * vdseff;
        const R t1 = R(12) * (vg - R(0.5) * t0 + R(1e-20));
        here.qinv = c.Coxeff.v * p.weffCV * nf * p.leffCV * (vg - R(0.5) * t0 + abulkCV * t0 * vdseff / t1);
    }

    // 2-7. Intrinsic charges.
    if (model.xpart < R(0) || !charges) {
        here.cggb = here.cgdb = here.cgsb = here.cbgb = here.cbdb = here.cbsb = 0;
        here.cdgb = here.cddb = here.cdsb = 0;
        here.csgb = here.csdb = here.cssb = here.cgbb = here.cdbb = here.csbb = here.cbbb = 0;
        here.cqgb = here.cqdb = here.cqsb = here.cqbb = 0;
        here.gtau = 0;
    } else {
        const B4Q3<R> q =
            model.capmod == 0 ? B4Capmod0(model, here, c, coxWL) : B4Capmod12(model, here, c, coxWL, epssub);
        const auto caps = [](const V<R>& x, R& cg, R& cd, R& cs) {
            cg = x.d[kB4dG];
            cd = x.d[kB4dD];
            // Bias is measured from the source, so raising the source lowers all three voltages at
            // once. Slopes 5, -2 and -1 for gate, drain and body give a source entry of -2.
            cs = -(x.d[kB4dG] + x.d[kB4dD] + x.d[kB4dB]);
        };
        caps(q.g, here.cggb, here.cgdb, here.cgsb);
        caps(q.b, here.cbgb, here.cbdb, here.cbsb);
        caps(q.d, here.cdgb, here.cddb, here.cdsb);
        // Columns sum to zero by charge conservation and rows because a common shift of all
        // terminals changes nothing. csbb must come last, as it uses the three body entries before
        // it.
        here.csgb = -(here.cggb + here.cdgb + here.cbgb);
        here.csdb = -(here.cgdb + here.cddb + here.cbdb);
        here.cssb = -(here.cgsb + here.cdsb + here.cbsb);
        here.cgbb = -(here.cgdb + here.cggb + here.cgsb);
        here.cdbb = -(here.cddb + here.cdgb + here.cdsb);
        here.cbbb = -(here.cbgb + here.cbdb + here.cbsb);
        here.csbb = -(here.cgbb + here.cdbb + here.cbbb);
        out.qgate = q.g.v;
        out.qbulk = q.b.v;
        out.qdrn = q.d.v;
        here.qgate = out.qgate;
        here.qbulk = out.qbulk;
        here.qdrn = out.qdrn;
        here.qsrc = -(out.qgate + out.qbulk + out.qdrn);

        // 8. Charge-deficit quantities.
        if (here.trnqsmod != 0 || here.acnqsmod != 0) {
            out.qcheq = -(out.qbulk + out.qgate);
            here.qchqs = out.qcheq;
            here.cqgb = -(here.cggb + here.cbgb);
            here.cqdb = -(here.cgdb + here.cbdb);
            here.cqsb = -(here.cgsb + here.cbsb);
            here.cqbb = -(here.cqgb + here.cqdb + here.cqsb);
            // gcrg must already be set on the instance, and must be nonzero when acnqsmod asks for
            // taunet.
            const R t1 = here.gcrg / coxWL;
            here.gtau = t1 * R(1e-9);
            if (here.acnqsmod != 0) here.taunet = R(1) / t1;
        }
    }

    // 9. Junction capacitances.
    if (charges) {
        const R czs[3] = {model.SunitAreaTempJctCap * here.Aseff,
                          model.SunitLengthSidewallTempJctCap * here.Pseff,
                          model.SunitLengthGateSidewallTempJctCap * p.weffCJ * nf};
        const R mjs[3] = {model.mjs, model.mjsws, model.mjswgs};
        const R phs[3] = {model.PhiBS, model.PhiBSWS, model.PhiBSWGS};
        B4JunctionSide(v.vbsJct, czs, mjs, phs, out.qbs, here.capbs);
        const R czd[3] = {model.DunitAreaTempJctCap * here.Adeff,
                          model.DunitLengthSidewallTempJctCap * here.Pdeff,
                          model.DunitLengthGateSidewallTempJctCap * p.weffCJ * nf};
        const R mjd[3] = {model.mjd, model.mjswd, model.mjswgd};
        const R phd[3] = {model.PhiBD, model.PhiBSWD, model.PhiBSWGD};
        B4JunctionSide(v.vbdJct, czd, mjd, phd, out.qbd, here.capbd);
    }
    return out;
}

#define TARVEX_BSIM4_CHARGE(T)                                                                               \
    template Bsim4Charge<typename T::Real> Bsim4Charges<T>(const BSIM4model<T>&, BSIM4instance<T>&,          \
                                                           const Bsim4Channel<typename T::Real>&,            \
                                                           const Bsim4Bias<typename T::Real>&, bool);
// The template body lives in this source file, so another number type needs its own instantiation
// here to link.
TARVEX_BSIM4_CHARGE(solver_traits::Binary64T)
TARVEX_BSIM4_CHARGE(solver_traits::Binary80T)
#undef TARVEX_BSIM4_CHARGE

} // namespace tarvex
