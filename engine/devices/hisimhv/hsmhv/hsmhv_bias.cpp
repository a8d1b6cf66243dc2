// HiSIM-HV bias preparation: the limits and the smooth clamp of the bulk bias,
// whether the previous call's potentials may seed the iterations, the drift
// resistances of the drain and source as the biases change them, and the small
// shift that keeps the biases away from the zero-drain-voltage corner.
#include "engine/devices/hisimhv/hsmhv/hsmhv_eval.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

// The sum of absolute bias steps up to which the previous call still predicts this one.
constexpr double kReuseStep = 0.101;

// vzadd0 / ((exp(x) - 1)/x) and its slope in x, with x the voltage over vzadd0.
HsmhvSlope ZeroPointShift(double vzadd0, double x) {
    const HsmhvSlope e = HsmhvExpSeries7(x);
    const double z = vzadd0 / e.y;
    if (z < 1e-12) return {0, 0};
    // vzadd0 cancels here: the slope is per volt of the unscaled voltage, so callers chain it with
    // that voltage directly. At zero voltage the shift is vzadd0 and the slope -1/2, which makes V
    // + 2 shift flat there.
    return {z, -e.dydx / (e.y * e.y)};
}

// Sets flg_pprv to 1 when the last call is close enough to reuse and to 2 when the call before it
// also qualifies. The bias differences are stored even when reuse is refused.
template <class T>
void PreviousCall(const HSMHVmodel<T>& model, const HSMHVinstance<T>& here, const HsmhvBiasInput& in,
                  double ttemp, HsmhvPrevious& pv) {
    if (here.callCount < 1) return;
    pv.dVbs_prv = in.Vbs - here.vbs_prv;
    pv.dVds_prv = in.Vds - here.vds_prv;
    pv.dVgs_prv = in.Vgs - here.vgs_prv;
    pv.dTemp_prv = ttemp - here.temp_prv;
    const double step = std::fabs(pv.dVbs_prv) + std::fabs(pv.dVds_prv) + std::fabs(pv.dVgs_prv);
    // The temperature change does not count towards the step. Steps of 0.05, 0.03 and 0.01 V sum
    // to 0.09 and pass; 0.05, 0.05 and 0.01 sum to 0.11 and fail. The negated comparison also
    // refuses a NaN, and the mode product refuses a drain-source reversal.
    if (model.copprv < 1 || !(step <= kReuseStep) || !(here.mode_prv * here.mode > 0)) return;
    pv.flg_pprv = 1;
    if (here.callCount >= 2) {
        pv.dVbs_prv2 = here.vbs_prv - here.vbs_prv2;
        pv.dVds_prv2 = here.vds_prv - here.vds_prv2;
        pv.dVgs_prv2 = here.vgs_prv - here.vgs_prv2;
        const double older = std::fabs(pv.dVbs_prv2) + std::fabs(pv.dVds_prv2) + std::fabs(pv.dVgs_prv2);
        // An older step of practically zero is refused, since two calls at the same biases give no
        // second point.
        if (older > kHsmhvTiny && older <= kReuseStep && here.mode_prv * here.mode_prv2 > 0) pv.flg_pprv = 2;
    }
    // The prv2 slopes are copied at level 1 too, so their presence does not show that they passed
    // the test above; flg_pprv does.
    pv.ps0_prv = here.ps0_prv;
    pv.ps0_dvbs_prv = here.ps0_dvbs_prv;
    pv.ps0_dvds_prv = here.ps0_dvds_prv;
    pv.ps0_dvgs_prv = here.ps0_dvgs_prv;
    pv.ps0_dT_prv = here.ps0_dT_prv;
    pv.ps0_dvbs_prv2 = here.ps0_dvbs_prv2;
    pv.ps0_dvds_prv2 = here.ps0_dvds_prv2;
    pv.ps0_dvgs_prv2 = here.ps0_dvgs_prv2;
    pv.pds_prv = here.pds_prv;
    pv.pds_dvbs_prv = here.pds_dvbs_prv;
    pv.pds_dvds_prv = here.pds_dvds_prv;
    pv.pds_dvgs_prv = here.pds_dvgs_prv;
    pv.pds_dT_prv = here.pds_dT_prv;
    pv.pds_dvbs_prv2 = here.pds_dvbs_prv2;
    pv.pds_dvds_prv2 = here.pds_dvds_prv2;
    pv.pds_dvgs_prv2 = here.pds_dvgs_prv2;
}

// The oriented outer biases of the resistances, as independent variables:
// dVds stands for the drain voltage, dVgs for the gate, dVbs for the bulk.
struct OuterBias {
    // The duals hold slopes in the order Vbs, Vds, Vgs, temperature. There is no substrate slot,
    // so Vsx is a plain number and its slope travels separately in dVsubs.
    HsmhvDual Vx, Vgx, Vbx;
    double Vsx = 0;
};

template <class T>
void DriftResistances(const HSMHVmodel<T>& model, HSMHVinstance<T>& here, const HsmhvTemperature& temp,
                      const HsmhvBiasInput& in, HsmhvBias& out) {
    const auto& p = here.binned;
    const double modeRev = here.mode == 1 ? 0 : 1;
    OuterBias o{{here.mode * in.Vdse, 0, 1, 0, 0},
                {in.Vgse - modeRev * in.Vdse, 0, 0, 1, 0},
                {in.Vbse - modeRev * in.Vdse, 1, 0, 0, 0},
                in.Vsubs};
    // A negative Vx means the outer bias opposes the mode, so all biases are referred to the other
    // end. Vx = -0.2 and Vgx = 3 become 0.2 and 3.2. Changing just the values keeps the unit
    // slopes, which now belong to the reoriented biases.
    if (o.Vx.v < 0) {
        o.Vgx.v -= o.Vx.v;
        o.Vbx.v -= o.Vx.v;
        o.Vsx -= o.Vx.v;
        o.Vx.v = -o.Vx.v;
        out.Rswap = 1;
    }
    const bool swap = out.Rswap == 1;
    const double w = here.Weff_LD * here.nf;
    // The slots hold the terminal acting as drain and as source for this sign.
    const double r0[2] = {swap ? here.Rs0 : here.Rd0, swap ? here.Rd0 : here.Rs0};
    const double r0_dT[2] = {swap ? temp.Rs0 : temp.Rd0, swap ? temp.Rd0 : temp.Rs0};
    const double rv[2] = {swap ? here.Rdvd_s : here.Rdvd_d, swap ? here.Rdvd_d : here.Rdvd_s};
    const double rv_dT[2] = {swap ? temp.Rdvd_s : temp.Rdvd_d, swap ? temp.Rdvd_d : temp.Rdvd_s};
    HsmhvResistance slot[2];
    for (int k = 0; k < 2; ++k)
        slot[k].r = {r0[k], 0, 0, 0, r0_dT[k]};

    const bool sub = here.nodes[kHnSub] >= 1;
    const bool constant =
        !(here.Rdvd_d > 0) && !(here.Rdvd_s > 0) && !(p[kHbRdvg11] > 0) && !(p[kHbRdvb] > 0) && !sub;
    if (!constant) {
        const double vz0 = model.vzadd0;
        const HsmhvSlope zs = ZeroPointShift(vz0, o.Vx.v / vz0);
        const HsmhvDual zx = o.Vx.Chain(zs.y, zs.dydx);
        const HsmhvDual vdx = o.Vx + 2 * zx, vgzx = o.Vgx + zx, vbzx = o.Vbx + zx;
        const double rdvg11 = p[kHbRdvg11];
        for (int k = 0; k < 2; ++k) {
            // Without cosym the bias dependence applies just to the slot holding the physical
            // drain, which is slot 1 after a swap; the other slot keeps its constant resistance.
            if (!(model.cosym == 1 || (k == 0 ? !swap : swap))) continue;
            const HsmhvDual base = {r0[k], 0, 0, 0, r0_dT[k]};
            const HsmhvDual vd = HsmhvDual{rv[k], 0, 0, 0, rv_dT[k]};
            // The source slot uses 2 vz0, the value vdx takes at Vx = 0, so two ends with equal
            // parameters agree there and exchanging them causes no jump.
            const HsmhvDual ra = base + vd * (k == 0 ? vdx : HsmhvDual(2 * vz0));
            // The gate factor falls from 1 + rdvg11 at zero gate bias to 1 at rdvg12, and the two
            // smooth limits below hold it in that range. With rdvg11 = 0.5, rdvg12 = 10 and a bias
            // of 4 it is 1.3.
            const HsmhvDual g = 1 + rdvg11 * (1 - vgzx / (model.rdvg12 + 1e-50));
            const HsmhvDual y1 = SmoothLower(ra * g, ra, 1e-4);
            const HsmhvDual y2 = SmoothUpper(y1, ra * (1 + rdvg11), 5.000000000000001e-7);
            const HsmhvDual f = SmoothPositive(1 - p[kHbRdvb] * vbzx, 4.0000000000000015e-12);
            slot[k].r = f * y2;
        }
        if (sub && model.cosym == 0) {
            // The depletion from the substrate narrows the drift region of the physical drain.
            const double nover = p[kHbNover], nss = model.nsubsub_si;
            // Scaled so that sqrt(n V) is the depletion width for a potential V.
            const double n = nss / (nover * (nss + nover)) * kHsmhvTwoEsiQ;
            const double vdsub = model.vbisub - model.rdvdsub * vdx.v - model.rdvsub * o.Vsx;
            const HsmhvSlope pos = HsmhvSmoothPositive(vdsub, 400);
            const double root = std::sqrt(pos.y * n);
            const double wdep = root + 1e-50, wdep_dV = 0.5 * n * pos.dydx / root;
            // The width is held below ddrift and the remaining depth kept positive, because that
            // depth divides the drift length in fac.
            const HsmhvSlope wd = HsmhvSmoothUpper(wdep, model.ddrift, 0.1 * model.ddrift);
            const HsmhvSlope d = HsmhvSmoothPositive(model.ddrift - wd.y, 4e-18);
            const double len = here.ldrift1 + here.ldrift2;
            const double fac = len / d.y;
            const double fac_dV = -fac / d.y * d.dydx * -wd.dydx * wdep_dV; // slope in vdsub
            HsmhvResistance& r = slot[swap ? 1 : 0];
            // The unscaled value is kept because the product rule below needs it: multiplying by
            // the plain number fac scales the existing slopes but adds none of fac's own.
            const double v = r.r.v;
            r.r = r.r * fac;
            r.r.d[kHsVds] += v * fac_dV * -model.rdvdsub * vdx.d[kHsVds];
            r.dVsubs = r.dVsubs * fac + v * fac_dV * -model.rdvsub;
        }
    }

    const double sh[2] = {swap ? here.Rs_sh : here.Rd_sh, swap ? here.Rd_sh : here.Rs_sh};
    HsmhvResistance* dst[2] = {&out.Rd, &out.Rs};
    for (int k = 0; k < 2; ++k) {
        // The sheet part is added after the division by width, so it must already be a complete
        // resistance.
        dst[k]->r = slot[k].r / w + sh[k];
        dst[k]->dVsubs = slot[k].dVsubs / w;
    }
    // The swap is undone here, as the noise conductances belong to the physical terminals whereas
    // out.Rd and out.Rs follow the acting ones.
    const double rD = swap ? out.Rs.r.v : out.Rd.r.v, rS = swap ? out.Rd.r.v : out.Rs.r.v;
    here.Gdrain_noise = model.cothrml != 0 && rD > 0 ? here.m / rD : 0;
    here.Gsource_noise = model.cothrml != 0 && rS > 0 ? here.m / rS : 0;
}

} // namespace

template <class T>
HsmhvBias HsmhvPrepareBiases(const HSMHVmodel<T>& model, HSMHVinstance<T>& here, const HsmhvTemperature& temp,
                             const HsmhvBiasInput& in) {
    HsmhvBias out;
    out.Ldrift = here.ldrift1 + here.ldrift2 + (model.coldrift == 0 ? here.loverld : 0);
    const double vz0 = model.vzadd0;
    // Staying vz0 below both potentials leaves room for Vzadd, which is at most vz0 for
    // non-negative Vds and is added to the clamped bias later.
    out.Vbs_max = std::min(std::min(here.Pb20 - vz0, 0.8), here.Pb2c - vz0);
    out.Vbs_bnd = std::min(0.5 * out.Vbs_max, 0.4);
    out.corsrd_eff = here.Rs0 > 0 || here.Rd0 > 0 ? model.corsrd : 0;

    PreviousCall(model, here, in, temp.TTEMP, out.prev);
    if (out.corsrd_eff == 1 || out.corsrd_eff == 3) DriftResistances(model, here, temp, in, out);

    if (in.Vbs > out.Vbs_bnd) {
        const double span = out.Vbs_max - out.Vbs_bnd;
        const HsmhvSlope c = HsmhvPolyClamp4(in.Vbs, out.Vbs_bnd, out.Vbs_max);
        // The clamp's second slope is needed because Vzadd depends on its first slope k. It is the
        // second derivative of -span/poly; at the knee u = 0 it is 2 - 2 = 0, so it joins the
        // straight branch smoothly.
        const double u = (in.Vbs - out.Vbs_bnd) / span;
        const double poly = 1 + u * (1 + u * (1 + u * (1 + u)));
        const double d1 = 1 + u * (2 + u * (3 + u * 4)), d2 = 2 + u * (6 + u * 12);
        out.Vbsz = {c.y, c.dydx, 0, 0, 0};
        out.Vbsz_dVbs2 = (d2 / (poly * poly) - 2 * d1 * d1 / (poly * poly * poly)) / span;
    } else {
        out.Vbsz = {in.Vbs, 1, 0, 0, 0};
    }

    const double k = out.Vbsz.d[kHsVbs];
    const HsmhvSlope z = ZeroPointShift(vz0, k * in.Vds / vz0);
    out.Vzadd = {z.y, z.dydx * out.Vbsz_dVbs2 * in.Vds, z.dydx * k, 0, 0};
    // Adding the shift twice to Vds and once to Vgs and Vbs amounts to lowering the source and
    // raising the drain by the same amount. At Vds = 0 with vz0 = 0.01, Vdsz is 0.02.
    out.Vdsz = HsmhvDual{in.Vds, 0, 1, 0, 0} + 2 * out.Vzadd;
    out.Vgsz = HsmhvDual{in.Vgs, 0, 0, 1, 0} + out.Vzadd;
    out.Vbszd = out.Vbsz + out.Vzadd;
    return out;
}

// The template's body is in this source file, so a further solver type needs its own line here to
// link.
#define TARVEX_HSMHV_BIAS(T)                                                                                 \
    template HsmhvBias HsmhvPrepareBiases<T>(const HSMHVmodel<T>&, HSMHVinstance<T>&,                        \
                                             const HsmhvTemperature&, const HsmhvBiasInput&);
TARVEX_HSMHV_BIAS(solver_traits::Binary64T)
TARVEX_HSMHV_BIAS(solver_traits::Binary80T)
#undef TARVEX_HSMHV_BIAS

} // namespace tarvex
