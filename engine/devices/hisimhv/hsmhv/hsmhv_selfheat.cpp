// HiSIM-HV device temperature: the ambient temperature of the instance and,
// under self-heating, the temperature group recomputed at the heated
// temperature with the slope of every field in that temperature. Rth and the
// power ratio always follow the ambient temperature; the drift resistances and
// the velocity and inversion terms follow the heated one as the model's
// temperature switch says.
#include "engine/devices/hisimhv/hsmhv/hsmhv_eval.h"

#include <cmath>

namespace tarvex {

namespace {

// Over the ambient or the heated temperature: the offsets from nominal and their slope factor.
struct Offsets {
    // For a temperature X, a is X - tnom and b is X² - tnom². With X = 350 and tnom = 300, a is 50
    // and b is 32500.
    double a, b;
    // True when X moves with the self-heating; when false the offsets are constants and the
    // resulting slopes are 0.
    bool heated;
};

// Puts the four drift resistances into the instance and their temperature slopes into out. The two
// offset sets are separate because the caller chooses ambient or heated temperature for each pair
// on its own.
template <class T>
void DriftResistances(const HSMHVmodel<T>& model, HSMHVinstance<T>& here, double ttemp, const Offsets& rd,
                      const Offsets& rdvd, HsmhvTemperature& out) {
    const auto& p = here.binned;
    // The factor 1e6 turns a drift length in metres into micrometres. With the defaults ldrift2 =
    // 1e-6, rdslp2 = 1 and rdict2 = 0 this factor is 1, and the defaults of rdslp1 and rdict1 make
    // l1 equal 1 too, so the geometry leaves the base value as it is.
    const double l2 = here.ldrift2 * model.rdslp2 * 1e6 + model.rdict2;
    const double l2s = here.ldrift2s * model.rdslp2 * 1e6 + model.rdict2;
    const double l1 = here.ldrift1 * p[kHbRdslp1] * 1e6 + p[kHbRdict1];
    const double l1s = here.ldrift1s * p[kHbRdslp1] * 1e6 + p[kHbRdict1];
    const auto drift = [&](double base, double len, double& value, double& slope) {
        // A base of zero or less means there is no such resistance. Both results are still
        // written, so nothing from an earlier temperature stays behind.
        if (base <= 0) {
            value = 0;
            slope = 0;
            return;
        }
        // Negative temperature coefficients could drive x to zero or below; the smooth lower limit
        // prevents that. Limit and smoothing width scale with the base, so the behaviour is the
        // same for small and large resistances.
        const double x = here.Rd_wfac * len * (base + model.rdtemp1_si * rd.a + model.rdtemp2_si * rd.b);
        const HsmhvSlope y = HsmhvSmoothLower(x, 0.005 * base, 0.01 * base);
        value = y.y;
        // Chain rule: the offset a has slope 1 and b has slope 2t, and dydx carries the effect of
        // the smooth limit.
        slope =
            rd.heated ? here.Rd_wfac * len * (model.rdtemp1_si + 2 * ttemp * model.rdtemp2_si) * y.dydx : 0;
    };
    drift(p[kHbRd], l1 * l2, here.Rd0, out.Rd0);
    drift(p[kHbRs], l1s * l2s, here.Rs0, out.Rs0);

    const double rdvd0 = p[kHbRdvd];
    const auto side = [&](double len, double ov, double& value, double& slope) {
        if (rdvd0 <= 0) {
            value = 0;
            slope = 0;
            return;
        }
        const double b = here.Rdvd_LW * len;
        // The term 1e-50 keeps the quotient finite when rdov12 is 0. With rdov11 = 0, k is zero
        // and the overlap length drops out of the first two steps.
        const double k = -model.rdov11 / (model.rdov12 + 1e-50);
        // The line in the overlap length starts at b * (1 + rdov11) for ov = 0 and has fallen to b
        // when ov reaches rdov12 micrometres; y1 and y2 hold it smoothly between these two ends.
        // The third step adds the part governed by rdov13, which vanishes at rdov13 = 1, and keeps
        // the factor from going negative.
        const double y1 = HsmhvSmoothLower(b * (1 + model.rdov11 + k * ov * 1e6), b, 0.01).y;
        const double y2 = HsmhvSmoothUpper(y1, b * (1 + model.rdov11), 5e-5).y;
        const double y3 = HsmhvSmoothLower(y2 + (1 - p[kHbRdov13]) * ov * 1e6 * b, 0, 5e-5).y;
        const HsmhvSlope y =
            HsmhvSmoothLower(y3 * (rdvd0 + model.rdvdtemp1_si * rdvd.a + model.rdvdtemp2_si * rdvd.b),
                             0.005 * rdvd0, 0.01 * rdvd0);
        value = y.y;
        // y3 depends on geometry alone, so only the bracket with the temperature coefficients is
        // differentiated.
        slope = rdvd.heated ? y3 * (model.rdvdtemp1_si + 2 * ttemp * model.rdvdtemp2_si) * y.dydx : 0;
    };
    // The drain side uses loverld and the drain drift lengths, the source side lovers and the
    // lengths ending in s.
    side(l1 * l2, here.loverld, here.Rdvd_d, out.Rdvd_d);
    side(l1s * l2s, here.lovers, here.Rdvd_s, out.Rdvd_s);
}

// Reads Eg, beta and their slopes from the instance and out, so it must run after these have been
// set for the same ttemp.
template <class T>
void JunctionGroup(const HSMHVmodel<T>& model, HSMHVinstance<T>& here, double ttemp, HsmhvTemperature& out) {
    const auto& p = here.binned;
    const double tnom = model.ktnom, r = ttemp / tnom, l = std::log(r);
    // The exponent is taken relative to nominal: at ttemp = tnom both s and the logarithm l are 0,
    // so j returns j0 unchanged.
    const double s = here.Egtnom * here.beta_tnom - here.beta * here.Eg;
    const double s_dT = -(here.Eg * out.beta + here.beta * out.Eg);
    const double nj = p[kHbNj];
    // The slope is the value times the derivative of its exponent, where xti * ln(r) contributes
    // xti / ttemp.
    const auto j = [&](double j0, double xti, double n, double& slope) {
        const double v = j0 * std::exp((s + xti * l) / n);
        slope = v * (s_dT + xti / ttemp) / n;
        return v;
    };
    double js_dT = 0, jssw_dT = 0, js2_dT = 0, jssw2_dT = 0;
    const double js = j(p[kHbJs0], model.xti, nj, js_dT);
    const double jssw = j(p[kHbJs0sw], model.xti, model.njsw, jssw_dT);
    const double js2 = j(p[kHbJs0], model.xti2, nj, js2_dT);
    const double jssw2 = j(p[kHbJs0sw], model.xti2, model.njsw, jssw2_dT);
    HsmhvJunctionSlopes& js_ = out.junction;
    // Area times the area density plus perimeter times the sidewall density. The set marked 2
    // repeats this with xti2 as the temperature exponent.
    here.Isat_d = here.ad * js + here.pd * jssw;
    js_.Isat_d = here.ad * js_dT + here.pd * jssw_dT;
    here.Isat2_d = here.ad * js2 + here.pd * jssw2;
    js_.Isat2_d = here.ad * js2_dT + here.pd * jssw2_dT;
    here.Isat_s = here.as * js + here.ps * jssw;
    js_.Isat_s = here.as * js_dT + here.ps * jssw_dT;
    here.Isat2_s = here.as * js2 + here.ps * jssw2;
    js_.Isat2_s = here.as * js2_dT + here.ps * jssw2_dT;

    const double vt = nj / here.beta, vt_dT = nj * out.beta_inv;
    const auto knee = [&](double isat, double isat_dT, double& slope) {
        // A side with no area and no perimeter has isat = 0. The 1e-50 then makes a very large but
        // finite: with vdiffj = 6e-4 and r = 1, a is 6e46 and its logarithm is about 108.
        const double a = r * r * p[kHbVdiffj] / (isat + 1e-50);
        // Logarithmic derivative: r² contributes 2 / ttemp and the divisor takes away the relative
        // slope of isat.
        const double a_dT = a * (2 / ttemp - isat_dT / (isat + 1e-50));
        slope = vt_dT * std::log(a + 1) + vt * a_dT / (a + 1);
        return vt * std::log(a + 1);
    };
    here.Vknee_d = knee(here.Isat_d, js_.Isat_d, js_.Vknee_d);
    here.Vknee_s = knee(here.Isat_s, js_.Isat_s, js_.Vknee_s);
    here.Ctemp_fac = std::exp((r - 1) * model.ctemp);
    js_.Ctemp_fac = model.ctemp / tnom * here.Ctemp_fac;
    here.beta_nj = here.beta / nj;
    js_.beta_nj = out.beta / nj;
    js_.beta = out.beta;
    // Needs Vknee_d and beta_nj from just above. Their product is ln(a + 1) again, so this is a +
    // 1 for the drain side.
    here.Exp_vknee_d = std::exp(here.Vknee_d * here.beta_nj);
    js_.Exp_vknee_d = here.Exp_vknee_d * (js_.Vknee_d * here.beta_nj + here.Vknee_d * js_.beta_nj);
    here.Exp_vknee_s = std::exp(here.Vknee_s * here.beta_nj);
    js_.Exp_vknee_s = here.Exp_vknee_s * (js_.Vknee_s * here.beta_nj + here.Vknee_s * js_.beta_nj);
}

// The overlap constants of one side's doping n, with the slopes as the model defines them.
template <class T>
void OverlapGroup(const HSMHVmodel<T>& model, HSMHVinstance<T>& here, double n, double& cnst, double& psover,
                  double& cnst_dT, double& psover_dT, const HsmhvTemperature& t) {
    // With no doping on this side the four outputs keep the values they came in with, and the
    // divisions below, which need a non-zero y, are not reached.
    if (n == 0) return;
    // The ratio of dopings does not depend on temperature, so the value and its slope are cnst0
    // and its slope times the same square root.
    cnst = here.cnst0 * std::sqrt(n / here.Nsub);
    cnst_dT = t.cnst0 * std::sqrt(n / here.Nsub);
    const double y = cnst * model.tox / here.Eps_ox;
    const double r = (n / here.Nin) * (n / here.Nin) / (y * y);
    const double x = 100 * r;
    psover = std::log(x) / (here.beta + 0.2);
    const double g =
        2 * x * (r * x * (-t.Nin / here.Nin) - x * cnst_dT * model.tox / here.Eps_ox) / (r * r * r);
    psover_dT = (here.beta + 0.2) * g / x - std::log(x) * t.beta / ((here.beta + 0.2) * (here.beta + 0.2));
}

} // namespace

// This changes the instance: under self-heating each call overwrites the temperature group in
// here, so those fields belong to the temperature of the latest call. Without self-heating,
// deltemp is not used and the group stays as it was.
template <class T>
HsmhvTemperature HsmhvDeviceTemperature(const HSMHVmodel<T>& model, HSMHVinstance<T>& here,
                                        double circuitTemp, double deltemp) {
    HsmhvTemperature out;
    const auto& p = here.binned;
    out.TTEMP0 = circuitTemp + (here.Has(kHiDtemp) ? here.dtemp : 0.0);
    // Needs both a temperature node and a non-zero binned rth0. The set-up stores -1 in the node
    // cell when the switch is off, so a test for 1 or more covers that case too.
    out.selfHeating = here.nodes[kHnTemp] >= 1 && p[kHbRth0] != 0;
    if (!out.selfHeating) {
        out.TTEMP = out.TTEMP0;
        return out;
    }
    const double t = out.TTEMP0 + deltemp, t0 = out.TTEMP0, tnom = model.ktnom;
    out.TTEMP = t;
    // Names ending in 0 use the ambient temperature, the others the heated one: with 300 outside
    // and deltemp = 10, dT is taken at 310 and dT0 at 300.
    const double r = t / tnom, dT = t - tnom, dT2 = t * t - tnom * tnom;
    const double dT0 = t0 - tnom, dT20 = t0 * t0 - tnom * tnom;

    // The steps from here build on each other: Eg and beta first, then Nin from both, and after
    // that the constants that read Nin.
    here.Eg = here.Egtnom - p[kHbBgtmp1] * dT - p[kHbBgtmp2] * dT2;
    out.Eg = -p[kHbBgtmp1] - 2 * t * p[kHbBgtmp2];
    here.Eg_sqrt = std::sqrt(here.Eg);
    const double egig = here.Egtnom + model.egig + model.igtemp2 * (1 / t - 1 / tnom) +
                        model.igtemp3 * (1 / (t * t) - 1 / (tnom * tnom));
    here.Egig_sqrt = std::sqrt(egig);
    here.Egig_1p5 = egig * here.Egig_sqrt;
    here.beta = kHsmhvQe / (kHsmhvKb * t);
    // beta is q / (kT), so its slope is -q / (kT²).
    out.beta = -kHsmhvQe / (t * kHsmhvKb * t);
    here.beta_inv = 1 / here.beta;
    out.beta_inv = -out.beta / (here.beta * here.beta);
    here.beta2 = here.beta * here.beta;
    here.beta_tnom = kHsmhvQe / (tnom * kHsmhvKb);
    // The exponent is 0 at t = tnom, where Nin therefore equals kHsmhvNin0.
    const double e = std::exp(0.5 * here.Egtnom * here.beta_tnom - 0.5 * here.Eg * here.beta);
    here.Nin = kHsmhvNin0 * std::pow(r, 1.5) * e;
    // Product rule: the first part differentiates the exponent, the second the power 1.5 of r.
    out.Nin = here.Nin * (-0.5 * here.Eg * out.beta - 0.5 * here.beta * out.Eg) +
              1.5 * std::sqrt(r) * kHsmhvNin0 * e / tnom;
    here.mueph_T = std::pow(r, p[kHbMuetmp]) / here.mueph;
    out.mueph_T = p[kHbMuetmp] * std::pow(r, p[kHbMuetmp] - 1) / tnom / here.mueph;
    here.mueph0_T = here.mueph_T * model.mueph0;
    here.Pocket_ln_vt = here.Pocket_ln / here.beta;
    // 1 / beta is kT / q, linear in temperature, so the slope is a constant.
    out.Pocket_ln_vt = here.Pocket_ln * kHsmhvKbQe;

    // Only cotemp = 2 lets the coefficients of Vmax_T and Ninvd_T see the heated temperature.
    const bool heated2 = model.cotemp == 2;
    const double a = heated2 ? dT : dT0, b = heated2 ? dT2 : dT20;
    // The divisor always uses the heated ratio r, whatever cotemp says; at r = 1 it is 1.8 + 0.4 +
    // 0.1 = 2.3.
    const double d = 1.8 + 0.4 * r + 0.1 * r * r - p[kHbVtmp] * (1 - r);
    const double vmax = here.Vover_fac * p[kHbVmax];
    here.Vmax_T = vmax / d * (1 + model.vmaxt1 * a + model.vmaxt2 * b);
    const double dd = (0.4 + 0.2 * r + p[kHbVtmp]) / tnom;
    // With heated coefficients the full quotient rule applies. Otherwise the numerator is constant
    // and only the divisor adds a slope, so the result is still not zero.
    out.Vmax_T =
        heated2 ? vmax / (d * d) *
                      ((model.vmaxt1 + 2 * t * model.vmaxt2) * d -
                       (0.4 + 0.2 * r + p[kHbVtmp]) * (1 + model.vmaxt1 * dT + model.vmaxt2 * dT2) / tnom)
                : -dd * vmax / (d * d) * (1 + model.vmaxt1 * dT0 + model.vmaxt2 * dT20);
    here.Ninvd_T = here.Ninvd_W * (1 + model.ninvdt1 * a + model.ninvdt2 * b);
    out.Ninvd_T = heated2 ? here.Ninvd_W * (model.ninvdt1 + 2 * t * model.ninvdt2) : 0;
    here.Rth = here.Rth_wfac * (p[kHbRth0] + model.rthtemp1 * dT0 + model.rthtemp2 * dT20);
    // The inner call limits the ratio smoothly from below at 0, the outer one from above at 1.
    here.Powrat_T =
        HsmhvSmoothUpper(
            HsmhvSmoothLower(p[kHbPowrat] + model.prattemp1 * dT0 + model.prattemp2 * dT20, 0, 0.05).y, 1,
            0.05)
            .y;

    here.Pb2 = (2 / here.beta) * std::log(here.Nsub / here.Nin);
    // Differentiates both factors: beta in front, and Nin inside the logarithm.
    out.Pb2 = (-here.Pb2 * out.beta - 2 * out.Nin / here.Nin) / here.beta;
    here.Wdpl_coef = std::sqrt(kHsmhvTwoEsiQ / here.Nsub);
    here.Wdplp_coef = std::sqrt(kHsmhvTwoEsiQ / p[kHbNsubp]);
    here.cnst0 = std::sqrt(here.Nsub * kHsmhvTwoQEsi / here.beta);
    // Derivative of the square root above; the 2 of its argument cancels the 2 in the denominator.
    out.cnst0 = here.Nsub * kHsmhvEsi * kHsmhvQe * kHsmhvKbQe / here.cnst0;
    here.cnst1 = (here.Nin / here.Nsub) * (here.Nin / here.Nsub);
    out.cnst1 = 2 * here.Nin * out.Nin / (here.Nsub * here.Nsub);
    // Has to follow cnst0, Nin and their slopes, which OverlapGroup reads for both sides.
    OverlapGroup(model, here, p[kHbNover], here.Nover_cnst, here.Psover_d, out.Nover_cnst, out.Psover_d, out);
    OverlapGroup(model, here, p[kHbNovers], here.Novers_cnst, here.Psover_s, out.Novers_cnst, out.Psover_s,
                 out);

    // cotemp decides for each pair. Rd0 and Rs0 follow the heated temperature unless cotemp is 1;
    // the Rdvd pair does so only for cotemp above 1. So 0 heats the first pair alone, 1 heats
    // neither, and 2 or more heats both.
    DriftResistances(model, here, t,
                     {model.cotemp == 1 ? dT0 : dT, model.cotemp == 1 ? dT20 : dT2, model.cotemp != 1},
                     {model.cotemp > 1 ? dT : dT0, model.cotemp > 1 ? dT2 : dT20, model.cotemp > 1}, out);
    JunctionGroup(model, here, t, out);

    // These three are refreshed from the new beta_inv and Nin, but no slope is recorded for them
    // here.
    here.Cnst_sti_vt = here.Cnst_sti * std::sqrt(here.beta_inv);
    here.Cnst_sti_vt2 = here.Cnst_sti_vt * here.Cnst_sti_vt;
    here.Nin2_nsti = here.Nin * here.Nin * here.Nsti_inv2;
    return out;
}

#define TARVEX_HSMHV_SELFHEAT(T)                                                                             \
    template HsmhvTemperature HsmhvDeviceTemperature<T>(const HSMHVmodel<T>&, HSMHVinstance<T>&, double,     \
                                                        double);
TARVEX_HSMHV_SELFHEAT(solver_traits::Binary64T)
TARVEX_HSMHV_SELFHEAT(solver_traits::Binary80T)
#undef TARVEX_HSMHV_SELFHEAT

} // namespace tarvex
