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
// device temperature with the model's own constants.
#include "engine/devices/bipolar/vbic/vbic_evaluate.h"

#include "engine/core/physical_constants.h"

#include <cmath>

namespace tarvex {

namespace {

template <class R> struct VbicValue {
    R q, dq; // value and its derivative
};

template <class R> R VbicReciprocal(R x) { return x > R(0) ? R(1) / x : R(0); }

// Depletion charge (over the zero-bias capacitance) of potential p, grading m,
// smoothing a, with the forward limit fc.
template <class R> VbicValue<R> VbicDepletion(R v, R p, R m, R a, R fc) {
    const R dv0 = -p * fc;
    if (a <= R(0)) {
        const R dvh = v + dv0;
        if (dvh > R(0)) {
            const R pwq = std::pow(R(1) - fc, R(-1) - m);
            const R qlo = p * (R(1) - pwq * (R(1) - fc) * (R(1) - fc)) / (R(1) - m);
            const R qhi = dvh * (R(1) - fc + R(0.5) * m * dvh / p) * pwq;
            return {qlo + qhi, pwq * (R(1) - fc + m * dvh / p)};
        }
        const R base = R(1) - v / p;
        return {p * (R(1) - std::pow(base, R(1) - m)) / (R(1) - m), std::pow(base, -m)};
    }
    const R mv0 = std::sqrt(dv0 * dv0 + R(4) * a * a);
    const R vl0 = R(-0.5) * (dv0 + mv0);
    const R q0 = -p * std::pow(R(1) - vl0 / p, R(1) - m) / (R(1) - m);
    const R dv = v + dv0;
    const R mv = std::sqrt(dv * dv + R(4) * a * a);
    const R vl = R(0.5) * (dv - mv) - dv0;
    const R dvl = R(0.5) * (R(1) - dv / mv);
    const R qlo = -p * std::pow(R(1) - vl / p, R(1) - m) / (R(1) - m);
    const R dqlo = std::pow(R(1) - vl / p, -m) * dvl;
    const R sfc = std::pow(R(1) - fc, -m);
    return {qlo + sfc * (v - vl + vl0) - q0, dqlo + sfc * (R(1) - dvl)};
}

// The base-collector form: beyond -vrt the charge of a reached-through base.
template <class R> VbicValue<R> VbicReachThrough(R v, R p, R m, R a, R fc, R vrt, R art) {
    const R dv0 = -p * fc;
    if (a <= R(0)) {
        if (v + dv0 <= R(0) && vrt > R(0) && v < -vrt) {
            const R k = std::pow(R(1) + vrt / p, R(1) - m);
            return {p * (R(1) - k * (R(1) - (R(1) - m) * (v + vrt) / (p + vrt))) / (R(1) - m), p * k / (p + vrt)};
        }
        return VbicDepletion(v, p, m, a, fc);
    }
    if (!(vrt > R(0) && art > R(0))) return VbicDepletion(v, p, m, a, fc);
    const R span = vrt - dv0;
    // vnl(vn) and its derivative.
    const auto limited = [a, art](R vn, R* dvnl) {
        const R s1 = std::sqrt((vn - R(1)) * (vn - R(1)) + R(4) * a * a);
        const R s2 = std::sqrt((vn + R(1)) * (vn + R(1)) + R(4) * art * art);
        const R den = s1 + s2;
        if (dvnl) *dvnl = R(2) / den - R(2) * vn * ((vn - R(1)) / s1 + (vn + R(1)) / s2) / (den * den);
        return R(2) * vn / den;
    };
    const R vnl0 = limited((vrt + dv0) / span, nullptr);
    const R vl0 = R(0.5) * (vnl0 * span - vrt - dv0);
    const R qlo0 = p * (R(1) - std::pow(R(1) - vl0 / p, R(1) - m)) / (R(1) - m);
    R dvnl = 0;
    const R vnl = limited((R(2) * v + vrt + dv0) / span, &dvnl);
    dvnl *= R(2) / span;
    const R vl = R(0.5) * (vnl * span - vrt - dv0);
    const R dvl = R(0.5) * dvnl * span;
    const R qlo = p * (R(1) - std::pow(R(1) - vl / p, R(1) - m)) / (R(1) - m);
    const R dqlo = std::pow(R(1) - vl / p, -m) * dvl;
    const R sel = R(0.5) * (vnl + R(1));
    const R crt = std::pow(R(1) + vrt / p, -m);
    const R cmx = std::pow(R(1) + dv0 / p, -m);
    const R cl = (R(1) - sel) * crt + sel * cmx;
    const R dcl = (cmx - crt) * R(0.5) * dvnl;
    return {(v - vl + vl0) * cl + qlo - qlo0, (R(1) - dvl) * cl + (v - vl + vl0) * dcl + dqlo};
}

// i0 (exp(v / nv) - 1) and its derivative.
template <class R> VbicValue<R> VbicDiode(R i0, R v, R nv) {
    const R e = std::exp(v / nv);
    return {i0 * (e - R(1)), i0 * e / nv};
}

// The base-emitter junction current with the breakdown term.
template <class R> VbicValue<R> VbicBaseEmitter(const auto& P, const VBICscaled<R>& t, R v, R vtv) {
    const VbicValue<R> ideal = VbicDiode(t.ibei, v, P(kVbicNei) * vtv);
    const VbicValue<R> leak = VbicDiode(t.iben, v, P(kVbicNen) * vtv);
    VbicValue<R> e{ideal.q + leak.q, ideal.dq + leak.dq};
    if (t.vbbe > R(0)) {
        const R nv = t.nbbe * vtv;
        const R x = std::exp(-(t.vbbe + v) / nv);
        e.q -= P(kVbicIbbe) * (x - P(kVbicEbbe));
        e.dq += P(kVbicIbbe) * x / nv;
    }
    return e;
}

} // namespace

template <class T>
void VBICevaluate(const VBICmodel<T>& model, const VBICinstance<T>& here, const VBICvoltages<typename T::Real>& v,
                  VBICevaluation<typename T::Real>& out) {
    using R = typename T::Real;
    const auto P = [&model](VbicParam k) { return model.P(k); };
    const VBICscaled<R>& t = here.t;
    auto& o = out;
    o.s.fill(R(0));
    const R vbei = v[kVbicVbei], vbex = v[kVbicVbex], vbci = v[kVbicVbci], vbcx = v[kVbicVbcx];
    const R vbep = v[kVbicVbep], vrci = v[kVbicVrci], vrbi = v[kVbicVrbi], vrbp = v[kVbicVrbp];
    const R vbcp = v[kVbicVbcp];

    const R vtv = (here.tDevC + R(physical::kCelsiusToKelvin)) * R(physical::kVbicBoltzmann) / R(physical::kVbicCharge);
    const R ivef = VbicReciprocal(P(kVbicVef)), iver = VbicReciprocal(P(kVbicVer));
    const R iikf = VbicReciprocal(t.ikf), iikr = VbicReciprocal(P(kVbicIkr)), iikp = VbicReciprocal(P(kVbicIkp));
    const R ivo = VbicReciprocal(t.vo), ihrcf = VbicReciprocal(P(kVbicHrcf)), ivtf = VbicReciprocal(P(kVbicVtf));
    const R iitf = VbicReciprocal(P(kVbicItf));
    const R slTF = P(kVbicItf) > R(0) ? R(0) : R(1);
    const R fc = P(kVbicFc);
    const R wbe = P(kVbicWbe);

    // Depletion charges.
    const VbicValue<R> qdbe = VbicDepletion(vbei, t.pe, P(kVbicMe), P(kVbicAje), fc);
    const VbicValue<R> qdbex = VbicDepletion(vbex, t.pe, P(kVbicMe), P(kVbicAje), fc);
    const VbicValue<R> qdbc = VbicReachThrough(vbci, t.pc, P(kVbicMc), P(kVbicAjc), fc, P(kVbicVrt), P(kVbicArt));
    const VbicValue<R> qdbep = VbicReachThrough(vbep, t.pc, P(kVbicMc), P(kVbicAjc), fc, P(kVbicVrt), P(kVbicArt));
    const VbicValue<R> qdbcp =
        t.cjcp > R(0) ? VbicDepletion(vbcp, t.ps, P(kVbicMs), P(kVbicAjs), fc) : VbicValue<R>{0, 0};

    // Intrinsic transport and the normalised base charge.
    const VbicValue<R> ifi = VbicDiode(t.is, vbei, t.nf * vtv);
    const VbicValue<R> iri = VbicDiode(t.is * t.isrr, vbci, t.nr * vtv);
    const R q1z = R(1) + qdbe.q * iver + qdbc.q * ivef;
    const R q1root = std::sqrt((q1z - R(1e-4)) * (q1z - R(1e-4)) + R(1e-8));
    const R q1 = R(0.5) * (q1root + q1z - R(1e-4)) + R(1e-4);
    const R dq1dz = R(0.5) * ((q1z - R(1e-4)) / q1root + R(1));
    const R q1Vbei = dq1dz * qdbe.dq * iver, q1Vbci = dq1dz * qdbc.dq * ivef;
    const R q2 = ifi.q * iikf + iri.q * iikr;
    const R q2Vbei = ifi.dq * iikf, q2Vbci = iri.dq * iikr;
    const R nkf = P(kVbicNkf);
    R qb, dqbdq1, dqbdq2;
    if (P(kVbicQbm) < R(0.5)) {
        const R arg = std::pow(q1, R(1) / nkf) + R(4) * q2;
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
    const R itzf = ifi.q / qb, itzr = iri.q / qb;
    o[kVbicItzf] = itzf;
    o[kVbicItzfVbei] = (ifi.dq - itzf * qbVbei) / qb;
    o[kVbicItzfVbci] = -itzf * qbVbci / qb;
    o[kVbicItzr] = itzr;
    o[kVbicItzrVbci] = (iri.dq - itzr * qbVbci) / qb;
    o[kVbicItzrVbei] = -itzr * qbVbei / qb;

    // Parasitic transport.
    R ifp = 0, ifpVbep = 0, ifpVbci = 0, qbp = 1, qbpVbep = 0, qbpVbci = 0;
    if (t.isp > R(0)) {
        const R nv = P(kVbicNfp) * vtv;
        const R wsp = P(kVbicWsp);
        const R ep = std::exp(vbep / nv), ec = std::exp(vbci / nv);
        ifp = t.isp * (wsp * ep + (R(1) - wsp) * ec - R(1));
        ifpVbep = t.isp * wsp * ep / nv;
        ifpVbci = t.isp * (R(1) - wsp) * ec / nv;
        const R root = std::sqrt(R(1) + R(4) * ifp * iikp);
        qbp = R(0.5) * (R(1) + root);
        const R dqbp = iikp / root;
        qbpVbep = dqbp * ifpVbep;
        qbpVbci = dqbp * ifpVbci;
        const VbicValue<R> irp = VbicDiode(t.isp, vbcp, nv);
        const R iccp = (ifp - irp.q) / qbp;
        o[kVbicIccp] = iccp;
        o[kVbicIccpVbep] = (ifpVbep - iccp * qbpVbep) / qbp;
        o[kVbicIccpVbci] = (ifpVbci - iccp * qbpVbci) / qbp;
        o[kVbicIccpVbcp] = -irp.dq / qbp;
    }

    // Base-emitter currents, split between the intrinsic and the extrinsic junction.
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

    // Base-collector currents with weak avalanche.
    const VbicValue<R> bci = VbicDiode(t.ibci, vbci, P(kVbicNci) * vtv);
    const VbicValue<R> bcn = VbicDiode(t.ibcn, vbci, P(kVbicNcn) * vtv);
    const R ibcj = bci.q + bcn.q, ibcjVbci = bci.dq + bcn.dq;
    R igc = 0, igcVbci = 0, igcVbei = 0;
    if (P(kVbicAvc1) > R(0)) {
        const R d = t.pc - vbci;
        const R root = std::sqrt(d * d + R(0.01));
        const R vl = R(0.5) * (root + d);
        const R dvl = R(-0.5) * (d / root + R(1));
        const R mc = P(kVbicMc);
        const R ex = std::exp(-t.avc2 * std::pow(vl, mc - R(1)));
        const R avalf = P(kVbicAvc1) * vl * ex;
        const R davalf = P(kVbicAvc1) * ex * (R(1) - t.avc2 * (mc - R(1)) * std::pow(vl, mc - R(1))) * dvl;
        const R drive = itzf - itzr - ibcj;
        igc = drive * avalf;
        igcVbci = (o[kVbicItzfVbci] - o[kVbicItzrVbci] - ibcjVbci) * avalf + drive * davalf;
        igcVbei = (o[kVbicItzfVbei] - o[kVbicItzrVbei]) * avalf;
    }
    o[kVbicIbc] = ibcj - igc;
    o[kVbicIbcVbci] = ibcjVbci - igcVbci;
    o[kVbicIbcVbei] = -igcVbei;

    // Parasitic junction currents (the parasitic base-emitter junction takes nci and ncn).
    if (t.ibeip > R(0) || t.ibenp > R(0)) {
        const VbicValue<R> a = VbicDiode(t.ibeip, vbep, P(kVbicNci) * vtv);
        const VbicValue<R> b = VbicDiode(t.ibenp, vbep, P(kVbicNcn) * vtv);
        o[kVbicIbep] = a.q + b.q;
        o[kVbicIbepVbep] = a.dq + b.dq;
    }
    if (t.ibcip > R(0) || t.ibcnp > R(0)) {
        const VbicValue<R> a = VbicDiode(t.ibcip, vbcp, P(kVbicNcip) * vtv);
        const VbicValue<R> b = VbicDiode(t.ibcnp, vbcp, P(kVbicNcnp) * vtv);
        o[kVbicIbcp] = a.q + b.q;
        o[kVbicIbcpVbcp] = a.dq + b.dq;
    }

    // Resistive branches: constant extrinsic resistors, the epi collector, the modulated base resistors.
    o.gcx = VbicReciprocal(t.rcx);
    o.gbx = VbicReciprocal(t.rbx);
    o.ge = VbicReciprocal(t.re);
    o.gs = VbicReciprocal(t.rs);
    const R eci = t.gamm * std::exp(vbci / vtv), ecx = t.gamm * std::exp(vbcx / vtv);
    const R kbci = std::sqrt(R(1) + eci), kbcx = std::sqrt(R(1) + ecx);
    const R kbciVbci = eci / (R(2) * vtv * kbci), kbcxVbcx = ecx / (R(2) * vtv * kbcx);
    if (t.rci > R(0)) {
        const R rci = t.rci;
        const R iohm = (vrci + vtv * (kbci - kbcx - std::log((kbci + R(1)) / (kbcx + R(1))))) / rci;
        const R iohmVrci = R(1) / rci;
        const R iohmVbci = vtv * kbciVbci * kbci / (kbci + R(1)) / rci;
        const R iohmVbcx = -vtv * kbcxVbcx * kbcx / (kbcx + R(1)) / rci;
        const R root = std::sqrt(vrci * vrci + R(0.01));
        const R den = R(1) + R(0.5) * ivo * ihrcf * root;
        const R denVrci = R(0.5) * ivo * ihrcf * vrci / root;
        const R num = ivo * rci * iohm;
        const R derf = num / den;
        const R derfVrci = (ivo * rci * iohmVrci * den - num * denVrci) / (den * den);
        const R derfVbci = ivo * rci * iohmVbci / den;
        const R derfVbcx = ivo * rci * iohmVbcx / den;
        const R sq = std::sqrt(R(1) + derf * derf);
        const R k = iohm * derf / (sq * sq * sq);
        o[kVbicIrci] = iohm / sq;
        o[kVbicIrciVrci] = iohmVrci / sq - k * derfVrci;
        o[kVbicIrciVbci] = iohmVbci / sq - k * derfVbci;
        o[kVbicIrciVbcx] = iohmVbcx / sq - k * derfVbcx;
    }
    if (t.rbi > R(0)) {
        o[kVbicIrbi] = vrbi * qb / t.rbi;
        o[kVbicIrbiVrbi] = qb / t.rbi;
        o[kVbicIrbiVbei] = vrbi * qbVbei / t.rbi;
        o[kVbicIrbiVbci] = vrbi * qbVbci / t.rbi;
    }
    if (t.rbp > R(0)) {
        o[kVbicIrbp] = vrbp * qbp / t.rbp;
        o[kVbicIrbpVrbp] = qbp / t.rbp;
        o[kVbicIrbpVbep] = vrbp * qbpVbep / t.rbp;
        o[kVbicIrbpVbci] = vrbp * qbpVbci / t.rbp;
    }

    // Charges and their capacitances.
    const R sgIf = ifi.q > R(0) ? R(1) : R(0);
    const R rIf = ifi.q * sgIf * iitf;
    const R mIf = rIf / (rIf + R(1));
    const R mIfVbei = ifi.dq * sgIf * iitf / ((rIf + R(1)) * (rIf + R(1)));
    const R xtfTerm = P(kVbicXtf) * std::exp(vbci * ivtf / R(1.44)) * sgIf;
    const R base = R(1) + P(kVbicQtf) * q1;
    const R bias = R(1) + xtfTerm * (slTF + mIf * mIf);
    const R tff = P(kVbicTf) * base * bias;
    const R tffVbei = P(kVbicTf) * (P(kVbicQtf) * q1Vbei * bias + base * xtfTerm * R(2) * mIf * mIfVbei);
    const R tffVbci =
        P(kVbicTf) * (P(kVbicQtf) * q1Vbci * bias + base * xtfTerm * (ivtf / R(1.44)) * (slTF + mIf * mIf));
    o[kVbicQbe] = t.cje * qdbe.q * wbe + tff * ifi.q / qb;
    o[kVbicCqbe] = t.cje * qdbe.dq * wbe + tffVbei * ifi.q / qb + tff * ifi.dq / qb - tff * ifi.q * qbVbei / (qb * qb);
    o[kVbicCqbeci] = tffVbci * ifi.q / qb - tff * ifi.q * qbVbci / (qb * qb);
    o[kVbicQbex] = t.cje * qdbex.q * (R(1) - wbe);
    o[kVbicCqbex] = t.cje * qdbex.dq * (R(1) - wbe);
    o[kVbicQbc] = t.cjc * qdbc.q + P(kVbicTr) * iri.q + P(kVbicQco) * kbci;
    o[kVbicCqbc] = t.cjc * qdbc.dq + P(kVbicTr) * iri.dq + P(kVbicQco) * kbciVbci;
    o[kVbicQbcx] = P(kVbicQco) * kbcx;
    o[kVbicCqbcx] = P(kVbicQco) * kbcxVbcx;
    o[kVbicQbep] = t.cjep * qdbep.q + P(kVbicTr) * ifp;
    o[kVbicCqbep] = t.cjep * qdbep.dq + P(kVbicTr) * ifpVbep;
    o[kVbicCqbepci] = P(kVbicTr) * ifpVbci;
    o[kVbicQbcp] = t.cjcp * qdbcp.q + P(kVbicCcso) * vbcp;
    o[kVbicCqbcp] = t.cjcp * qdbcp.dq + P(kVbicCcso);
    o[kVbicQbeo] = P(kVbicCbeo) * v.vbe;
    o[kVbicCqbeo] = P(kVbicCbeo);
    o[kVbicQbco] = P(kVbicCbco) * v.vbc;
    o[kVbicCqbco] = P(kVbicCbco);

    // Area * m devices in parallel.
    const R scale = here.area * here.m;
    if (scale != R(1)) {
        for (R& x : o.s) x *= scale;
        o.gcx *= scale;
        o.gbx *= scale;
        o.ge *= scale;
        o.gs *= scale;
    }
}

#define TARVEX_VBIC_EVALUATE(T)                                                                              \
    template void VBICevaluate<T>(const VBICmodel<T>&, const VBICinstance<T>&,                               \
                                  const VBICvoltages<typename T::Real>&, VBICevaluation<typename T::Real>&);
TARVEX_VBIC_EVALUATE(solver_traits::Binary64T)
TARVEX_VBIC_EVALUATE(solver_traits::Binary80T)
#undef TARVEX_VBIC_EVALUATE

} // namespace tarvex
