// HiSIM-HV threshold stage: the oxide capacitance with the quantum-mechanical
// thickness, how near Vds is to saturation, the punch-through surface
// potential, the pocket, short-channel and narrow-channel threshold shifts and
// the poly depletion, which together give the effective gate voltage.
#include "engine/devices/hisimhv/hsmhv/hsmhv_eval.h"

#include <cmath>

namespace tarvex {

namespace {

// 1 - 1/(1 + u + u^2 + u^3 + u^4): 0 at u = 0, towards 1 for large u.
HsmhvDual SaturationWeight(const HsmhvDual& u) {
    // Nested form of the quartic sum: u = 1 gives a sum of 5 and a weight of 0.8.
    return 1 - 1 / (1 + u * (1 + u * (1 + u * (1 + u))));
}

// The poly-depletion shape: 0 far below, a cubic rise to 1 at 0, a quartic beyond.
HsmhvDual PolyDepletionShape(const HsmhvDual& x) {
    if (x.v < -3) return x.Chain(0, 0);
    if (x.v < 0) {
        // a runs from 0 at x = -3 to 1 at x = 0, so value and slope both start from 0 at the cut;
        // x = -1.5 gives 0.125 and slope 0.25.
        const double a = 1 + x.v / 3;
        return x.Chain(a * a * a, a * a);
    }
    const double v = x.v;
    // The second argument is the hand-written derivative of the first, so a changed coefficient
    // has to change in both. At x = 0 value and slope are 1, as on the cubic side.
    return x.Chain(1 + v + v * v / 3 + 0.0402052934513951 * v * v * v + 0.148148111111111 * v * v * v * v,
                   1 + 2 * v / 3 + 0.1206158803541853 * v * v + 4 * 0.148148111111111 * v * v * v);
}

} // namespace

template <class T>
HsmhvThreshold HsmhvThresholdShifts(const HSMHVmodel<T>& model, const HSMHVinstance<T>& here,
                                    const HsmhvTemperature& temp, const HsmhvBias& bias, double vds,
                                    double vgs) {
    const auto& p = here.binned;
    HsmhvThreshold o;
    const double vfbc = p[kHbVfbc], pb20 = here.Pb20, pb2c = here.Pb2c;
    // The braces hold the value, then its derivatives: Vds has its own slot, Vgs the next and
    // temperature the last.
    const HsmhvDual Vds{vds, 0, 1, 0, 0}, Vgs{vgs, 0, 0, 1, 0};
    const HsmhvDual beta{here.beta, 0, 0, 0, temp.beta}, beta_inv{here.beta_inv, 0, 0, 0, temp.beta_inv};
    const HsmhvDual cnst0{here.cnst0, 0, 0, 0, temp.cnst0};
    const HsmhvDual& Vbszd = bias.Vbszd;

    o.Cox0 = here.Eps_ox / model.tox;
    o.Vthq = vfbc + pb20 + std::sqrt(pb20 * here.qNsub_esi2) / o.Cox0;

    const double a = here.qNsub_esi / (o.Cox0 * o.Cox0);
    const HsmhvDual x0 = Vgs - vfbc - 1 / here.beta_tnom - bias.Vbsz;
    const HsmhvDual s = SmoothPositive(1 + 2 * x0 / a, 4e-6);
    // The floor near 0.1 keeps the division by Vsatp in the next step bounded at low gate voltage.
    o.Vsatp = SmoothLower((Vgs - vfbc) + a * (1 - sqrt(s)) - pb2c, 0.1, 0.05);
    o.Wvds = SaturationWeight(Vds / o.Vsatp);
    o.Wvds2 = o.Wvds * o.Wvds;

    o.Cox = HsmhvDual(o.Cox0);
    o.Cox_inv = HsmhvDual(1 / o.Cox0);
    if (model.flg_qme == 1) {
        const HsmhvDual x = bias.Vgsz - o.Vthq - model.qme2;
        // A smooth max(-x, 0): 0.05 at x = 0, about 1.0025 at x = -1, fading to 0 for large x, so
        // the added thickness shrinks as the gate rises.
        const HsmhvDual t = 0.5 * (sqrt(x * x + 0.010000000000000002) - x);
        HsmhvDual dTox = SmoothUpper(model.qme12 * t * t + model.qme3, model.qme12 * model.qme2 * model.qme2,
                                     1.0000000000000001e-11);
        // A negligible thickness is dropped together with its derivatives.
        if (dTox.v * 1e12 < model.tox) dTox = HsmhvDual(0);
        o.Cox_inv = (model.tox + dTox) / here.Eps_ox;
        o.Cox = here.Eps_ox / (model.tox + dTox);
    }
    const HsmhvDual f2 = cnst0 * cnst0 * o.Cox_inv * o.Cox_inv;

    o.Qbpb = sqrt(here.qNsub_esi2 * (pb20 - Vbszd));

    o.Pb2_pt = HsmhvDual(pb20);
    if (p[kHbPthrou] != 0) {
        const HsmhvDual xmin = beta_inv - beta * f2 / 4 + 1e-50;
        const HsmhvDual vgl = SmoothLower(bias.Vgsz, xmin, 0.005);
        const HsmhvDual d = beta * (vgl - vfbc) - 1;
        const HsmhvDual t = SmoothPositive(1 + d * 4 * beta_inv * beta_inv / f2, 4e-6) + kHsmhvTiny;
        const HsmhvDual pd = (vgl - vfbc) + (beta / 2) * f2 * (1 - sqrt(t));
        const HsmhvDual ppt = SmoothUpper(pd, pb20, 0.005);
        // Pthrou blends between the two potentials: with pb20 = 0.9, ppt = 0.7 and Pthrou = 0.5
        // the result is 0.8.
        o.Pb2_pt = pb20 + p[kHbPthrou] * (ppt - pb20);
    }

    // Smooth min(Vbszd, 0.95 Pb2_pt) with the limit's own square-root term.
    {
        const HsmhvDual lim = 0.95 * o.Pb2_pt;
        // The 3.8 below is 4 times the 0.95 of the limit, which makes Vbszd = 0 map to exactly 0:
        // for Pb2_pt = 1, t = 0.949, the root is 0.951 and 0.95 - 0.5 * 1.9 = 0.
        const HsmhvDual t = lim - Vbszd - 0.001;
        o.Vbszd2 = lim - 0.5 * (t + sqrt(t * t + 3.8 * o.Pb2_pt * 0.001));
    }
    // With Vbszd2 under 0.95 Pb2_pt, a positive Pb2_pt leaves at least a twentieth of itself for
    // the root.
    o.Pb2_vbs = o.Pb2_pt - o.Vbszd2;
    const HsmhvDual r = sqrt(o.Pb2_vbs);
    const HsmhvDual scale = 2 * kHsmhvEsi * o.Cox_inv * (model.vbi - o.Pb2_pt) * r;

    if (model.lp != 0) {
        const HsmhvDual vth0 =
            vfbc + pb20 + o.Qbpb * o.Cox_inv + HsmhvDual{here.Pocket_ln_vt, 0, 0, 0, temp.Pocket_ln_vt};
        // The cap at 0.93 pb20 keeps pb20 - vbx positive for the square root that follows.
        const HsmhvDual vbx = SmoothUpper(
            Vbszd + model.bs1 / SmoothPositive(model.bs2 - Vbszd + 1e-50, 0.004), 0.93 * pb20, 0.001);
        const HsmhvDual qbmm = sqrt(here.qNsub_esi2 * (pb20 - vbx));
        const HsmhvDual qbc = sqrt((pb2c - Vbszd) * p[kHbNsubc] * kHsmhvTwoQe * kHsmhvEsi);
        const HsmhvDual vthc = vfbc + pb2c + qbc * o.Cox_inv;
        const HsmhvDual t1 = scale * here.Wdplp_coef / (model.lp * model.lp);
        const HsmhvDual ds = bias.Vdsz + model.scp21;
        o.dVthLP =
            (vth0 - vthc) * t1 * (p[kHbScp1] + p[kHbScp3] * o.Pb2_vbs / model.lp + p[kHbScp2] * bias.Vdsz) +
            o.Cox_inv * (o.Qbpb - qbmm) - here.Scp22 / (ds * ds);
    }

    // The length enters squared as a divisor, so Lgate must differ from parl2.
    const double lsc = here.Lgate - model.parl2;
    const HsmhvDual t2 = scale * here.Wdpl_coef / (lsc * lsc);
    o.dVthSC = t2 * (p[kHbSc1] + p[kHbSc3] * o.Pb2_vbs / here.Lgate +
                     p[kHbSc2] * bias.Vdsz * (1 + model.sc4 * o.Pb2_vbs));
    // The Wfc part vanishes for a wide device; Wfc / Weff equal to Cox would give Qbpb / (2 Cox).
    o.dVthW = o.Qbpb * (1 / o.Cox - 1 / (o.Cox + p[kHbWfc] / here.Weff)) + p[kHbWvth0] / here.Wgate_um;
    o.dVth = here.Wl2 + o.dVthLP + o.dVthSC + o.dVthW;

    if (here.Flg_pgd != 0) {
        HsmhvDual t2g = HsmhvDual(1);
        // Without a positive pgd2 - vfbc to divide by, the gate weight stays 1.
        if (model.pgd2 > vfbc) {
            const HsmhvDual u =
                SmoothUpper(SmoothPositive((Vgs - vfbc) / (model.pgd2 - vfbc), 4e-6), 1, 0.001);
            t2g = u * u;
        }
        // At Vds = 0 the weight is 0.5 and it moves to Pgd3 in saturation: Pgd3 = 0.8 with Wvds2 *
        // t2g = 0.5 gives 0.65. A zero Pgd3 removes Vds from x.
        const HsmhvDual w =
            p[kHbPgd3] == 0 ? HsmhvDual(0) : o.Wvds2 * t2g * p[kHbPgd3] + (1 - o.Wvds2 * t2g) * 0.5;
        const HsmhvDual x = Vgs - model.pgd2 - w * Vds;
        o.Vpd = SmoothUpper(here.Pgd1 * PolyDepletionShape(x), 1, 0.05);
    }

    // A positive dVth raises the effective gate voltage here and lowers von by the same amount.
    o.Vgp = (Vgs - vfbc) + o.dVth - o.Vpd;
    o.fac1 = cnst0 * o.Cox_inv;
    o.von = o.Vthq - o.dVth;
    o.accumulation = bias.Vbsz.v > o.Vgp.v;
    return o;
}

#define TARVEX_HSMHV_THRESHOLD(T)                                                                            \
    template HsmhvThreshold HsmhvThresholdShifts<T>(const HSMHVmodel<T>&, const HSMHVinstance<T>&,           \
                                                    const HsmhvTemperature&, const HsmhvBias&, double,       \
                                                    double);
// The template's body is in a source file, so each number type used elsewhere needs its
// instantiation here to link.
TARVEX_HSMHV_THRESHOLD(solver_traits::Binary64T)
TARVEX_HSMHV_THRESHOLD(solver_traits::Binary80T)
#undef TARVEX_HSMHV_THRESHOLD

} // namespace tarvex
