// HiSIM-HV drain current: the low-field mobility from the effective vertical
// field (Coulomb, phonon and surface-roughness scattering), its reduction by
// velocity saturation, the current through the channel and the drift region's
// internal resistance, and the parasitic current along the isolation edges.
#include "engine/devices/hisimhv/hsmhv/hsmhv_eval.h"

#include <cmath>

namespace tarvex {

namespace {

// The potential tolerance, which also offsets the drain voltage in the resistance power laws.
constexpr double kRdiOffset = 1e-12;

// The velocity-saturation factor for the model's exponent bb (closed forms at 1 and 2).
HsmhvDual SaturationFactor(double bb, const HsmhvDual& t1) {
    // Evaluates (1 + t1^bb)^(-1/bb). The narrow windows around 1 and 2 admit an exponent that
    // rounding has left slightly off, and there the closed forms replace pow. At t1 = 1 the factor
    // is 0.5 for bb = 1 and about 0.707 for bb = 2.
    if (bb >= 0.9999999999999978 && bb <= 1.0000000000000022) return 1 / (1 + t1);
    if (bb >= 1.9999999999999978 && bb <= 2.000000000000002) return 1 / sqrt(1 + t1 * t1);
    return pow(1 + pow(t1, bb), -1 / bb);
}

// The channel's share of the drift-region resistance per width, and its
// slopes in the outer drain and bulk voltages.
template <class T>
HsmhvDual InternalResistance(const HSMHVmodel<T>& model, const HSMHVinstance<T>& here,
                             const HsmhvMobilityInput& in, HsmhvDrainCurrent& out) {
    // The returned dual carries a slope only in its gate place. Its Vds and Vbs places stand for
    // the inner biases, so the slopes in the outer Vdse and Vbse leave through out.Rdi_dVdse and
    // out.Rdi_dVbse instead.
    const auto& p = here.binned;
    double r = here.Rd23, r_dVg = 0;
    if (model.rd20 > 0) {
        // Two smooth limits hold the gate-dependent part between Rd23 and (1 + rd20) * Rd23, so
        // rd20 = 0.5 lets it grow by half. The gate slope is the product of both limiters' slopes.
        const HsmhvSlope lo = HsmhvSmoothLower(p[kHbRd24] * (in.Vgse - model.rd25), here.Rd23, 1e-4);
        const HsmhvSlope up = HsmhvSmoothUpper(lo.y, (1 + model.rd20) * here.Rd23, 1e-4);
        r = up.y;
        r_dVg = p[kHbRd24] * lo.dydx * up.dydx;
    }
    const double v = in.Vdse > 0 ? in.Vdse : 0, rd21 = model.rd21;
    double f, df;
    // The power law applies from 20 offsets upward. Below that a parabola takes over whose slope
    // is zero at v = 0, which avoids the steep slope of a fractional power near zero.
    if (v >= 2e-11) {
        f = std::pow(v + kRdiOffset, rd21);
        df = rd21 * std::pow(v + kRdiOffset, rd21 - 1);
    } else {
        // The coefficients make value and slope meet the power law at v = 2e-11, where v +
        // kRdiOffset is 21 offsets. With rd21 = 1 the parabola starts at 1.1e-11 and reaches
        // 2.1e-11 there, with slope 1.
        const double k = std::pow(kRdiOffset, rd21 - 2) * std::pow(21.0, rd21 - 1) * (rd21 / 40);
        f = std::pow(kRdiOffset, rd21) * std::pow(21.0, rd21 - 1) * (21 - 10 * rd21) + k * v * v;
        df = 2 * k * v;
    }
    const double g = std::pow(v + kRdiOffset, model.rd22d);
    const double dg = model.rd22d * std::pow(v + kRdiOffset, model.rd22d - 1);
    const double w = here.Weff_nf;
    out.Rdi_dVbse = p[kHbRd22] * g / w;
    // For negative Vdse, v is held at 0 and the resistance no longer depends on Vdse, so the slope
    // must be 0 as well.
    out.Rdi_dVdse = in.Vdse >= 0 ? (r * df + p[kHbRd22] * in.Vbse * dg) / w : 0;
    return {(r * f + p[kHbRd22] * in.Vbse * g) / w, 0, 0, r_dVg * f / w, 0};
}

// Solves the edge as a small transistor of its own: a gate drive shifted by the short-channel
// term, a surface potential blended from two estimates, the charge at the source end, and a
// current that saturates smoothly with Vds. It takes the channel's final mobility, so the caller
// must have set that first.
template <class T>
HsmhvDual IsolationEdgeCurrent(const HSMHVmodel<T>& model, const HSMHVinstance<T>& here,
                               const HsmhvTemperature& temp, const HsmhvDrainTerms& dt,
                               const HsmhvMobilityInput& in, const HsmhvDual& mu) {
    const auto& p = here.binned;
    const HsmhvDual& beta = in.beta;
    const HsmhvDual Vds{in.Vds, 0, 1, 0, 0};
    // The isolation coefficients follow the heated temperature through Nin and beta_inv.
    const double vt_dT = here.Cnst_sti * 0.5 / std::sqrt(here.beta_inv) * temp.beta_inv;
    // The three coefficients arrive as plain values, so their temperature slopes are rebuilt here
    // by the chain rule: cvt goes with the square root of beta_inv, cvt2 with its square, and nin2
    // with Nin squared.
    const HsmhvDual cvt{here.Cnst_sti_vt, 0, 0, 0, vt_dT};
    const HsmhvDual cvt2{here.Cnst_sti_vt2, 0, 0, 0, 2 * here.Cnst_sti_vt * vt_dT};
    const HsmhvDual nin2{here.Nin2_nsti, 0, 0, 0, 2 * here.Nin * temp.Nin * here.Nsti_inv2};
    const double vfbc = p[kHbVfbc], vthsti = p[kHbVthsti];

    const double lsti = here.Lgate_wl1 - model.parl2;
    const HsmhvDual dVth0 = 2 * (model.vbi - in.Pb2_pt) * kHsmhvEsi * in.Cox_inv * here.Wdpl_coef /
                            (lsti * lsti) * sqrt(in.Pb2_vbs);
    const HsmhvDual dVthSCSTI = dVth0 * (p[kHbScsti1] + p[kHbScsti2] * in.Vdsz);
    const HsmhvDual vgssti = in.Vgsz - vfbc + vthsti - model.vdsti * Vds + dVthSCSTI;
    const HsmhvDual costi3 = cvt2 * in.Cox_inv * in.Cox_inv;
    const HsmhvDual costi4 = beta * costi3 / 2;
    const HsmhvDual costi5 = 2 * beta * costi4;
    // The lowest gate voltage the root below may see. At this bound with Vbszd = 0 the term (beta
    // * t3 - 1) * 4 / costi5 is -1, so the radicand just reaches 0; SmoothPositive covers what a
    // non-zero Vbszd adds.
    const HsmhvDual t10 = vfbc + in.beta_inv - costi3 * beta / 4 - vthsti - dVthSCSTI + 1e-50;
    const HsmhvDual t3 = SmoothLower(in.Vgsz, t10, 0.005) - vfbc + vthsti + dVthSCSTI - in.Vbszd;
    const HsmhvDual psasti =
        vgssti + costi4 * (1 - sqrt(SmoothPositive(1 + (beta * t3 - 1) * 4 / costi5, 0.0004)));
    // Squaring vgssti keeps the logarithm's argument positive for a negative drive too.
    const HsmhvDual psbsti = log(vgssti * vgssti / (nin2 * costi3)) / (beta + 2 / (vgssti + 1e-50));
    const HsmhvDual dd = psbsti - psasti - 0.002;
    // A smooth minimum of the two potential estimates. With psbsti = 1.0 and psasti = 0.6, dd is
    // 0.398 and psti comes to about 0.597.
    const HsmhvDual psti = psbsti - (dd + sqrt(dd * dd + 0.008 * psbsti)) / 2;
    const HsmhvDual u = beta * (psti - in.Vbszd) - 1;
    // The inversion charge is the root for the total charge minus the root for the depletion
    // charge alone. Both radicands are kept above zero so that the roots and their slopes stay
    // finite.
    const HsmhvDual qn0sti = cvt * (sqrt(SmoothPositive(u + nin2 * exp(beta * psti), 0.0004) + kHsmhvTiny) -
                                    sqrt(SmoothPositive(u, 0.0004) + kHsmhvTiny));
    const HsmhvDual vdsatsti = SmoothPositive(psasti - psti, 0.04);
    const HsmhvDual r = Vds / vdsatsti;
    const HsmhvDual r8 = r * r * r * r * r * r * r * r;
    // Three nested square roots give the eighth root, so r / root8 follows r at small Vds, is
    // about 0.917 at Vds = vdsatsti and tends to 1 beyond it.
    const HsmhvDual root8 = sqrt(sqrt(sqrt(1 + r8)));
    return 2 * here.Wsti * here.nf * in.beta_inv * mu * qn0sti * (r / root8) / dt.Lch;
}

} // namespace

template <class T>
HsmhvDrainCurrent HsmhvDrainCurrentOf(const HSMHVmodel<T>& model, const HSMHVinstance<T>& here,
                                      const HsmhvTemperature& temp, const HsmhvDrainTerms& dt,
                                      const HsmhvMobilityInput& in) {
    HsmhvDrainCurrent o;
    // Without a channel the result keeps its initial values, and the divisions by channel
    // quantities below are not reached.
    if (!in.channel) return o;
    const auto& p = here.binned;

    const HsmhvDual ninvd{here.Ninvd_T, 0, 0, 0, temp.Ninvd_T};
    o.Eeff = (here.Ndep_esi * in.Qbu + here.Ninv_esi * in.Qiu) / (1 + ninvd * (dt.Psl_c - in.Ps0));
    // The divisor is the electron charge times 1e4, which turns a charge per square metre into
    // carriers per square centimetre: 1.6021918e-2 gives 1e13, and the Coulomb term then adds 100
    // times its second coefficient.
    o.Rns = in.Qiu / 1.6021918e-15;
    const HsmhvDual mucb = p[kHbMuecb0] + p[kHbMuecb1] * o.Rns / 1e11;
    const HsmhvDual mueph{here.mueph_T, 0, 0, 0, temp.mueph_T};
    // The three scattering mechanisms add as reciprocals, so the smallest mobility dominates. The
    // result is divided by 1e4 to go from square centimetres to square metres.
    const HsmhvDual inv =
        1 / mucb + mueph * pow(o.Eeff, model.mueph0) + pow(o.Eeff, here.muesr) / p[kHbMuesr1];
    o.Muun = (1 / inv) / 1e4;

    const HsmhvDual vmax{here.Vmax_T, 0, 0, 0, temp.Vmax_T};
    const HsmhvDual e1 = dt.Idd / (in.beta * (in.Qn0 + 1e-50) * dt.Lch);
    const HsmhvDual emin = 0.2 * vmax / o.Muun;
    // Adding emin in quadrature keeps Muun * Ey / vmax at 0.2 or more, so the saturation factor's
    // pow does not start from zero when the current vanishes.
    o.Ey = sqrt(e1 * e1 + emin * emin);
    o.Mu = o.Muun * SaturationFactor(model.bb, o.Muun * o.Ey / vmax);

    o.Ids = here.Weff_nf * in.beta_inv * o.Mu * dt.Idd / dt.Lch;
    if (in.corsrd_eff == 2 || in.corsrd_eff == 3) {
        const HsmhvDual rdi = InternalResistance(model, here, in, o);
        const HsmhvDual vds{in.Vds + 1e-50, 0, 1, 0, 0};
        // Puts the resistance in series with the channel, whose own resistance is Vds / Ids. With
        // Vds = 1, Ids = 0.01 and rdi = 100 the two are equal and the current halves to 0.005.
        o.Ids = o.Ids / (1 + o.Ids * rdi / vds);
        // The slope of Vds / (R + rdi) is minus the reduced current squared over Vds, -2.5e-5 in
        // the example above. It must be taken after the reduction and before the edge current is
        // added, since that current does not pass through rdi.
        o.Ids_dRdi = -o.Ids.v * o.Ids.v / (in.Vds + 1e-50);
    }
    if (model.coisti != 0) {
        o.Isti = IsolationEdgeCurrent(model, here, temp, dt, in, o.Mu);
        o.Ids = o.Ids + o.Isti;
    }

    // These terms feed the induced gate noise, which needs values only, so no slopes are carried.
    if (model.coign != 0 && model.cothrml != 0) {
        const double vgvt2 = in.VgVt.v * in.VgVt.v;
        o.kusai00 = HsmhvSmoothPositive(vgvt2, 4e-6).y;
        o.kusaiL = HsmhvSmoothPositive(vgvt2 - 2 * in.beta_inv.v * in.Cox_inv.v * dt.Idd.v, 4e-6).y;
        o.kusai00L = o.kusai00 - o.kusaiL;
        // With no current, as at Vds = 0, kusai00L is 0 and the flag is cleared.
        // HsmhvNoiseCoefficients then skips InducedGate, whose formulas divide by the channel
        // quantities.
        o.flg_ign = in.Qn0.v < kHsmhvTiny || o.kusai00L < kHsmhvTiny ? 0 : 1;
    }
    return o;
}

#define TARVEX_HSMHV_MOBILITY(T)                                                                             \
    template HsmhvDrainCurrent HsmhvDrainCurrentOf<T>(const HSMHVmodel<T>&, const HSMHVinstance<T>&,         \
                                                      const HsmhvTemperature&, const HsmhvDrainTerms&,       \
                                                      const HsmhvMobilityInput&);
TARVEX_HSMHV_MOBILITY(solver_traits::Binary64T)
TARVEX_HSMHV_MOBILITY(solver_traits::Binary80T)
#undef TARVEX_HSMHV_MOBILITY

} // namespace tarvex
