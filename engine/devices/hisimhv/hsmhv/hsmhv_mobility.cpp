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
HsmhvQ SaturationFactor(double bb, const HsmhvQ& t1) {
    if (bb >= 0.9999999999999978 && bb <= 1.0000000000000022) return 1 / (1 + t1);
    if (bb >= 1.9999999999999978 && bb <= 2.000000000000002) return 1 / Sqrt(1 + t1 * t1);
    return Pow(1 + Pow(t1, bb), -1 / bb);
}

// The channel's share of the drift-region resistance per width, and its
// slopes in the outer drain and bulk voltages.
template <class T>
HsmhvQ InternalResistance(const HSMHVmodel<T>& model, const HSMHVinstance<T>& here,
                          const HsmhvMobilityInput& in, HsmhvDrainCurrent& out) {
    const auto& p = here.binned;
    double r = here.Rd23, r_dVg = 0;
    if (model.rd20 > 0) {
        const HsmhvSlope lo = HsmhvSmoothLower(p[kHbRd24] * (in.Vgse - model.rd25), here.Rd23, 1e-4);
        const HsmhvSlope up = HsmhvSmoothUpper(lo.y, (1 + model.rd20) * here.Rd23, 1e-4);
        r = up.y;
        r_dVg = p[kHbRd24] * lo.dydx * up.dydx;
    }
    const double v = in.Vdse > 0 ? in.Vdse : 0, rd21 = model.rd21;
    double f, df;
    if (v >= 2e-11) {
        f = std::pow(v + kRdiOffset, rd21);
        df = rd21 * std::pow(v + kRdiOffset, rd21 - 1);
    } else {
        const double k = std::pow(kRdiOffset, rd21 - 2) * std::pow(21.0, rd21 - 1) * (rd21 / 40);
        f = std::pow(kRdiOffset, rd21) * std::pow(21.0, rd21 - 1) * (21 - 10 * rd21) + k * v * v;
        df = 2 * k * v;
    }
    const double g = std::pow(v + kRdiOffset, model.rd22d);
    const double dg = model.rd22d * std::pow(v + kRdiOffset, model.rd22d - 1);
    const double w = here.Weff_nf;
    out.Rdi_dVbse = p[kHbRd22] * g / w;
    out.Rdi_dVdse = in.Vdse >= 0 ? (r * df + p[kHbRd22] * in.Vbse * dg) / w : 0;
    return {(r * f + p[kHbRd22] * in.Vbse * g) / w, 0, 0, r_dVg * f / w, 0};
}

template <class T>
HsmhvQ IsolationEdgeCurrent(const HSMHVmodel<T>& model, const HSMHVinstance<T>& here,
                            const HsmhvTemperature& temp, const HsmhvDrainTerms& dt,
                            const HsmhvMobilityInput& in, const HsmhvQ& mu) {
    const auto& p = here.binned;
    const HsmhvQ& beta = in.beta;
    const HsmhvQ Vds{in.Vds, 0, 1, 0, 0};
    // The isolation coefficients follow the heated temperature through Nin and beta_inv.
    const double vt_dT = here.Cnst_sti * 0.5 / std::sqrt(here.beta_inv) * temp.beta_inv;
    const HsmhvQ cvt{here.Cnst_sti_vt, 0, 0, 0, vt_dT};
    const HsmhvQ cvt2{here.Cnst_sti_vt2, 0, 0, 0, 2 * here.Cnst_sti_vt * vt_dT};
    const HsmhvQ nin2{here.Nin2_nsti, 0, 0, 0, 2 * here.Nin * temp.Nin * here.Nsti_inv2};
    const double vfbc = p[kHbVfbc], vthsti = p[kHbVthsti];

    const double lsti = here.Lgate_wl1 - model.parl2;
    const HsmhvQ dVth0 = 2 * (model.vbi - in.Pb2_pt) * kHsmhvEsi * in.Cox_inv * here.Wdpl_coef /
                         (lsti * lsti) * Sqrt(in.Pb2_vbs);
    const HsmhvQ dVthSCSTI = dVth0 * (p[kHbScsti1] + p[kHbScsti2] * in.Vdsz);
    const HsmhvQ vgssti = in.Vgsz - vfbc + vthsti - model.vdsti * Vds + dVthSCSTI;
    const HsmhvQ costi3 = cvt2 * in.Cox_inv * in.Cox_inv;
    const HsmhvQ costi4 = beta * costi3 / 2;
    const HsmhvQ costi5 = 2 * beta * costi4;
    const HsmhvQ t10 = vfbc + in.beta_inv - costi3 * beta / 4 - vthsti - dVthSCSTI + 1e-50;
    const HsmhvQ t3 = SmoothLower(in.Vgsz, t10, 0.005) - vfbc + vthsti + dVthSCSTI - in.Vbszd;
    const HsmhvQ psasti =
        vgssti + costi4 * (1 - Sqrt(SmoothPositive(1 + (beta * t3 - 1) * 4 / costi5, 0.0004)));
    const HsmhvQ psbsti = Log(vgssti * vgssti / (nin2 * costi3)) / (beta + 2 / (vgssti + 1e-50));
    const HsmhvQ dd = psbsti - psasti - 0.002;
    const HsmhvQ psti = psbsti - (dd + Sqrt(dd * dd + 0.008 * psbsti)) / 2;
    const HsmhvQ u = beta * (psti - in.Vbszd) - 1;
    const HsmhvQ qn0sti = cvt * (Sqrt(SmoothPositive(u + nin2 * Exp(beta * psti), 0.0004) + kHsmhvTiny) -
                                 Sqrt(SmoothPositive(u, 0.0004) + kHsmhvTiny));
    const HsmhvQ vdsatsti = SmoothPositive(psasti - psti, 0.04);
    const HsmhvQ r = Vds / vdsatsti;
    const HsmhvQ r8 = r * r * r * r * r * r * r * r;
    const HsmhvQ root8 = Sqrt(Sqrt(Sqrt(1 + r8)));
    return 2 * here.Wsti * here.nf * in.beta_inv * mu * qn0sti * (r / root8) / dt.Lch;
}

} // namespace

template <class T>
HsmhvDrainCurrent HsmhvDrainCurrentOf(const HSMHVmodel<T>& model, const HSMHVinstance<T>& here,
                                      const HsmhvTemperature& temp, const HsmhvDrainTerms& dt,
                                      const HsmhvMobilityInput& in) {
    HsmhvDrainCurrent o;
    if (!in.channel) return o;
    const auto& p = here.binned;

    const HsmhvQ ninvd{here.Ninvd_T, 0, 0, 0, temp.Ninvd_T};
    o.Eeff = (here.Ndep_esi * in.Qbu + here.Ninv_esi * in.Qiu) / (1 + ninvd * (dt.Psl_c - in.Ps0));
    o.Rns = in.Qiu / 1.6021918e-15;
    const HsmhvQ mucb = p[kHbMuecb0] + p[kHbMuecb1] * o.Rns / 1e11;
    const HsmhvQ mueph{here.mueph_T, 0, 0, 0, temp.mueph_T};
    const HsmhvQ inv = 1 / mucb + mueph * Pow(o.Eeff, model.mueph0) + Pow(o.Eeff, here.muesr) / p[kHbMuesr1];
    o.Muun = (1 / inv) / 1e4;

    const HsmhvQ vmax{here.Vmax_T, 0, 0, 0, temp.Vmax_T};
    const HsmhvQ e1 = dt.Idd / (in.beta * (in.Qn0 + 1e-50) * dt.Lch);
    const HsmhvQ emin = 0.2 * vmax / o.Muun;
    o.Ey = Sqrt(e1 * e1 + emin * emin);
    o.Mu = o.Muun * SaturationFactor(model.bb, o.Muun * o.Ey / vmax);

    o.Ids = here.Weff_nf * in.beta_inv * o.Mu * dt.Idd / dt.Lch;
    if (in.corsrd_eff == 2 || in.corsrd_eff == 3) {
        const HsmhvQ rdi = InternalResistance(model, here, in, o);
        const HsmhvQ vds{in.Vds + 1e-50, 0, 1, 0, 0};
        o.Ids = o.Ids / (1 + o.Ids * rdi / vds);
        o.Ids_dRdi = -o.Ids.v * o.Ids.v / (in.Vds + 1e-50);
    }
    if (model.coisti != 0) {
        o.Isti = IsolationEdgeCurrent(model, here, temp, dt, in, o.Mu);
        o.Ids = o.Ids + o.Isti;
    }

    if (model.coign != 0 && model.cothrml != 0) {
        const double vgvt2 = in.VgVt.v * in.VgVt.v;
        o.kusai00 = HsmhvSmoothPositive(vgvt2, 4e-6).y;
        o.kusaiL = HsmhvSmoothPositive(vgvt2 - 2 * in.beta_inv.v * in.Cox_inv.v * dt.Idd.v, 4e-6).y;
        o.kusai00L = o.kusai00 - o.kusaiL;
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
