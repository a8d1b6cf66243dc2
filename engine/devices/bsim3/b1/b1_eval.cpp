// The BSIM1 channel and charges at one bias point (vds >= 0, n-channel sense):
// mobility degradation by the gate and drain fields, drain-induced barrier
// lowering, the threshold and bulk-charge factor, beta interpolated in vds
// between its values at vds = 0 and vds = vdd, the triode and saturated drain
// current, the subthreshold current added in every region, and the gate, bulk
// and drain charges with the 0/100 or 40/60 drain share (xpart >= 1 or < 1).
#include "engine/devices/bsim3/b1/b1_device.h"
#include "engine/devices/scaffold/fet_load.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

// The values of the drain-current model the charges reuse.
template <class R> struct B1Body { R vpb, s, g, a; };

// Fills the gate, bulk and drain charges and their capacitances in out, one branch per operating
// region. Each branch writes just the fields that are nonzero there, so the caller must have
// zeroed the charges and capacitances first. The region limits here come from vth0 and vpo, not
// from the von and vdsat of the current model.
template <class T>
void B1Charges(const B1model<T>& model, const B1instance<T>& here, typename T::Real vds, typename T::Real vbs,
               typename T::Real vgs, const B1Body<typename T::Real>& body, Bsim12Eval<typename T::Real>& out) {
    using R = typename T::Real;
    const B1SizeValues<R>& p = here.size;
    const R vfb = p.vfb, k1 = p.k1;
    // The two length corrections are in microns and are scaled to metres before the subtraction;
    // the 1e4 turns square metres into square centimetres, so cox counts per square centimetre.
    const R wlCox = model.cox * (here.l - model.P(kB1Dl) * R(1e-6)) * (here.w - model.P(kB1Dw) * R(1e-6)) * R(1e4);
    const R vpb = body.vpb, S = body.s, G = body.g, A = body.a;
    const R phi = std::max(p.phi, R(0.1));
    // This threshold has no k2 or eta term, unlike von in B1evaluate, so it does not move with
    // vds.
    const R vth0 = vfb + phi + k1 * S;
    const R vgt0 = vgs - vth0;
    const R a1 = A * vds, a3 = vds - a1;
    // The floor keeps the divisions by ent and its powers finite in the triode branch.
    const R ent = std::max(vgt0 - R(0.5) * a1, R(1e-8));
    const R dVt = R(-0.5) * k1 / S;
    const R dA = R(0.5) * k1 * (R(0.5) * G / vpb - R(0.8364) * (R(1) - G) * (R(1) - G)) / S;
    const R dEntdVds = R(-0.5) * A, dEntdVbs = -dVt - R(0.5) * vds * dA;
    const R vpo = std::max(vgt0 / A, R(0));
    const R vgbf = vgs - vbs - vfb;
    const bool zeroHundred = model.P(B1model<T>::kXpart) >= R(1);
    // Below flat band the gate charge is negative and the bulk mirrors it. It depends on the
    // gate-bulk voltage alone, so the drain and source derivatives stay at zero.
    if (vgbf < R(0)) {
        out.qg = wlCox * vgbf;
        out.qb = -out.qg;
        out.cggb = wlCox;
        out.cbgb = -wlCox;
        return;
    }
    // Depletion without a channel: the bulk still balances the whole gate charge. With k1 = 0.5
    // and vgbf = 0.5, r = sqrt(1 + 2 / 0.25) = 3, so qg = 0.25 * wlCox and cggb = wlCox / 3.
    if (vgs < vth0) {
        const R r = std::sqrt(R(1) + R(4) * vgbf / (k1 * k1));
        out.qg = R(0.5) * wlCox * k1 * k1 * (r - R(1));
        out.qb = -out.qg;
        out.cggb = wlCox / r;
        out.cbgb = -out.cggb;
        return;
    }
    if (vds < vpo) {
        const R l1 = R(12) * ent * ent, l2 = R(1) - A, l3 = a1 * vds;
        // The fallback 2 is the ratio's value at the edge of saturation, where a1 = vgt0 and ent =
        // a1 / 2. With it l7 is 1/6, and qg meets the saturation formula below.
        const R l5 = ent > R(1e-8) ? a1 / ent : R(2);
        const R l7 = l5 / R(12), l8 = R(6) * ent;
        out.qg = wlCox * (vgs - vfb - phi - R(0.5) * vds + vds * l7);
        out.qb = wlCox * (vfb + phi - vth0 + R(0.5) * a3 - a3 * l7);
        out.cggb = wlCox * (R(1) - l3 / l1);
        out.cgdb = wlCox * (R(-0.5) + a1 / l8 - l3 * dEntdVds / l1);
        // The derivative to the source is minus the sum of those to vgs, vds and vbs, because
        // raising the source lowers all three. It therefore has to be computed after the gate and
        // drain entries of its row; the bulk and drain rows follow the same order.
        out.cgsb = -(out.cggb + out.cgdb + wlCox * (vds * vds * dA * ent - l3 * dEntdVbs) / l1);
        out.cbgb = wlCox * l3 * l2 / l1;
        out.cbdb = wlCox * l2 * (R(0.5) - a1 / l8 + l3 * dEntdVds / l1);
        out.cbsb = -(out.cbgb + out.cbdb -
                     wlCox * (dVt + R(0.5) * vds * dA +
                              vds * vds * ((R(1) - R(2) * A) * dA * ent - l2 * A * dEntdVbs) / l1));
        if (zeroHundred) {
            const R l9 = R(0.125) * l5 * l5;
            out.qd = -wlCox * (R(0.5) * vgt0 - R(0.75) * a1 + R(0.125) * a1 * l5);
            out.cdgb = -wlCox * (R(0.5) - l9);
            out.cddb = wlCox * (R(0.75) * A - R(0.25) * A * a1 / ent + l9 * dEntdVds);
            out.cdsb = -(out.cdgb + out.cddb +
                         wlCox * (R(0.5) * dVt + vds * dA * (R(0.75) - R(0.25) * l5) + l9 * dEntdVbs));
        } else {
            const R vcom = vgt0 * vgt0 / R(6) - R(0.125) * a1 * vgt0 + R(0.025) * a1 * a1;
            const R l4 = vcom / (ent * ent * ent);
            // The fallback is 4/15, again the value at the edge of saturation: there vcom = a1 *
            // a1 / 15 and ent * ent = a1 * a1 / 4. This makes qd join the 4/15 share used in
            // saturation.
            const R l6 = ent > R(1e-8) ? vcom / (ent * ent) : R(0.26666666666666666);
            out.qd = -wlCox * (R(0.5) * (vgt0 - a1) + a1 * l6);
            out.cdgb = -wlCox * (R(0.5) + a1 * (R(4) * vgt0 - R(1.5) * a1) / l1 - R(2) * a1 * l4);
            out.cddb = wlCox * (R(0.5) * A + R(2) * a1 * dEntdVds * l4 -
                                A * (R(2) * vgt0 * vgt0 - R(3) * a1 * vgt0 + R(0.9) * a1 * a1) / l1);
            out.cdsb = -(out.cdgb + out.cddb +
                         wlCox * (R(0.5) * dVt + R(0.5) * vds * dA + R(2) * a1 * dEntdVbs * l4 -
                                  vds *
                                      (R(2) * vgt0 * vgt0 * dA - R(4) * A * vgt0 * dVt - R(3) * a1 * vgt0 * dA +
                                       R(1.5) * A * a1 * dVt + R(0.9) * a1 * a1 * dA) /
                                      l1));
        }
        return;
    }
    // In saturation the charges no longer depend on vds, hence the zero drain derivatives.
    const R m = R(1) / (R(3) * A);
    out.qg = wlCox * (vgs - vfb - phi - vgt0 * m);
    out.qb = wlCox * (vfb + phi - vth0 + (R(1) - A) * vgt0 * m);
    out.cggb = wlCox * (R(1) - m);
    out.cgdb = 0;
    out.cgsb = -(out.cggb + wlCox * m * (dVt + vgt0 * dA / A));
    out.cbgb = wlCox * (m - R(1) / R(3));
    out.cbdb = 0;
    out.cbsb = -(out.cbgb - wlCox * ((R(2) / R(3) + m) * dVt + vgt0 * m * dA / A));
    // With the 0/100 share the drain charge is zero in saturation, so qd and its row keep the
    // caller's zeros.
    if (!zeroHundred) {
        const R share = R(4) / R(15) * wlCox;
        out.qd = share * (vth0 - vgs);
        out.cdgb = -share;
        out.cdsb = -(out.cdgb + share * dVt);
    }
}

} // namespace

// Computes the strong-inversion current and its derivatives first, adds the subthreshold part,
// then floors the results and, if the mode asks for them, hands the body terms on to B1Charges. A
// derivative of a clamped coefficient must be cleared with it, or the conductances would describe
// a slope the current does not have.
template <class T>
void B1evaluate(const B1model<T>& model, const B1instance<T>& here, std::uint32_t mode, typename T::Real vds,
                typename T::Real vbs, typename T::Real vgs, Bsim12Eval<typename T::Real>& out) {
    using R = typename T::Real;
    const B1SizeValues<R>& p = here.size;
    const R VT = R(kBsim12Vt);
    const R vdd = model.P(kB1Vdd);

    R ugs = p.ugs + p.ugsB * vbs, dUgsdVbs = p.ugsB;
    if (ugs <= R(0)) ugs = dUgsdVbs = 0;
    // The vds term is measured from vdd, so p.uds is the value at vds = vdd. The sign is tested
    // before the division by the effective length in microns.
    R uds = p.uds + p.udsB * vbs + p.udsD * (vds - vdd), dUdsdVbs = 0, dUdsdVds = 0;
    if (uds <= R(0)) {
        uds = 0;
    } else {
        const R lum = here.l * R(1e6) - model.P(kB1Dl);
        uds /= lum;
        dUdsdVbs = p.udsB / lum;
        dUdsdVds = p.udsD / lum;
    }
    // Held within 0 to 1; outside that range both derivatives stay zero. For example, 0.9 with
    // etaD = 0.05 and vds 4 V above vdd gives 1.1, which becomes 1.
    R eta = p.eta + p.etaB * vbs + p.etaD * (vds - vdd), dEtadVds = 0, dEtadVbs = 0;
    if (eta <= R(0)) {
        eta = 0;
    } else if (eta > R(1)) {
        eta = 1;
    } else {
        dEtadVds = p.etaD;
        dEtadVbs = p.etaB;
    }
    const R vpb = vbs < R(0) ? p.phi - vbs : p.phi;
    const R S = std::sqrt(vpb);
    const R von = p.vfb + p.phi + p.k1 * S - p.k2 * vpb - eta * vds;
    // Two parts, since eta multiplies vds and also varies with it itself.
    const R dVthdVds = -eta - vds * dEtadVds;
    const R dVthdVbs = p.k2 - R(0.5) * p.k1 / S - vds * dEtadVbs;
    const R vgt = vgs - von;
    const R G = R(1) - R(1) / (R(1.744) + R(0.8364) * vpb);
    // The bulk-charge factor never falls below 1, so the divisions by A are well defined. With vpb
    // = 0.8 and k1 = 0.5, G is about 0.586 and A about 1.16.
    const R A = std::max(R(1) + R(0.5) * G * p.k1 / S, R(1));
    const R dGdVbs = R(-0.8364) * (R(1) - G) * (R(1) - G);
    const R dAdVbs = R(0.25) * p.k1 / S * (R(2) * dGdVbs + G / vpb);

    R id = 0, gm = 0, gds = 0, gmbs = 0, vdsat = 0;
    if (vgt >= R(0)) {
        const R arg = std::max(R(1) + ugs * vgt, R(1));
        const R b0 = p.betaZero + p.betaZeroB * vbs;
        const R bdd = p.betaVdd + p.betaVddB * vbs;
        const R dBdd = std::max(p.betaVddD, R(0));
        R beta0, dBeta0dVds, dBeta0dVbs;
        if (vds > vdd) {
            beta0 = bdd + dBdd * (vds - vdd);
            dBeta0dVds = dBdd;
            dBeta0dVbs = p.betaVddB;
        } else {
            // The parabola passes through b0 at vds = 0 and reaches bdd at vdd with slope dBdd, so
            // value and slope both join the straight line used above vdd. With b0 = 1, bdd = 1.2,
            // dBdd = 0.02 and vdd = 5, c1 = -0.004 and c2 = 0.06, giving 1.2 and slope 0.02 at 5
            // V.
            const R c1 = (b0 - bdd + dBdd * vdd) / (vdd * vdd);
            const R c2 = R(2) * (bdd - b0) / vdd - dBdd;
            const R dC1 = (p.betaZeroB - p.betaVddB) / (vdd * vdd);
            beta0 = (c1 * vds + c2) * vds + b0;
            dBeta0dVds = R(2) * c1 * vds + c2;
            dBeta0dVbs = dC1 * vds * vds - R(2) * vdd * dC1 * vds + p.betaZeroB;
        }
        const R beta = beta0 / arg;
        const R dBetadVgs = -beta * ugs / arg;
        const R dBetadVds = dBeta0dVds / arg - dBetadVgs * dVthdVds;
        const R dBetadVbs = dBeta0dVbs / arg + beta * ugs * dVthdVbs / arg - beta * vgt * dUgsdVbs / arg;
        // Velocity saturation lowers vdsat through K. With uds = 0, K is 1 and vdsat = vgt / A;
        // with vc = 1.5, t1 = 2 and K = 2.25, so vdsat drops to two thirds of that.
        const R vc = std::max(uds * vgt / A, R(0));
        const R t1 = std::sqrt(R(1) + R(2) * vc);
        const R K = R(0.5) * (R(1) + vc + t1);
        vdsat = std::max(vgt / (A * std::sqrt(K)), R(0));
        if (vds < vdsat) {
            const R d = std::max(R(1) + uds * vds, R(1));
            const R e = vgt - R(0.5) * A * vds;
            // id must be set before gds and gmbs, which reuse it for the derivative of the
            // denominator d.
            id = beta * e * vds / d;
            gm = (dBetadVgs * e * vds + beta * vds) / d;
            gds = (dBetadVds * e * vds + beta * (vgt - vds * dVthdVds - A * vds) - id * (vds * dUdsdVds + uds)) / d;
            gmbs = (dBetadVbs * e * vds + beta * vds * (-dVthdVbs - R(0.5) * vds * dAdVbs) - id * vds * dUdsdVbs) / d;
        } else {
            // The saturated current still varies with vds through beta, the threshold and K, so
            // gds is generally not zero here.
            const R dKdVc = R(0.5) * (R(1) + R(1) / t1);
            const R dVcdVgs = uds / A;
            const R dVcdVds = vgt * dUdsdVds / A - dVcdVgs * dVthdVds;
            const R dVcdVbs = (vgt * dUdsdVbs - uds * (dVthdVbs + vgt * dAdVbs / A)) / A;
            const R dKdVgs = dKdVc * dVcdVgs, dKdVds = dKdVc * dVcdVds, dKdVbs = dKdVc * dVcdVbs;
            const R P = vgt / A / K, Q = P * vgt;
            id = R(0.5) * beta * Q;
            gm = R(0.5) * Q * dBetadVgs + beta * P - id * dKdVgs / K;
            gds = R(0.5) * Q * dBetadVds - beta * P * dVthdVds - id * dKdVds / K;
            gmbs = R(0.5) * Q * dBetadVbs - beta * P * dVthdVbs - id * (dAdVbs / A + dKdVbs / K);
        }
    }
    // A slope parameter of 200 or more switches the subthreshold current off.
    if (p.subthSlope < R(200)) {
        const R n = std::max(p.subthSlope + p.subthSlopeB * vbs + p.subthSlopeD * vds, R(0.5));
        const R w1 = std::exp(-vds / VT), wds = R(1) - w1;
        const R wgs = std::exp(vgt / (n * VT));
        const R ilimit = p.betaZero * R(0.003010481052314795);
        const R w2 = p.betaZero * R(0.0040471903773635996);
        const R iexp = w2 * wgs * wds;
        // This blend follows iexp while that is small and levels off at ilimit; when the two are
        // equal it gives half of either. The factor wds makes the term vanish at vds = 0.
        id += ilimit * iexp / (ilimit + iexp);
        const R t = ilimit / (ilimit + iexp), tsq = t * t;
        const R t3 = ilimit / (ilimit + wgs * w2);
        gm += tsq * iexp / (n * VT);
        gds += t3 * t3 * w2 * wgs * (-wds / (n * VT) * (dVthdVds + vgt * p.subthSlopeD / n) + w1 / VT);
        gmbs -= tsq * iexp * (dVthdVbs + vgt * p.subthSlopeB / n) / (n * VT);
    }
    // The floors come last because the subthreshold terms can be negative and must first be summed
    // with the strong-inversion parts.
    out.gm = std::max(gm, R(0));
    out.gds = std::max(gds, R(0));
    out.gmbs = std::max(gmbs, R(0));
    out.ids = std::max(id, R(0));
    out.von = von;
    out.vdsat = vdsat;

    // Cleared on every call, so no charge from an earlier bias point survives when the charges are
    // skipped or a region leaves fields unwritten.
    out.qg = out.qb = out.qd = 0;
    out.cggb = out.cgdb = out.cgsb = out.cbgb = out.cbdb = out.cbsb = out.cdgb = out.cddb = out.cdsb = 0;
    if (FetChargesNeeded(mode)) B1Charges(model, here, vds, vbs, vgs, B1Body<R>{vpb, S, G, A}, out);
}

// The template body is in a .cpp file, so other translation units can link only to the number
// types instantiated here.
#define TARVEX_B1_EVAL(T)                                                                                    \
    template void B1evaluate<T>(const B1model<T>&, const B1instance<T>&, std::uint32_t, typename T::Real,     \
                                typename T::Real, typename T::Real, Bsim12Eval<typename T::Real>&);
TARVEX_B1_EVAL(solver_traits::Binary64T)
TARVEX_B1_EVAL(solver_traits::Binary80T)
#undef TARVEX_B1_EVAL

} // namespace tarvex
