// HiSIM-HV temperature pass: per model the junction-limiting voltage and the
// quantum-mechanical flag; per live instance the effective geometry, the
// stress and pocket doping, the parasitic resistances and conductances, the
// thermal network and, without self-heating, the temperature group at the
// instance temperature (with self-heating the evaluation computes that group at
// the device temperature). Every pass starts from the set-up's binned values,
// so a temperature visited twice gives the same fields.
#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/core/run_log.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/hisimhv/hsmhv/hsmhv_device.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tarvex {

namespace {

constexpr double kQ = 1.6021918e-19;
constexpr double kBoltzmann = 1.3806226e-23;
constexpr double kEps0 = 8.8541878e-12;
constexpr double kEpsSi = 1.034943e-10;
// The next three are products and quotients of kQ and kEpsSi worked out in advance: 2q, 2q*eps and
// 2*eps/q. A change to either base constant has to be carried into them by hand.
constexpr double kTwoQ = 3.2043836e-19;
constexpr double kTwoQEpsSi = 3.3163543761348e-29;
constexpr double kTwoEpsSiOverQ = 1291908996.1638799;
constexpr double kNinRef = 1.04e16;
constexpr double kExpCap = 5.834617425e14;

// A resistance's smooth lower limit at 0.005 times its base value r.
double SmoothDriftResistance(double y, double r) {
    // For strongly negative y the result tends to 0.005*r, and for large y to y - 0.01*r. With r =
    // 100, y = 100 gives 99.0 and y = 0 gives 0.78, so a temperature coefficient that drives y
    // negative still leaves a positive resistance.
    const double x = y - 0.005 * r - 0.01 * r;
    return 0.005 * r + 0.5 * (x + std::sqrt(x * x + 4 * (0.01 * r) * (0.005 * r)));
}

// The substrate-network conductance of resistance r, for an instance of multiplier m.
double NetworkConductance(double r, double gbmin, double m) {
    // A resistance below 0.001, zero included, becomes a fixed 1000 without gbmin, which avoids
    // the division. With r = 50 and m = 2 the result is about 0.04.
    const double g = r < 0.001 ? 1000 : 1 / r + gbmin;
    return m * g;
}

template <class T>
[[noreturn]] void RaiseGeometry(const HSMHVmodel<T>& model, const HSMHVinstance<T>& here,
                                const wchar_t* what) {
    std::wstring shown;
    HierVarNameCap(shown, here.name);
    // The text in what becomes part of the format string, so it must not contain braces.
    RaiseTarvexErrorStrStr(std::wstring(L"HiSIM_HV: MOSFET({:s}) MODEL({:s}): ") + what, shown, model.name);
}

// The bias-dependent drift resistance coefficient of one side (overlap length ov).
template <class T>
double DriftCoefficient(const HSMHVmodel<T>& model, const HSMHVinstance<T>& here, double a0, double ov,
                        double dT, double dT2) {
    const auto& p = here.binned;
    // Needs Rdvd_LW, which HsmhvInstanceTemp sets before it calls the temperature group.
    const double a = here.Rdvd_LW * a0;
    const double c = -model.rdov11 / (model.rdov12 + 1e-50);
    // Along the overlap the factor falls on a straight line from a*(1 + rdov11) at zero length to
    // a at rdov12 micrometres. With rdov11 = 1 and rdov12 = 1, an overlap of 0.5 micrometres gives
    // about 1.5*a. The smoothed u step holds it above a, and the v step holds it below a*(1 +
    // rdov11).
    const double u = (model.rdov11 + ov * c * 1e6 + 1) * a - a - 0.01;
    const double v = a * (model.rdov11 + 1) - (a + 0.5 * (u + std::sqrt(4 * a * 0.01 + u * u))) - 5e-5;
    const double z = (model.rdov11 + 1) * a -
                     0.5 * (v + std::sqrt(4 * a * (model.rdov11 + 1) * 5e-5 + v * v)) +
                     a * (1 - p[kHbRdov13]) * ov * 1e6 - 5e-5;
    // The root of z*z is |z|, so this first factor is z when positive and zero otherwise. The
    // floor in SmoothDriftResistance then lifts a zero product.
    const double y =
        0.5 * (z + std::sqrt(z * z)) * (p[kHbRdvd] + model.rdvdtemp1_si * dT + model.rdvdtemp2_si * dT2);
    return SmoothDriftResistance(y, p[kHbRdvd]);
}

// The temperature group at instance temperature t.
template <class T> void HsmhvTemperatureGroup(const HSMHVmodel<T>& model, HSMHVinstance<T>& here, double t) {
    // Reads Egtnom, mueph, Nsub, Pocket_ln, Cnst_sti and other fields that HsmhvInstanceTemp
    // fills, so the geometry part must be complete before this runs. The order inside matters as
    // well: Eg and beta feed Nin, and Nin feeds Pb2, cnst1 and the overlap terms.
    const auto& p = here.binned;
    const double tnom = model.ktnom;
    const double dT = t - tnom;
    // A difference of squares, not the square of dT. For t = 400 and tnom = 300, dT = 100 and dT2
    // = 70000. Both are zero at tnom, where the linear and quadratic corrections vanish.
    const double dT2 = t * t - tnom * tnom;
    const double r = t / tnom;

    here.Eg = here.Egtnom - p[kHbBgtmp1] * dT - p[kHbBgtmp2] * dT2;
    here.Eg_sqrt = std::sqrt(here.Eg);
    const double egig = here.Egtnom + model.egig + model.igtemp2 * (1 / t - 1 / tnom) +
                        model.igtemp3 * (1 / (t * t) - 1 / (tnom * tnom));
    here.Egig_sqrt = std::sqrt(egig);
    here.Egig_1p5 = egig * here.Egig_sqrt;
    here.beta = kQ / (t * kBoltzmann);
    here.beta_inv = 1 / here.beta;
    here.beta2 = here.beta * here.beta;
    here.beta_tnom = kQ / (tnom * kBoltzmann);
    // At t = tnom the exponent cancels and the power is 1, leaving kNinRef.
    here.Nin =
        std::pow(r, 1.5) * kNinRef * std::exp(0.5 * here.Egtnom * here.beta_tnom - 0.5 * here.beta * here.Eg);
    // The fitted mueph sits in the denominator, so this is a reciprocal that grows as mueph falls.
    here.mueph_T = std::pow(r, p[kHbMuetmp]) / here.mueph;
    here.mueph0_T = here.mueph_T * model.mueph0;
    here.Pocket_ln_vt = here.Pocket_ln / here.beta;
    // The divisor is 2.3 at tnom and not 1, so Vmax_T there is Vover_fac * Vmax / 2.3. With a zero
    // Vtmp, r = 4/3 raises it to about 2.51.
    here.Vmax_T = here.Vover_fac * p[kHbVmax] / (1.8 + 0.4 * r + 0.1 * r * r - (1 - r) * p[kHbVtmp]) *
                  (1 + model.vmaxt1 * dT + model.vmaxt2 * dT2);
    here.Ninvd_T = here.Ninvd_W * (1 + model.ninvdt1 * dT + model.ninvdt2 * dT2);
    // Replaces the value HsmhvInstanceTemp stored, now with the temperature terms.
    here.Rth = here.Rth_wfac * (p[kHbRth0] + model.rthtemp1 * dT + model.rthtemp2 * dT2);
    // Limits the ratio to the range from 0 up to 1. The first step cuts off negative a, the second
    // bends the value smoothly under 1. An input of 0.05 or less gives exactly 0, because b = 0.95
    // and sqrt(0.9025 + 0.2) = 1.05; an input of 0.5 gives 0.415 and an input of 3 gives 0.975.
    const double a = p[kHbPowrat] + model.prattemp1 * dT + model.prattemp2 * dT2 - 0.05;
    const double b = 1 - 0.5 * (a + std::sqrt(a * a)) - 0.05;
    here.Powrat_T = 1 - 0.5 * (b + std::sqrt(b * b + 0.2));

    here.Pb2 = (2 / here.beta) * std::log(here.Nsub / here.Nin);
    here.Wdpl_coef = std::sqrt(kTwoEpsSiOverQ / here.Nsub);
    here.Wdplp_coef = std::sqrt(kTwoEpsSiOverQ / p[kHbNsubp]);
    here.cnst0 = std::sqrt(here.Nsub * kTwoQEpsSi / here.beta);
    here.cnst1 = (here.Nin / here.Nsub) * (here.Nin / here.Nsub);
    const auto overlap = [&](double n, double& cnst, double& psover) {
        // With no overlap doping the two fields keep their present values, and the logarithm of
        // zero is avoided.
        if (n == 0) return;
        cnst = here.cnst0 * std::sqrt(n / here.Nsub);
        const double y = model.tox * cnst / here.Eps_ox;
        psover = std::log((n / here.Nin) * (n / here.Nin) / (y * y) * 10 * 10) / (here.beta + 0.2);
    };
    overlap(p[kHbNover], here.Nover_cnst, here.Psover_d);
    overlap(p[kHbNovers], here.Novers_cnst, here.Psover_s);

    // The drift lengths are in metres and the slope parameters work per micrometre, hence the 1e6.
    // This local ad is a resistance factor, not the junction area here.ad used further down.
    const double ad = (p[kHbRdict1] + here.ldrift1 * p[kHbRdslp1] * 1e6) *
                      (model.rdict2 + here.ldrift2 * model.rdslp2 * 1e6);
    const double as = (p[kHbRdict1] + here.ldrift1s * p[kHbRdslp1] * 1e6) *
                      (model.rdict2 + here.ldrift2s * model.rdslp2 * 1e6);
    const auto drift = [&](double base, double area) {
        // A base value of zero or less means no resistance at all, so it must bypass the smooth
        // floor.
        if (base <= 0) return 0.0;
        const double y = here.Rd_wfac * area * (base + model.rdtemp1_si * dT + model.rdtemp2_si * dT2);
        return SmoothDriftResistance(y, base);
    };
    here.Rd0 = drift(p[kHbRd], ad);
    here.Rs0 = drift(p[kHbRs], as);
    if (p[kHbRdvd] <= 0) {
        here.Rdvd_d = 0;
        here.Rdvd_s = 0;
    } else {
        here.Rdvd_d = DriftCoefficient(model, here, ad, here.loverld, dT, dT2);
        here.Rdvd_s = DriftCoefficient(model, here, as, here.lovers, dT, dT2);
    }

    // Zero at tnom, where lnr is zero too, so the current densities there equal Js0 and Js0sw. The
    // second pair differs from the first only in the exponent xti2.
    const double e = -here.beta * here.Eg + here.beta_tnom * here.Egtnom;
    const double lnr = std::log(t / tnom);
    const double js = p[kHbJs0] * std::exp((e + lnr * model.xti) / p[kHbNj]);
    const double jssw = p[kHbJs0sw] * std::exp((e + lnr * model.xti) / model.njsw);
    const double js2 = p[kHbJs0] * std::exp((e + lnr * model.xti2) / p[kHbNj]);
    const double jssw2 = p[kHbJs0sw] * std::exp((e + lnr * model.xti2) / model.njsw);
    here.Isat_d = jssw * here.pd + js * here.ad;
    here.Isat2_d = jssw2 * here.pd + js2 * here.ad;
    here.Isat_s = jssw * here.ps + js * here.as;
    here.Isat2_s = jssw2 * here.ps + js2 * here.as;
    const double nvt = p[kHbNj] / here.beta;
    const double q2 = r * r * p[kHbVdiffj];
    // Solves Isat * (exp(V/nvt) - 1) = q2 for V. With nvt = 0.0259, q2 = 1e-3 and Isat = 1e-14 the
    // knee lies near 0.656. The offset keeps the division finite for a junction with zero area and
    // perimeter.
    here.Vknee_d = nvt * std::log(q2 / (here.Isat_d + 1e-50) + 1);
    here.Vknee_s = nvt * std::log(q2 / (here.Isat_s + 1e-50) + 1);
    here.Ctemp_fac = std::exp((r - 1) * model.ctemp);
    here.beta_nj = 1 / nvt;
    // This brings back q2/Isat + 1, the exponential at the knee. It depends on beta_nj being set
    // just above.
    here.Exp_vknee_d = std::exp(here.Vknee_d * here.beta_nj);
    here.Exp_vknee_s = std::exp(here.Vknee_s * here.beta_nj);

    here.Cnst_sti_vt = here.Cnst_sti * std::sqrt(here.beta_inv);
    here.Cnst_sti_vt2 = here.Cnst_sti_vt * here.Cnst_sti_vt;
    here.Nin2_nsti = here.Nin * here.Nin * here.Nsti_inv2;
}

template <class T>
void HsmhvInstanceTemp(InterfaceVars& log, double circuitTemperature, const HSMHVmodel<T>& model,
                       HSMHVinstance<T>& here) {
    auto& p = here.binned;
    // These three entries are changed in place further down, by the NSUBCDFM block and by the
    // width correction of Nsubc. Without restoring them, every pass would apply the corrections on
    // top of the last. Any further entry changed in place needs a set-up copy too.
    p[kHbNsubc] = here.setupNsubc;
    p[kHbNsubp] = here.setupNsubp;
    p[kHbMueph1] = here.setupMueph1;

    const double tnom = model.ktnom;
    here.Lgate = here.l + model.xl;
    // The width is shared among nf fingers, so wgate is the width of one finger, while wUm below
    // is the full width.
    const double wgate = here.w / here.nf + model.xw;
    const double lg = here.Lgate * 1e6;
    const double wg = wgate * 1e6;
    const double lw = lg * wg;
    const double wUm = here.w * 1e6;
    here.Wgate_um = wg;
    // For tnom = 300 the reduction is 300 * (9.025e-5 + 3e-5) = 0.036075.
    here.Egtnom = p[kHbEg0] - tnom * (9.025e-5 + 1e-7 * tnom);
    here.Eps_ox = model.kappa * kEps0;
    here.Scp22 = model.scp22;
    here.Flg_pgd = p[kHbPgd1] != 0 ? 1 : 0;
    here.Clm6_L = 1 + model.clm6 * std::pow(lg, model.clm5);

    // Length of diffusion (stress) and its reference.
    double lod = 0;
    // A lod of zero means no stress correction, and later steps test for it before dividing.
    // Several fingers also need a positive sd.
    if (here.sa > 0 && here.sb > 0 && (here.nf == 1 || (here.nf > 1 && here.sd > 0))) {
        double sum = 0;
        for (double i = 0; i < here.nf; ++i)
            sum += 1 / (here.sa + 0.5 * here.l + i * (here.l + here.sd)) +
                   1 / (here.sb + 0.5 * here.l + i * (here.l + here.sd));
        // The harmonic mean of the distances to both edges over all fingers. With one finger, sa =
        // sb = 1 and l = 0.2 micrometres, sum = 2/1.1 and lod = 1.1 micrometres.
        lod = 2 * here.nf / sum;
    }
    const double lodRef = 2 / (1 / (model.saref + 0.5 * here.l) + 1 / (model.sbref + 0.5 * here.l));
    double npext = p[kHbNpext];
    if (model.codfm == 1 && here.Has(kHiNsubcdfm)) {
        HSMHVcheckRange(log, L"NSUBCDFM", here.nsubcdfm_si, 1e16, 1e19);
        // The order counts here: the mobility ratio and the two shifts compare against the old
        // Nsubc, so Nsubc is overwritten last. Going from 1e17 to 2e17 scales Mueph1 by mphdfm *
        // ln(2) + 1 and adds 1e17 to Nsubp and npext.
        p[kHbMueph1] *= model.mphdfm * (std::log(here.nsubcdfm_si) - std::log(p[kHbNsubc])) + 1;
        p[kHbNsubp] += here.nsubcdfm_si - p[kHbNsubc];
        npext += here.nsubcdfm_si - p[kHbNsubc];
        p[kHbNsubc] = here.nsubcdfm_si;
    }
    const auto stress = [&](double s1, double s2, double s3) {
        const double t = 1 / (1 + s2);
        // Normalised to the reference layout, so the factor is 1 when lod equals lodRef. Call it
        // only with a positive lod.
        return (1 + t * std::pow(s1 / lod, s3)) / (1 + t * std::pow(s1 / lodRef, s3));
    };

    here.mueph = p[kHbMueph1] * (1 + model.muephw / std::pow(wg, model.muepwp)) *
                 (1 + model.muephl / std::pow(lg, model.mueplp)) *
                 (1 + model.muephs / std::pow(lw, model.muepsp));
    if (lod > 0) here.mueph *= stress(p[kHbMuesti1], p[kHbMuesti2], p[kHbMuesti3]);
    here.muesr = model.muesr0 * (1 + model.muesrl / std::pow(lg, model.mueslp)) *
                 (1 + model.muesrw / std::pow(wg, model.mueswp));
    const double lgNdep = std::pow(lg, model.ndeplp);
    here.Ndep_esi = p[kHbNdep] * lgNdep / (lgNdep + model.ndepl) / kEpsSi;
    here.Ninv_esi = p[kHbNinv] / kEpsSi;
    here.Ninvd_W = model.ninvd * (1 + model.ninvdw / std::pow(wg, model.ninvdwp));

    const double dL = model.ll_si / std::pow(here.Lgate + model.lld, model.lln);
    // The length loss dL is taken off at both ends, each with its own overlap term.
    here.Leff = here.Lgate - (model.xld + dL) - (model.xldld + dL);
    if (here.Leff <= 0) RaiseGeometry(model, here, L"effective channel length is negative or 0");
    const double dW = model.wl_si / std::pow(wgate + model.wld, model.wln);
    here.Lgate_wl1 = here.Lgate + model.wl1 / std::pow(lw, model.wl1p);
    here.Wl2 = p[kHbWl2] / std::pow(lw, model.wl2p);
    here.Wsti = p[kHbWsti] * (1 + model.wstil / std::pow(here.Lgate_wl1 * 1e6, model.wstilp)) *
                (1 + model.wstiw / std::pow(wg, model.wstiwp));
    here.Weff = wgate - 2 * (model.xwd + dW);
    here.Weff_LD = wgate - 2 * (model.xwdld + dW);
    here.Weffcv = wgate - 2 * (model.xwdc + dW);
    if (here.Weff <= 0) RaiseGeometry(model, here, L"effective channel width is negative or 0");
    here.Weff_nf = here.Weff * here.nf;
    here.Weffcv_nf = here.Weffcv * here.nf;

    double nsubp = p[kHbNsubp] * (1 + model.nsubp0 / std::pow(wg, model.nsubwp));
    if (lod > 0) nsubp *= stress(p[kHbNsubpsti1], p[kHbNsubpsti2], p[kHbNsubpsti3]);
    const double nsubc = p[kHbNsubc] * (1 + model.nsubcw / std::pow(wg, model.nsubcwp));
    // The width-corrected value is written back, so the temperature group and later readers see it
    // until the next pass restores the entry.
    p[kHbNsubc] = nsubc;
    const double lp = model.lp;
    // Averages pocket and channel doping over the gate. With Lgate = 1, lp = 0.1, nsubp = 5e17 and
    // nsubc = 1e17 the mean is 1.4e17. Below lp the pockets overlap and the value rises above
    // nsubp. Both forms give nsubp at Lgate = lp.
    const double pocket = here.Lgate <= lp ? nsubp + (nsubp - nsubc) * (lp - here.Lgate) / lp
                                           : (nsubp * lp + (here.Lgate - lp) * nsubc) / here.Lgate;
    const double x = 1 / (1 / (0.5 * here.Lgate - lp) + 1 / model.lpext);
    // The max drops the extension term when x is negative, as happens for a gate slightly shorter
    // than two pocket lengths.
    here.Nsub = pocket + (npext - nsubc) * std::max(x, 0.0) / here.Lgate;
    here.qNsub = here.Nsub * kQ;
    here.qNsub_esi = here.qNsub * kEpsSi;
    here.qNsub_esi2 = 2 * here.qNsub_esi;
    // At Lgate = 2*lp the argument is 1 and the logarithm 0, so it joins the zero used for longer
    // gates. At Lgate = lp it is ln(nsubp/nsubc).
    here.Pocket_ln =
        here.Lgate <= 2 * lp ? std::log((2 * nsubp - here.Lgate * (nsubp - nsubc) / lp - nsubc) / nsubc) : 0;
    here.Cnst_sti = std::sqrt(p[kHbNsti] * kTwoQ * kEpsSi);
    here.Nsti_inv2 = 1 / (p[kHbNsti] * p[kHbNsti]);
    here.Vover_fac =
        (1 + p[kHbVover] / std::pow(lg, model.voverp)) * (1 + model.vovers / std::pow(lw, model.voversp));
    here.Pb20 = 0.051702525384001115 * std::log(here.Nsub / kNinRef);
    here.Pb2c = 0.051702525384001115 * std::log(nsubc / kNinRef);
    here.Pgd1 = p[kHbPgd1] * std::pow(1 / lg + 1, model.pgd4);

    if (here.corg == 1) {
        const double rg = model.rshg * (here.xgw + here.Weff / (3 * here.ngcon)) /
                          (here.ngcon * here.nf * (here.Lgate - here.xgl));
        // Any rg of 0.001 or less, negative values included, takes the fixed conductance and
        // writes a warning.
        if (rg > 0.001) {
            here.grg = here.m / rg;
        } else {
            here.grg = here.m * 1000;
            LogWrite(log, L"warning(HiSIM_HV): The gate conductance reset to 1.0e3 mho.\n");
        }
    }
    if (model.rsh > 0) {
        here.Rd_sh = model.rsh * here.nrd;
        here.Rs_sh = model.rsh * here.nrs;
    } else {
        here.Rd_sh = 0;
        here.Rs_sh = 0;
    }
    const double lgw = lg * wUm;
    if (p[kHbRd] > 0 || p[kHbRs] > 0) {
        here.Rd_wfac = 1 + model.rds / std::pow(lgw, model.rdsp);
        // The cap on the exponential keeps a negative length coefficient from overflowing the
        // factor.
        if (p[kHbRdvd] != 0)
            here.Rdvd_LW = (1 + model.rdvds / std::pow(lgw, model.rdvdsp)) *
                           std::min(std::exp(-model.rdvdl * std::pow(lg, model.rdvdlp)), kExpCap);
    }
    if (p[kHbRd23] != 0) {
        const double y = p[kHbRd23] * (1 + model.rd23s / std::pow(lgw, model.rd23sp)) *
                         std::min(std::exp(-model.rd23l * std::pow(lg, model.rd23lp)), kExpCap);
        // Keeps Rd23 positive for any y; at y = 0 it is 1e-8.
        here.Rd23 = 0.5 * (y + std::sqrt(y * y + 4.0000000000000004e-16));
    } else {
        here.Rd23 = 0;
    }
    if (here.corbnet == 1) {
        here.grbpb = NetworkConductance(here.rbpb, model.gbmin, here.m);
        here.grbps = NetworkConductance(here.rbps, model.gbmin, here.m);
        here.grbpd = NetworkConductance(here.rbpd, model.gbmin, here.m);
    }

    const double ddlt = std::max(model.ddltict + lg * model.ddltslp, 0.0);
    // Saturates smoothly, so Ddlt runs from 1 up towards 1 + ddltmax. With ddltmax = 10 and ddlt =
    // 10 it is 6.
    here.Ddlt = 1 + model.ddltmax * ddlt / (model.ddltmax + ddlt);
    const double weffSvgs = std::pow(here.Weff, model.svgswp);
    here.Svgs = p[kHbSvgs] * (1 + model.svgsl_si / std::pow(here.Lgate, model.svgslp)) * weffSvgs /
                (weffSvgs + model.svgsw_si);
    here.Svbs = p[kHbSvbs] * (1 + model.svbsl_si / std::pow(here.Lgate, model.svbslp));
    here.Slg = model.slg_si * (1 + model.slgl_si / std::pow(here.Lgate, model.slglp));
    here.Sub1 = p[kHbSub1] * (1 + model.sub1l_si / std::pow(here.Lgate, model.sub1lp));
    here.Sub2 = p[kHbSub2] * (1 + model.sub2l_si / here.Lgate);
    here.Cfrng = here.Weff_nf * 2.1983327444149834e-11 * std::log(model.tpoly / model.tox + 1);
    here.Xqy1 = here.Weff_nf * 1e6 * model.xqy1 / std::pow(lg, model.xqy2);

    here.Cth = here.Weff_nf * here.m * model.cth0_si;
    here.Rth_wfac = (1 + model.rth0w / std::pow(wUm, model.rth0wp)) * (1 / std::pow(here.nf, model.rth0nf)) /
                    (here.Weff_nf * here.m);
    // The value without temperature terms. A self-heated instance leaves this method with it,
    // since the return below skips the temperature group.
    here.Rth = here.Rth_wfac * p[kHbRth0];

    if (here.nodes[kHnTemp] >= 0 && p[kHbRth0] != 0) return; // the evaluation heats it
    // An instance offset counts only when it was given; otherwise the circuit temperature applies
    // unchanged.
    const double t = circuitTemperature + (here.Has(kHiDtemp) ? here.dtemp : 0.0);
    HsmhvTemperatureGroup(model, here, t);
}

} // namespace

template <class T> void HSMHVtemp(CKTcircuit<T>* circuit) {
    auto& models = ModelsOf<HSMHVmodel<T>>(circuit);
    if (models.empty()) return;
    SolverGlobals<T>& g = OwnerOf(circuit);
    const double temperature = circuit->temp;
    for (auto& entry : models) {
        HSMHVmodel<T>& model = entry.model;
        model.vcrit = 0.7302905134082804;
        // The flag requires a nonzero qme2 because qme12 divides by its square. With the flag at
        // 0, qme12 is not updated.
        if ((model.qme1 != 0 || model.qme3 != 0) && model.qme2 != 0) {
            model.flg_qme = 1;
            model.qme12 = model.qme1 / (model.qme2 * model.qme2);
        } else {
            model.flg_qme = 0;
        }
        for (auto& here : entry.instances)
            if (here.IsLive()) HsmhvInstanceTemp(g, temperature, model, here);
    }
}

TARVEX_INSTANTIATE_SLOT(CircuitSlot, HSMHVtemp)

} // namespace tarvex
