// The isothermal four-terminal VBIC equations: intrinsic transport with the
// Early effect and high injection (normalised base charge in either form, knee
// exponent nkf), the reverse saturation-current ratio isrr, base-emitter
// currents split by wbe with the base-emitter breakdown, base-collector currents
// with weak avalanche, the parasitic substrate transistor and its junctions, the
// epi collector current with velocity saturation, the bias-dependent base
// resistances, depletion charges (smoothed by aje, ajc, ajs, with the
// reach-through form of the base-collector charges) and transit-time charges.
// Every current and charge comes with its analytic derivatives; the results are
// for area * m devices. Voltages in NPN polarity, the thermal voltage from the
// device temperature with the model's own constants. Each step is a function kept
// inside the evaluation.
#include "engine/devices/bipolar/vbic/vbic_evaluate.h"

#include "engine/core/force_inline.h"
#include "engine/core/physical_constants.h"

#include <cmath>

namespace tarvex {

namespace {

// In the diode functions q is a current rather than a charge. dq is taken with respect to the one
// voltage passed in, so a caller that scales q must scale dq by the same factor.
template <class R> struct VbicValue {
    R q, dq; // value and its derivative
};

// Zero or a negative value means "effect off": the reciprocal becomes 0 and the term it multiplies
// drops out. With vef = 0, for example, ivef = 0 and the base-collector charge no longer enters
// q1.
template <class R> R VbicReciprocal(R x) { return x > R(0) ? R(1) / x : R(0); }

// Depletion charge (over the zero-bias capacitance) of potential p, grading m,
// smoothing a, with the forward limit fc.
template <class R> VbicValue<R> VbicDepletion(R v, R p, R m, R a, R fc) {
    // Minus the voltage fc * p at which the forward limit sets in: p = 0.75 and fc = 0.9 give
    // -0.675, so v + dv0 turns positive above 0.675 V.
    const R dv0 = -p * fc;
    if (a <= R(0)) {
        const R dvh = v + dv0;
        // Above the limit the capacitance grows linearly and the charge quadratically. At dvh = 0
        // both meet the power law below, with capacitance (1 - fc)^-m, so a Newton step across the
        // limit sees no jump. The power law itself would fail at v = p, where its base reaches
        // zero.
        if (dvh > R(0)) {
            const R pwq = std::pow(R(1) - fc, R(-1) - m);
            const R qlo = p * (R(1) - pwq * (R(1) - fc) * (R(1) - fc)) / (R(1) - m);
            const R qhi = dvh * (R(1) - fc + R(0.5) * m * dvh / p) * pwq;
            return {qlo + qhi, pwq * (R(1) - fc + m * dvh / p)};
        }
        const R base = R(1) - v / p;
        return {p * (R(1) - std::pow(base, R(1) - m)) / (R(1) - m), std::pow(base, -m)};
    }
    // Smoothed form: vl follows v well below fc * p and levels off at fc * p above it, with a
    // setting the width of the bend. vl0 is the value of vl at v = 0 and q0 the charge there;
    // subtracting them makes the charge exactly zero at zero bias.
    const R mv0 = std::sqrt(dv0 * dv0 + R(4) * a * a);
    const R vl0 = R(-0.5) * (dv0 + mv0);
    const R q0 = -p * std::pow(R(1) - vl0 / p, R(1) - m) / (R(1) - m);
    const R dv = v + dv0;
    const R mv = std::sqrt(dv * dv + R(4) * a * a);
    // vl stays below fc * p, so the base 1 - vl / p in the powers below stays above 1 - fc,
    // however far forward v goes.
    const R vl = R(0.5) * (dv - mv) - dv0;
    const R dvl = R(0.5) * (R(1) - dv / mv);
    const R qlo = -p * std::pow(R(1) - vl / p, R(1) - m) / (R(1) - m);
    const R dqlo = std::pow(R(1) - vl / p, -m) * dvl;
    const R sfc = std::pow(R(1) - fc, -m);
    // The part of v cut off by the limit, v - vl, is charged at the constant capacitance (1 -
    // fc)^-m. Unlike in the unsmoothed form, the capacitance therefore flattens out in forward
    // bias instead of rising further.
    return {qlo + sfc * (v - vl + vl0) - q0, dqlo + sfc * (R(1) - dvl)};
}

// The base-collector form: beyond -vrt the charge of a reached-through base.
template <class R> VbicValue<R> VbicReachThrough(R v, R p, R m, R a, R fc, R vrt, R art) {
    const R dv0 = -p * fc;
    if (a <= R(0)) {
        // Below -vrt the charge runs on as a straight line whose slope is the capacitance at -vrt,
        // p * k / (p + vrt) = (1 + vrt / p)^-m. Value and slope both agree with the ordinary
        // depletion charge at v = -vrt.
        if (v + dv0 <= R(0) && vrt > R(0) && v < -vrt) {
            const R k = std::pow(R(1) + vrt / p, R(1) - m);
            return {p * (R(1) - k * (R(1) - (R(1) - m) * (v + vrt) / (p + vrt))) / (R(1) - m), p * k / (p + vrt)};
        }
        return VbicDepletion(v, p, m, a, fc);
    }
    // The smoothed reach-through needs both vrt and its own smoothing art; if either is not
    // positive, the plain depletion charge is used.
    if (!(vrt > R(0) && art > R(0))) return VbicDepletion(v, p, m, a, fc);
    // Width of the window from -vrt to fc * p. Voltages are mapped onto it so that v = -vrt gives
    // vn = -1 and v = fc * p gives vn = 1.
    const R span = vrt - dv0;
    // vnl(vn) and its derivative.
    const auto limited = [a, art](R vn, R* dvnl) {
        // The result is close to vn between -1 and 1, where s1 + s2 is about 2, and tends to -1 or
        // 1 outside, where the sum approaches 2 |vn|. art rounds the lower corner and a the upper
        // one.
        const R s1 = std::sqrt((vn - R(1)) * (vn - R(1)) + R(4) * a * a);
        const R s2 = std::sqrt((vn + R(1)) * (vn + R(1)) + R(4) * art * art);
        const R den = s1 + s2;
        if (dvnl) *dvnl = R(2) / den - R(2) * vn * ((vn - R(1)) / s1 + (vn + R(1)) / s2) / (den * den);
        return R(2) * vn / den;
    };
    // The same mapping at v = 0. vl0 and qlo0 are subtracted at the end so that zero bias gives
    // zero charge.
    const R vnl0 = limited((vrt + dv0) / span, nullptr);
    const R vl0 = R(0.5) * (vnl0 * span - vrt - dv0);
    const R qlo0 = p * (R(1) - std::pow(R(1) - vl0 / p, R(1) - m)) / (R(1) - m);
    R dvnl = 0;
    const R vnl = limited((R(2) * v + vrt + dv0) / span, &dvnl);
    // Chain rule for vn = (2 v + vrt + dv0) / span; from here on dvnl is the derivative with
    // respect to v.
    dvnl *= R(2) / span;
    const R vl = R(0.5) * (vnl * span - vrt - dv0);
    const R dvl = R(0.5) * dvnl * span;
    const R qlo = p * (R(1) - std::pow(R(1) - vl / p, R(1) - m)) / (R(1) - m);
    const R dqlo = std::pow(R(1) - vl / p, -m) * dvl;
    // sel runs from 0 at the reach-through end to 1 at the forward end. It blends the capacitance
    // for the voltage outside the window between crt, the value at -vrt, and cmx, the value at fc
    // * p. As sel depends on v, the derivative needs the extra dcl term.
    const R sel = R(0.5) * (vnl + R(1));
    const R crt = std::pow(R(1) + vrt / p, -m);
    const R cmx = std::pow(R(1) + dv0 / p, -m);
    const R cl = (R(1) - sel) * crt + sel * cmx;
    const R dcl = (cmx - crt) * R(0.5) * dvnl;
    return {(v - vl + vl0) * cl + qlo - qlo0, (R(1) - dvl) * cl + (v - vl + vl0) * dcl + dqlo};
}

// i0 (exp(v / nv) - 1) and its derivative.
template <class R> VbicValue<R> VbicDiode(R i0, R v, R nv) {
    // At v = 0 the current is exactly 0 and the conductance i0 / nv; far in reverse the current
    // tends to -i0. The exponent is not limited here.
    const R e = std::exp(v / nv);
    return {i0 * (e - R(1)), i0 * e / nv};
}

// The base-emitter junction current with the breakdown term.
template <class R> VbicValue<R> VbicBaseEmitter(const auto& P, const VBICscaled<R>& t, R v, R vtv) {
    const VbicValue<R> ideal = VbicDiode(t.ibei, v, P(kVbicNei) * vtv);
    const VbicValue<R> leak = VbicDiode(t.iben, v, P(kVbicNen) * vtv);
    VbicValue<R> e{ideal.q + leak.q, ideal.dq + leak.dq};
    // The breakdown current is negative and grows exponentially once v falls below about -vbbe.
    // Its conductance is still positive, because both the current and the exponent carry a minus
    // sign. The offset ebbe cancels the current at v = 0 when it equals exp(-vbbe / nv).
    if (t.vbbe > R(0)) {
        const R nv = t.nbbe * vtv;
        const R x = std::exp(-(t.vbbe + v) / nv);
        e.q -= P(kVbicIbbe) * (x - P(kVbicEbbe));
        e.dq += P(kVbicIbbe) * x / nv;
    }
    return e;
}

// What every step reads: the model's parameters, the temperature-scaled values,
// the thermal voltage and the reciprocals of the knee currents and voltages.
template <class T> struct VbicContext {
    using R = typename T::Real;
    // Both are references, so a context must not outlive the model and the instance it was built
    // from.
    const VBICmodel<T>& model;
    const VBICscaled<R>& t;
    // VBICevaluate fills these by position from a braced list. All have the same type, so swapping
    // two of them here or there still compiles but gives wrong results.
    R vtv, ivef, iver, iikf, iikr, iikp, ivo, ihrcf, ivtf, iitf, slTF, fc, wbe;
    R P(VbicParam k) const { return model.P(k); }
};

// Depletion charges: of the intrinsic and extrinsic base-emitter, the intrinsic
// base-collector, the parasitic base-emitter and the parasitic base-collector junctions.
template <class R> struct VbicDepletions { VbicValue<R> qdbe, qdbex, qdbc, qdbep, qdbcp; };

// Intrinsic transport and the normalised base charge: the forward and reverse
// diode currents, q1 and qb with their derivatives, the transport currents.
template <class R> struct VbicTransport {
    // Everything here is for a single unit of area; VBICevaluate scales only the output entries,
    // after the last step has read these.
    VbicValue<R> ifi, iri;
    R q1, q1Vbei, q1Vbci, qb, qbVbei, qbVbci, itzf, itzr;
};

// Parasitic transport: the forward current and the parasitic base charge with their derivatives.
template <class R> struct VbicParasitic {
    // The defaults stand for a device without parasitic transport: no forward current, and a base
    // charge of 1, which leaves the parasitic base resistance unmodulated.
    R ifp = 0, ifpVbep = 0, ifpVbci = 0, qbp = 1, qbpVbep = 0, qbpVbci = 0;
};

// The epi collector's charge factors at its two ends with their derivatives.
template <class R> struct VbicEpi { R kbci, kbcx, kbciVbci, kbcxVbcx; };

// The results are per unit of zero-bias capacitance. VbicIntrinsicTransport needs them in that
// form for the Early effect, and VbicCharges multiplies them by cje, cjc, cjep and cjcp later, so
// this step must come first.
template <class T>
TARVEX_FORCE_INLINE inline void VbicDepletionCharges(const VbicContext<T>& c,
                                                     const VBICvoltages<typename T::Real>& v,
                                                     VbicDepletions<typename T::Real>& d) {
    using R = typename T::Real;
    const VBICscaled<R>& t = c.t;
    const R fc = c.fc;
    d.qdbe = VbicDepletion(v[kVbicVbei], t.pe, c.P(kVbicMe), c.P(kVbicAje), fc);
    d.qdbex = VbicDepletion(v[kVbicVbex], t.pe, c.P(kVbicMe), c.P(kVbicAje), fc);
    d.qdbc =
        VbicReachThrough(v[kVbicVbci], t.pc, c.P(kVbicMc), c.P(kVbicAjc), fc, c.P(kVbicVrt), c.P(kVbicArt));
    // The parasitic base-emitter junction shares all shape parameters with the base-collector
    // junction; only its voltage and, in VbicCharges, its capacitance cjep differ.
    d.qdbep =
        VbicReachThrough(v[kVbicVbep], t.pc, c.P(kVbicMc), c.P(kVbicAjc), fc, c.P(kVbicVrt), c.P(kVbicArt));
    // Without a junction capacitance the charge would be multiplied by zero anyway, so the powers
    // of ps are not evaluated.
    d.qdbcp = t.cjcp > R(0) ? VbicDepletion(v[kVbicVbcp], t.ps, c.P(kVbicMs), c.P(kVbicAjs), fc)
                            : VbicValue<R>{0, 0};
}

// Finds the diode currents first, then q1 from the depletion charges, q2 from the knee currents
// and qb from both, and divides the diode currents by qb. Later steps reuse the derivatives of qb
// for the base resistance and the transit charge.
template <class T>
TARVEX_FORCE_INLINE inline void
VbicIntrinsicTransport(const VbicContext<T>& c, const VBICvoltages<typename T::Real>& v,
                       const VbicDepletions<typename T::Real>& d, VBICevaluation<typename T::Real>& o,
                       VbicTransport<typename T::Real>& tr) {
    using R = typename T::Real;
    const VBICscaled<R>& t = c.t;
    const R vtv = c.vtv, iver = c.iver, ivef = c.ivef;
    const VbicValue<R>&qdbe = d.qdbe, &qdbc = d.qdbc;
    VbicValue<R>&ifi = tr.ifi, &iri = tr.iri;
    R &q1 = tr.q1, &q1Vbei = tr.q1Vbei, &q1Vbci = tr.q1Vbci, &qb = tr.qb;
    ifi = VbicDiode(t.is, v[kVbicVbei], t.nf * vtv);
    iri = VbicDiode(t.is * t.isrr, v[kVbicVbci], t.nr * vtv);
    const R q1z = R(1) + qdbe.q * iver + qdbc.q * ivef;
    // Smooth floor on q1: for q1z = 1 it returns practically 1, while for a strongly negative q1z
    // it tends to 1e-4 from above. q1 therefore stays positive, as its fractional powers and the
    // divisions by qb require.
    const R q1root = std::sqrt((q1z - R(1e-4)) * (q1z - R(1e-4)) + R(1e-8));
    q1 = R(0.5) * (q1root + q1z - R(1e-4)) + R(1e-4);
    const R dq1dz = R(0.5) * ((q1z - R(1e-4)) / q1root + R(1));
    q1Vbei = dq1dz * qdbe.dq * iver;
    q1Vbci = dq1dz * qdbc.dq * ivef;
    const R q2 = ifi.q * c.iikf + iri.q * c.iikr;
    const R q2Vbei = ifi.dq * c.iikf, q2Vbci = iri.dq * c.iikr;
    const R nkf = c.P(kVbicNkf);
    R dqbdq1, dqbdq2;
    // With nkf = 0.5 this is the root of qb = q1 + q2 / qb: q1 = 2 and q2 = 2 give (2 + sqrt(12))
    // / 2 = 2.73. The other form factors q1 out and gives 2 * (1 + 3) / 2 = 4 for the same values;
    // the two agree at q1 = 1.
    if (c.P(kVbicQbm) < R(0.5)) {
        const R arg = std::pow(q1, R(1) / nkf) + R(4) * q2;
        // argPow * arg is arg to the power nkf, so a single power serves both the value and the
        // derivatives.
        const R argPow = std::pow(arg, nkf - R(1));
        qb = R(0.5) * (q1 + argPow * arg);
        dqbdq1 = R(0.5) * (R(1) + argPow * std::pow(q1, R(1) / nkf - R(1)));
        dqbdq2 = R(2) * nkf * argPow;
    } else {
        const R arg = R(1) + R(4) * q2;
        const R argPow = std::pow(arg, nkf - R(1));
        qb = R(0.5) * q1 * (R(1) + argPow * arg);
        dqbdq1 = R(0.5) * (R(1) + argPow * arg);
        dqbdq2 = R(2) * q1 * nkf * argPow;
    }
    const R qbVbei = dqbdq1 * q1Vbei + dqbdq2 * q2Vbei;
    const R qbVbci = dqbdq1 * q1Vbci + dqbdq2 * q2Vbci;
    tr.qbVbei = qbVbei;
    tr.qbVbci = qbVbci;
    const R itzf = ifi.q / qb, itzr = iri.q / qb;
    tr.itzf = itzf;
    tr.itzr = itzr;
    o[kVbicItzf] = itzf;
    // Quotient rule written with the finished current: (ifi / qb)' = (ifi' - itzf * qb') / qb. ifi
    // does not depend on Vbci, so that derivative keeps only the qb part.
    o[kVbicItzfVbei] = (ifi.dq - itzf * qbVbei) / qb;
    o[kVbicItzfVbci] = -itzf * qbVbci / qb;
    o[kVbicItzr] = itzr;
    o[kVbicItzrVbci] = (iri.dq - itzr * qbVbci) / qb;
    o[kVbicItzrVbei] = -itzr * qbVbei / qb;
}

// Fills the pt values that VbicResistiveBranches and VbicCharges read, as well as the transport
// current iccp. With isp = 0 it does nothing: pt keeps its defaults and the outputs stay zero.
template <class T>
TARVEX_FORCE_INLINE inline void
VbicParasiticTransport(const VbicContext<T>& c, const VBICvoltages<typename T::Real>& v,
                       VBICevaluation<typename T::Real>& o, VbicParasitic<typename T::Real>& pt) {
    using R = typename T::Real;
    const VBICscaled<R>& t = c.t;
    R &ifp = pt.ifp, &ifpVbep = pt.ifpVbep, &ifpVbci = pt.ifpVbci, &qbp = pt.qbp, &qbpVbep = pt.qbpVbep,
      &qbpVbci = pt.qbpVbci;
    if (t.isp > R(0)) {
        const R nv = c.P(kVbicNfp) * c.vtv;
        const R wsp = c.P(kVbicWsp);
        const R ep = std::exp(v[kVbicVbep] / nv), ec = std::exp(v[kVbicVbci] / nv);
        // wsp divides the forward current between the Vbep and Vbci exponentials; the weights add
        // up to 1, so the current vanishes when both voltages are zero.
        ifp = t.isp * (wsp * ep + (R(1) - wsp) * ec - R(1));
        ifpVbep = t.isp * wsp * ep / nv;
        ifpVbci = t.isp * (R(1) - wsp) * ec / nv;
        // qbp solves qbp * (qbp - 1) = ifp / ikp: a ratio of 2 gives root = 3 and qbp = 2. Only
        // the forward current enters, so the Vbcp derivative of iccp below has no qbp term.
        const R root = std::sqrt(R(1) + R(4) * ifp * c.iikp);
        qbp = R(0.5) * (R(1) + root);
        const R dqbp = c.iikp / root;
        qbpVbep = dqbp * ifpVbep;
        qbpVbci = dqbp * ifpVbci;
        const VbicValue<R> irp = VbicDiode(t.isp, v[kVbicVbcp], nv);
        const R iccp = (ifp - irp.q) / qbp;
        o[kVbicIccp] = iccp;
        o[kVbicIccpVbep] = (ifpVbep - iccp * qbpVbep) / qbp;
        o[kVbicIccpVbci] = (ifpVbci - iccp * qbpVbci) / qbp;
        o[kVbicIccpVbcp] = -irp.dq / qbp;
    }
}

template <class T>
TARVEX_FORCE_INLINE inline void VbicBaseEmitterCurrents(const VbicContext<T>& c,
                                                        const VBICvoltages<typename T::Real>& v,
                                                        VBICevaluation<typename T::Real>& o) {
    using R = typename T::Real;
    const VBICmodel<T>& model = c.model;
    const auto P = [&model](VbicParam k) { return model.P(k); };
    const VBICscaled<R>& t = c.t;
    const R wbe = c.wbe, vtv = c.vtv, vbei = v[kVbicVbei], vbex = v[kVbicVbex];
    // At the ends of the range only one junction carries current, so the exponentials of the other
    // are skipped and its entries stay zero. In between, wbe = 0.8 puts 80 % on the intrinsic and
    // 20 % on the extrinsic junction.
    if (wbe == R(1)) {
        const VbicValue<R> e = VbicBaseEmitter(P, t, vbei, vtv);
        o[kVbicIbe] = e.q;
        o[kVbicIbeVbei] = e.dq;
    } else if (wbe == R(0)) {
        const VbicValue<R> e = VbicBaseEmitter(P, t, vbex, vtv);
        o[kVbicIbex] = e.q;
        o[kVbicIbexVbex] = e.dq;
    } else {
        const VbicValue<R> ei = VbicBaseEmitter(P, t, vbei, vtv);
        const VbicValue<R> ex = VbicBaseEmitter(P, t, vbex, vtv);
        o[kVbicIbe] = wbe * ei.q;
        o[kVbicIbeVbei] = wbe * ei.dq;
        o[kVbicIbex] = (R(1) - wbe) * ex.q;
        o[kVbicIbexVbex] = (R(1) - wbe) * ex.dq;
    }
}

// Reads the itzf and itzr derivatives back from the output, so it has to run after
// VbicIntrinsicTransport and before the area scaling.
template <class T>
TARVEX_FORCE_INLINE inline void
VbicBaseCollectorCurrents(const VbicContext<T>& c, const VBICvoltages<typename T::Real>& v,
                          const VbicTransport<typename T::Real>& tr, VBICevaluation<typename T::Real>& o) {
    using R = typename T::Real;
    const VBICscaled<R>& t = c.t;
    const R vbci = v[kVbicVbci], vtv = c.vtv;
    const VbicValue<R> bci = VbicDiode(t.ibci, vbci, c.P(kVbicNci) * vtv);
    const VbicValue<R> bcn = VbicDiode(t.ibcn, vbci, c.P(kVbicNcn) * vtv);
    const R ibcj = bci.q + bcn.q, ibcjVbci = bci.dq + bcn.dq;
    R igc = 0, igcVbci = 0, igcVbei = 0;
    if (c.P(kVbicAvc1) > R(0)) {
        const R d = t.pc - vbci;
        // Smooth positive part of pc - vbci: a difference of 0 gives vl = 0.05, and 3 gives about
        // 3.0008. vl must stay above zero because it is raised to the power mc - 1, which is
        // negative for mc below 1.
        const R root = std::sqrt(d * d + R(0.01));
        const R vl = R(0.5) * (root + d);
        const R dvl = R(-0.5) * (d / root + R(1));
        const R mc = c.P(kVbicMc);
        const R ex = std::exp(-t.avc2 * std::pow(vl, mc - R(1)));
        const R avalf = c.P(kVbicAvc1) * vl * ex;
        const R davalf = c.P(kVbicAvc1) * ex * (R(1) - t.avc2 * (mc - R(1)) * std::pow(vl, mc - R(1))) * dvl;
        // Avalanche multiplies the net collector current, the transport current less the junction
        // current. The generated current igc is subtracted from ibc, which is why ibc also depends
        // on Vbei.
        const R drive = tr.itzf - tr.itzr - ibcj;
        igc = drive * avalf;
        igcVbci = (o[kVbicItzfVbci] - o[kVbicItzrVbci] - ibcjVbci) * avalf + drive * davalf;
        igcVbei = (o[kVbicItzfVbei] - o[kVbicItzrVbei]) * avalf;
    }
    o[kVbicIbc] = ibcj - igc;
    o[kVbicIbcVbci] = ibcjVbci - igcVbci;
    o[kVbicIbcVbei] = -igcVbei;
}

template <class T>
TARVEX_FORCE_INLINE inline void VbicParasiticJunctions(const VbicContext<T>& c,
                                                       const VBICvoltages<typename T::Real>& v,
                                                       VBICevaluation<typename T::Real>& o) {
    using R = typename T::Real;
    const VBICscaled<R>& t = c.t;
    const R vbep = v[kVbicVbep], vbcp = v[kVbicVbcp], vtv = c.vtv;
    if (t.ibeip > R(0) || t.ibenp > R(0)) {
        // The emission coefficients are again those of the base-collector junction, nci and ncn;
        // the Vbcp junction below has its own pair.
        const VbicValue<R> a = VbicDiode(t.ibeip, vbep, c.P(kVbicNci) * vtv);
        const VbicValue<R> b = VbicDiode(t.ibenp, vbep, c.P(kVbicNcn) * vtv);
        o[kVbicIbep] = a.q + b.q;
        o[kVbicIbepVbep] = a.dq + b.dq;
    }
    if (t.ibcip > R(0) || t.ibcnp > R(0)) {
        const VbicValue<R> a = VbicDiode(t.ibcip, vbcp, c.P(kVbicNcip) * vtv);
        const VbicValue<R> b = VbicDiode(t.ibcnp, vbcp, c.P(kVbicNcnp) * vtv);
        o[kVbicIbcp] = a.q + b.q;
        o[kVbicIbcpVbcp] = a.dq + b.dq;
    }
}

// Needs qb from the intrinsic and qbp from the parasitic transport, and hands the epi factors on
// to VbicCharges.
template <class T>
TARVEX_FORCE_INLINE inline void
VbicResistiveBranches(const VbicContext<T>& c, const VBICvoltages<typename T::Real>& v,
                      const VbicTransport<typename T::Real>& tr, const VbicParasitic<typename T::Real>& pt,
                      VBICevaluation<typename T::Real>& o, VbicEpi<typename T::Real>& epi) {
    using R = typename T::Real;
    const VBICscaled<R>& t = c.t;
    const R vtv = c.vtv, ivo = c.ivo, ihrcf = c.ihrcf;
    const R vbci = v[kVbicVbci], vbcx = v[kVbicVbcx], vrci = v[kVbicVrci], vrbi = v[kVbicVrbi];
    const R vrbp = v[kVbicVrbp];
    // The fixed resistances are returned as conductances. A resistance of zero yields a
    // conductance of 0, not infinity, so a reader of these values must treat that case separately.
    o.gcx = VbicReciprocal(t.rcx);
    o.gbx = VbicReciprocal(t.rbx);
    o.ge = VbicReciprocal(t.re);
    o.gs = VbicReciprocal(t.rs);
    // Evaluated even when rci is zero, because the qco charges in VbicCharges use kbci and kbcx
    // too. With gamm = 0 both factors are 1.
    const R eci = t.gamm * std::exp(vbci / vtv), ecx = t.gamm * std::exp(vbcx / vtv);
    const R kbci = std::sqrt(R(1) + eci), kbcx = std::sqrt(R(1) + ecx);
    const R kbciVbci = eci / (R(2) * vtv * kbci), kbcxVbcx = ecx / (R(2) * vtv * kbcx);
    epi = {kbci, kbcx, kbciVbci, kbcxVbcx};
    if (t.rci > R(0)) {
        const R rci = t.rci;
        // Current before velocity saturation. With equal bias at both ends the k terms cancel and
        // the plain vrci / rci remains. The derivative of k - log(k + 1) is k / (k + 1), hence the
        // factors in the next lines.
        const R iohm = (vrci + vtv * (kbci - kbcx - std::log((kbci + R(1)) / (kbcx + R(1))))) / rci;
        const R iohmVrci = R(1) / rci;
        const R iohmVbci = vtv * kbciVbci * kbci / (kbci + R(1)) / rci;
        const R iohmVbcx = -vtv * kbcxVbcx * kbcx / (kbcx + R(1)) / rci;
        const R root = std::sqrt(vrci * vrci + R(0.01));
        const R den = R(1) + R(0.5) * ivo * ihrcf * root;
        const R denVrci = R(0.5) * ivo * ihrcf * vrci / root;
        const R num = ivo * rci * iohm;
        // Ratio of the ohmic voltage rci * iohm to vo, reduced by den at high vrci. A ratio of 1
        // lowers the current to iohm / sqrt(2), about 71 %. With vo off, ivo is 0, the ratio is 0
        // and the branch stays ohmic.
        const R derf = num / den;
        const R derfVrci = (ivo * rci * iohmVrci * den - num * denVrci) / (den * den);
        const R derfVbci = ivo * rci * iohmVbci / den;
        const R derfVbcx = ivo * rci * iohmVbcx / den;
        const R sq = std::sqrt(R(1) + derf * derf);
        // Comes from the derivative of 1 / sq with respect to derf, -derf / sq^3; each derivative
        // below subtracts k times its own derf part.
        const R k = iohm * derf / (sq * sq * sq);
        o[kVbicIrci] = iohm / sq;
        o[kVbicIrciVrci] = iohmVrci / sq - k * derfVrci;
        o[kVbicIrciVbci] = iohmVbci / sq - k * derfVbci;
        o[kVbicIrciVbcx] = iohmVbcx / sq - k * derfVbcx;
    }
    // The conductance rises with the base charge, qb / rbi, so the current also depends on Vbei
    // and Vbci. With rbi = 0 the entries stay zero.
    if (t.rbi > R(0)) {
        o[kVbicIrbi] = vrbi * tr.qb / t.rbi;
        o[kVbicIrbiVrbi] = tr.qb / t.rbi;
        o[kVbicIrbiVbei] = vrbi * tr.qbVbei / t.rbi;
        o[kVbicIrbiVbci] = vrbi * tr.qbVbci / t.rbi;
    }
    if (t.rbp > R(0)) {
        o[kVbicIrbp] = vrbp * pt.qbp / t.rbp;
        o[kVbicIrbpVrbp] = pt.qbp / t.rbp;
        o[kVbicIrbpVbep] = vrbp * pt.qbpVbep / t.rbp;
        o[kVbicIrbpVbci] = vrbp * pt.qbpVbci / t.rbp;
    }
}

// Runs last of the steps because it combines results of nearly all the others. Each charge is
// written together with its capacitances, and a change to one has to be carried into the other.
template <class T>
TARVEX_FORCE_INLINE inline void
VbicCharges(const VbicContext<T>& c, const VBICvoltages<typename T::Real>& v,
            const VbicDepletions<typename T::Real>& d, const VbicTransport<typename T::Real>& tr,
            const VbicParasitic<typename T::Real>& pt, const VbicEpi<typename T::Real>& epi,
            VBICevaluation<typename T::Real>& o) {
    using R = typename T::Real;
    const auto P = [&c](VbicParam k) { return c.P(k); };
    const VBICscaled<R>& t = c.t;
    const R vbci = v[kVbicVbci], vbcp = v[kVbicVbcp];
    const R wbe = c.wbe, ivtf = c.ivtf, iitf = c.iitf, slTF = c.slTF;
    const VbicValue<R>&ifi = tr.ifi, &iri = tr.iri;
    const R q1 = tr.q1, q1Vbei = tr.q1Vbei, q1Vbci = tr.q1Vbci, qb = tr.qb, qbVbei = tr.qbVbei,
            qbVbci = tr.qbVbci;
    // The bias dependence of the transit time applies only to a positive forward current. In
    // reverse sgIf clears both rIf, which keeps rIf + 1 away from zero, and xtfTerm.
    const R sgIf = ifi.q > R(0) ? R(1) : R(0);
    const R rIf = ifi.q * sgIf * iitf;
    // Rises from 0 towards 1 with the current and is 0.5 at ifi = itf. With itf off it is 0 and
    // slTF is 1, so bias becomes 1 + xtfTerm; with itf on, slTF is 0 and the square of mIf takes
    // over.
    const R mIf = rIf / (rIf + R(1));
    const R mIfVbei = ifi.dq * sgIf * iitf / ((rIf + R(1)) * (rIf + R(1)));
    const R xtfTerm = P(kVbicXtf) * std::exp(vbci * ivtf / R(1.44)) * sgIf;
    const R base = R(1) + P(kVbicQtf) * q1;
    const R bias = R(1) + xtfTerm * (slTF + mIf * mIf);
    const R tff = P(kVbicTf) * base * bias;
    const R tffVbei = P(kVbicTf) * (P(kVbicQtf) * q1Vbei * bias + base * xtfTerm * R(2) * mIf * mIfVbei);
    const R tffVbci =
        P(kVbicTf) * (P(kVbicQtf) * q1Vbci * bias + base * xtfTerm * (ivtf / R(1.44)) * (slTF + mIf * mIf));
    o[kVbicQbe] = t.cje * d.qdbe.q * wbe + tff * ifi.q / qb;
    o[kVbicCqbe] =
        t.cje * d.qdbe.dq * wbe + tffVbei * ifi.q / qb + tff * ifi.dq / qb - tff * ifi.q * qbVbei / (qb * qb);
    // Cross capacitance: the transit charge changes with Vbci through both tff and qb, although
    // the depletion part depends on Vbei alone.
    o[kVbicCqbeci] = tffVbci * ifi.q / qb - tff * ifi.q * qbVbci / (qb * qb);
    o[kVbicQbex] = t.cje * d.qdbex.q * (R(1) - wbe);
    o[kVbicCqbex] = t.cje * d.qdbex.dq * (R(1) - wbe);
    o[kVbicQbc] = t.cjc * d.qdbc.q + P(kVbicTr) * iri.q + P(kVbicQco) * epi.kbci;
    o[kVbicCqbc] = t.cjc * d.qdbc.dq + P(kVbicTr) * iri.dq + P(kVbicQco) * epi.kbciVbci;
    o[kVbicQbcx] = P(kVbicQco) * epi.kbcx;
    o[kVbicCqbcx] = P(kVbicQco) * epi.kbcxVbcx;
    // ifp depends on Vbci as well as Vbep when wsp is below 1, hence the cross capacitance
    // kVbicCqbepci.
    o[kVbicQbep] = t.cjep * d.qdbep.q + P(kVbicTr) * pt.ifp;
    o[kVbicCqbep] = t.cjep * d.qdbep.dq + P(kVbicTr) * pt.ifpVbep;
    o[kVbicCqbepci] = P(kVbicTr) * pt.ifpVbci;
    o[kVbicQbcp] = t.cjcp * d.qdbcp.q + P(kVbicCcso) * vbcp;
    o[kVbicCqbcp] = t.cjcp * d.qdbcp.dq + P(kVbicCcso);
    // The two overlap charges are linear and use v.vbe and v.vbc, not an entry of the junction
    // voltage array.
    o[kVbicQbeo] = P(kVbicCbeo) * v.vbe;
    o[kVbicCqbeo] = P(kVbicCbeo);
    o[kVbicQbco] = P(kVbicCbco) * v.vbc;
    o[kVbicCqbco] = P(kVbicCbco);
}

} // namespace

template <class T>
void VBICevaluate(const VBICmodel<T>& model, const VBICinstance<T>& here,
                  const VBICvoltages<typename T::Real>& v, VBICevaluation<typename T::Real>& out) {
    using R = typename T::Real;
    const auto P = [&model](VbicParam k) { return model.P(k); };
    const VBICscaled<R>& t = here.t;
    auto& o = out;
    // Steps whose parameter is off return without writing, so they depend on this to leave zero
    // currents and derivatives instead of those of an earlier evaluation.
    o.s.fill(R(0));

    // About 0.0259 V at 27 degrees Celsius.
    const R vtv =
        (here.tDevC + R(physical::kCelsiusToKelvin)) * R(physical::kVbicBoltzmann) / R(physical::kVbicCharge);
    const VbicContext<T> c{model,
                           t,
                           vtv,
                           VbicReciprocal(P(kVbicVef)),
                           VbicReciprocal(P(kVbicVer)),
                           VbicReciprocal(t.ikf),
                           VbicReciprocal(P(kVbicIkr)),
                           VbicReciprocal(P(kVbicIkp)),
                           VbicReciprocal(t.vo),
                           VbicReciprocal(P(kVbicHrcf)),
                           VbicReciprocal(P(kVbicVtf)),
                           VbicReciprocal(P(kVbicItf)),
                           P(kVbicItf) > R(0) ? R(0) : R(1),
                           P(kVbicFc),
                           P(kVbicWbe)};

    // d, tr and epi start uninitialised and are filled completely by the step that takes them
    // first, so the calls must keep this order. pt has defaults because its step may leave it
    // untouched.
    VbicDepletions<R> d;
    VbicDepletionCharges(c, v, d);
    VbicTransport<R> tr;
    VbicIntrinsicTransport(c, v, d, o, tr);
    VbicParasitic<R> pt;
    VbicParasiticTransport(c, v, o, pt);
    VbicBaseEmitterCurrents(c, v, o);
    VbicBaseCollectorCurrents(c, v, tr, o);
    VbicParasiticJunctions(c, v, o);
    VbicEpi<R> epi;
    VbicResistiveBranches(c, v, tr, pt, o, epi);
    VbicCharges(c, v, d, tr, pt, epi, o);

    // Area * m devices in parallel.
    const R scale = here.area * here.m;
    // Comes after all steps, since they compare currents per unit of area with the knee currents.
    // Currents, charges and their derivatives scale alike: area 2 and m 3 multiply them all by 6.
    if (scale != R(1)) {
        for (R& x : o.s)
            x *= scale;
        o.gcx *= scale;
        o.gbx *= scale;
        o.ge *= scale;
        o.gs *= scale;
    }
}

// The template is defined in this source file, so each solver number type needs its own
// instantiation here to be linkable from elsewhere.
#define TARVEX_VBIC_EVALUATE(T)                                                                              \
    template void VBICevaluate<T>(const VBICmodel<T>&, const VBICinstance<T>&,                               \
                                  const VBICvoltages<typename T::Real>&, VBICevaluation<typename T::Real>&);
TARVEX_VBIC_EVALUATE(solver_traits::Binary64T)
TARVEX_VBIC_EVALUATE(solver_traits::Binary80T)
#undef TARVEX_VBIC_EVALUATE

} // namespace tarvex
