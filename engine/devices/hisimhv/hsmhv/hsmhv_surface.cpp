// HiSIM-HV surface potentials: the source-end potential (a closed form in
// accumulation, else a damped Newton iteration from a predicted or analytic
// start), its slopes by the implicit-function rule, the source-end depletion
// and inversion charges and zone, the effective drain voltage, and the
// drain-end potential by a second damped Newton iteration with its slopes.
#include "engine/core/run_log.h"
#include "engine/devices/hisimhv/hsmhv/hsmhv_eval.h"

#include <fmt/xchar.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace tarvex {

namespace {

constexpr double kFiA = 0.29693154855771, kFiB = -0.07053654284009761, kFiC = 0.006115288895133179;
constexpr double kSeriesLimit = 5;
// The value of exp(Chi) at this bound is about 1e100. From there on the source iteration forms
// exp(beta*Ps0) directly instead of exp(Chi).
constexpr double kLargeLimit = 230.25850929940458;
constexpr double kPsConv = 1e-12;
constexpr double kResidualConv = 1e-8;
// The pass counters start at 1 and rise with every Newton step, so a limit of 22 allows at most 21
// steps at the source end, and 42 allows 41 at the drain end.
constexpr int kPs0PassLimit = 22;
constexpr int kPslPassLimit = 42;

// The depletion polynomial (the series of sqrt(exp(-Chi) + Chi - 1)) and the
// suppressed inversion term below Chi = 5, with their Chi-derivatives.
struct Series {
    double fi, fi_dChi, fb, fb_dChi;
};
Series SeriesAt(double chi) {
    Series s{};
    // The square of fi stands in for exp(Chi) - 1 and meets it at the limit in both value and
    // slope. At Chi = 5, fi = 12.1414 and fi*fi = 147.413 = exp(5) - 1, while 2*fi*fi_dChi =
    // 148.413 = exp(5). Changing one coefficient alone would put a step into the charge where the
    // branches meet.
    s.fi = chi * chi * chi * (kFiA + chi * (kFiB + chi * kFiC));
    s.fi_dChi = chi * chi * (3 * kFiA + chi * (4 * kFiB + chi * (5 * kFiC)));
    const HsmhvSlope fb = HsmhvDepletionSeries(chi);
    s.fb = fb.y;
    s.fb_dChi = fb.dydx;
    return s;
}

// Writes the bias point beside the heading, so a run log shows where the iteration stopped. The
// iteration still hands its last value on, so this is a warning and not a failure.
void WarnIterations(InterfaceVars& log, const HsmhvSurfaceInput& in, const wchar_t* what) {
    const std::wstring head =
        std::wstring(L"*** warning(HiSIM): Went Over Iteration Maximum (") + what + L")\n";
    LogWrite(log, head);
    LogWrite(log,
             fmt::format(L" Vbse   = {:7.3f} Vdse = {:7.3f} Vgse = {:7.3f}\n", in.Vbse, in.Vdse, in.Vgse));
    if (in.info >= 2) LogWrite(log, head);
}

// The depletion terms Xi, sqrt(Xi), Xi^1.5 at an end whose Chi has the total slopes given.
void DepletionTerms(const HsmhvDual& chi, double fb, double fb_dChi, HsmhvDual& xi, HsmhvDual& xip12,
                    HsmhvDual& xip32) {
    // The fb and fb_dChi arguments are read only in this branch. Above the limit a caller may pass
    // values left over from an earlier pass, as both ends do. The tiny offsets keep the three
    // terms above zero as Chi goes to zero.
    if (chi.v < kSeriesLimit) {
        const HsmhvDual f = chi.Chain(fb, fb_dChi);
        xi = f * f + kHsmhvTiny;
        xip12 = f + kHsmhvTiny;
        xip32 = f * f * f + kHsmhvTiny;
    } else {
        // Here exp(-Chi) is dropped, being at most 0.0067. At Chi = 5 the terms are Xi = 4,
        // sqrt(Xi) = 2 and Xi^1.5 = 8.
        xi = chi - 1;
        xip12 = sqrt(xi);
        xip32 = xi * xip12;
    }
}

// The closed form of the accumulation side and its charge.
void Accumulation(const HsmhvSurfaceInput& in, HsmhvSurface& out) {
    const HsmhvDual& beta = in.beta;
    // This path is taken when Vbsz exceeds Vgp, so for positive beta the second argument is below
    // -2. The result is explicit and needs no Newton pass, and its slopes come along through the
    // dual arithmetic.
    out.Ps0 = in.Vbsz + HsmhvAccumulationPotential(in.Cox / (beta * in.cnst0), beta * (in.Vgp - in.Vbsz) - 2,
                                                   in.beta_inv, in.Eg - in.Pb2);
    out.Qb0 = in.Cox * (in.Vgp - out.Ps0);
    // With no inversion charge both ends share one potential, and the caller returns without
    // visiting DrainEnd.
    out.Psl = out.Ps0;
    out.flg_noqi = 1;
}

// The source-end start value (analytic, or predicted from the previous call) and Ps0_ini.
double SourceStart(const HsmhvSurfaceInput& in, HsmhvSurface& out) {
    const double beta = in.beta.v, vgp = in.Vgp.v, fac1 = in.fac1.v, vbsz = in.Vbsz.v;
    // This analytic depletion value is computed even when a prediction is used, because Ps0_ini
    // must not fall below it.
    const double iniA = HsmhvDepletionSquare(beta, in.beta2, fac1, vgp, vgp - vbsz);
    const HsmhvPrevious& pv = in.prev;
    out.flg_pprv = pv.flg_pprv;
    if (pv.flg_pprv >= 1 && (in.Vfbc + in.von) / 2 <= in.Vgs) {
        const double s1 =
            pv.ps0_dvbs_prv * pv.dVbs_prv + pv.ps0_dvds_prv * pv.dVds_prv + pv.ps0_dvgs_prv * pv.dVgs_prv;
        const double st = pv.dTemp_prv * pv.ps0_dT_prv;
        // The voltage part is applied first. The temperature part joins only if both together stay
        // under 0.1. With s1 = 0.06 and st = 0.03 the move is 0.09. With st = 0.05 the sum is
        // 0.11, so st is dropped and the move stays 0.06.
        double prediction = pv.ps0_prv + s1;
        if (std::fabs(s1 + st) < 0.1) prediction += st;
        int level = 1;
        if (pv.flg_pprv == 2) {
            // A second-order Taylor term whose curvature is the change of slope over the step
            // before. A step of 0.02, an older step of 0.01 and slopes 0.9 and 0.8 give 0.5 *
            // 0.0004 * 0.1 / 0.01 = 0.002. An older step at or below the tiny bound gives zero,
            // which also avoids the division.
            const auto term = [](double step, double older, double d, double d2) {
                return older > kHsmhvTiny ? 0.5 * step * step * (d - d2) / older : 0.0;
            };
            const double s2 = term(pv.dVbs_prv, pv.dVbs_prv2, pv.ps0_dvbs_prv, pv.ps0_dvbs_prv2) +
                              term(pv.dVds_prv, pv.dVds_prv2, pv.ps0_dvds_prv, pv.ps0_dvds_prv2) +
                              term(pv.dVgs_prv, pv.dVgs_prv2, pv.ps0_dvgs_prv, pv.ps0_dvgs_prv2);
            // The second-order part is trusted only while it is less than half the first-order
            // part. Otherwise the level stays 1, and DrainEnd leaves out its own second-order part
            // too.
            if (std::fabs(s2) < std::fabs(s1 / 2)) {
                prediction += s2;
                level = 2;
            }
        }
        const double moved = prediction - pv.ps0_prv;
        // A prediction that moves more than 0.1 from the last solution is discarded and the
        // analytic start below is used. The level stored here tells DrainEnd whether it may
        // predict as well, so this method has to run first.
        if (moved >= -0.1 && moved <= 0.1) {
            out.flg_pprv = level;
            out.Ps0_ini = std::max(prediction, iniA);
            return prediction;
        }
    }
    out.flg_pprv = 0;
    // Where the square-law estimate gives Chi below 3, the cubic depletion form replaces it, both
    // as start value and as Ps0_ini.
    if (beta * (iniA - vbsz) < 3) {
        out.Ps0_ini = vbsz + HsmhvDepletionCubic(beta, in.beta_inv.v, fac1, vgp - vbsz);
        return out.Ps0_ini;
    }
    out.Ps0_ini = iniA;
    if (in.von >= in.Vgs) return iniA;
    // The strong-inversion estimate. Keeping only the exponential under the root gives (Vgp -
    // Ps0)^2 = fac1^2 * cnst1 * exp(beta*Ps0). Taking logarithms and replacing ln(1 - Ps0/Vgp) by
    // -Ps0/Vgp leads to this quotient, with the 2/Vgp in the denominator coming from that
    // replacement.
    const double pb = std::log(vgp * vgp / (in.cnst1.v * fac1 * fac1)) / (beta + 2 / vgp);
    return HsmhvSmoothUpper(iniA, pb, 0.0008).y;
}

// The source-end Newton iteration on Vgp - Ps0 - fac1*fs02(Ps0) = 0.
void SourceIteration(InterfaceVars& log, const HsmhvSurfaceInput& in, double start, HsmhvSurface& out) {
    const double beta = in.beta.v, vbsz = in.Vbsz.v, vgp = in.Vgp.v, fac1 = in.fac1.v, cnst1 = in.cnst1.v;
    // Holding Ps0 a little above Vbsz keeps Chi positive. At Chi = 0 both parts of fs02 vanish and
    // the slope below would divide by zero.
    const double psMin = vbsz + 5e-13;
    double ps = std::max(start, psMin);
    // With this factor the inversion term cnst1 * (exp(beta*Ps0) - exp(beta*Vbsz)) becomes cfs1 *
    // (exp(Chi) - 1), which is the form the branches share. SourceSlopes and SourceCharges read it
    // again.
    out.cfs1 = cnst1 * std::exp(beta * vbsz);
    bool converged = false;
    int n = 1;
    // The functions are evaluated first and the step is taken afterwards. Once converged, the loop
    // comes round one more time so that Chi, fs01, fs02 and their slopes belong to the final Ps0,
    // which the later methods rely on. At the pass limit it leaves without that extra round.
    for (;;) {
        const double chi = beta * (ps - vbsz);
        out.Chi = chi;
        if (chi < kSeriesLimit) {
            const Series s = SeriesAt(chi);
            out.fi = s.fi;
            out.fi_dChi = s.fi_dChi;
            out.fb = s.fb;
            out.fb_dChi = s.fb_dChi;
            out.fs01 = out.cfs1 * s.fi * s.fi;
            out.fs01_dPs0 = 2 * beta * out.cfs1 * s.fi * s.fi_dChi;
            out.fs02 = std::sqrt(s.fb * s.fb + out.fs01);
            out.fs02_dPs0 = (2 * beta * s.fb * s.fb_dChi + out.fs01_dPs0) / (2 * out.fs02);
        } else {
            if (chi < kLargeLimit) {
                out.exp_Chi = std::exp(chi);
                out.fs01 = out.cfs1 * (out.exp_Chi - 1);
                out.fs01_dPs0 = beta * out.cfs1 * out.exp_Chi;
            } else {
                // With a strongly negative Vbsz, exp(Chi) can overflow while cfs1 underflows.
                // Working with exp(beta*Ps0) keeps the product finite.
                out.exp_bPs0 = std::exp(beta * ps);
                out.fs01 = cnst1 * (out.exp_bPs0 - std::exp(beta * vbsz));
                out.fs01_dPs0 = beta * cnst1 * out.exp_bPs0;
            }
            out.fs02 = std::sqrt(chi - 1 + out.fs01);
            out.fs02_dPs0 = (beta + out.fs01_dPs0) / (2 * out.fs02);
        }
        // With fac1 and the fs02 slope not negative, this derivative is -1 or lower, so the Newton
        // quotient has no zero denominator.
        out.Fs0_dPs0 = -1 - fac1 * out.fs02_dPs0;
        if (converged) break;
        const double f = vgp - ps - fac1 * out.fs02;
        double step = -f / out.Fs0_dPs0;
        // The step bound grows with the potential: it is 0.1 while |Ps0| is at most 1, and 0.2 at
        // |Ps0| = 3. This keeps the exponential from throwing the iterate far away.
        const double limit = 0.05 * (std::max(std::fabs(ps), 1.0) + 1);
        if (std::fabs(step) > limit) step = std::copysign(limit, step);
        ps = std::max(ps + step, psMin);
        ++n;
        // Both the step and the residual must be small. A tiny step alone can occur where the
        // function is steep, and a tiny residual alone where it is flat.
        if (std::fabs(step) <= kPsConv && std::fabs(f) <= kResidualConv) {
            converged = true;
            if (n == kPs0PassLimit) break;
        } else if (n == kPs0PassLimit) {
            WarnIterations(log, in, L"Ps0");
            break;
        }
    }
    out.ps0Passes = n;
    out.ps0Converged = converged;
    out.Ps0.v = ps;
}

// The slopes of Ps0 from the explicit dependences of the charge function at the final value.
void SourceSlopes(const HsmhvSurfaceInput& in, HsmhvSurface& out) {
    const double beta = in.beta.v, beta_dT = in.beta.d[kHsT], vbsz = in.Vbsz.v, vbsz_b = in.Vbsz.d[kHsVbs];
    const double ps = out.Ps0.v;
    const double chiT = beta_dT * (ps - vbsz);
    const double cfs1T = in.cnst1.d[kHsT] * std::exp(beta * vbsz) + out.cfs1 * beta_dT * vbsz;
    double fs02_b = 0, fs02_T = 0;
    if (out.Chi < kSeriesLimit) {
        // Vbsz acts twice on cfs1 * fi^2: raising it raises cfs1, which gives the fi term, and
        // lowers Chi, which gives the -2*fi_dChi term.
        const double fs01_b = vbsz_b * beta * out.cfs1 * out.fi * (out.fi - 2 * out.fi_dChi);
        fs02_b = (fs01_b - 2 * beta * vbsz_b * out.fb * out.fb_dChi) / (2 * out.fs02);
        const double fs01_T = cfs1T * out.fi * out.fi + 2 * out.cfs1 * out.fi * out.fi_dChi * chiT;
        fs02_T = (2 * out.fb * out.fb_dChi * chiT + fs01_T) / (2 * out.fs02);
    } else {
        const double fs01_b = -beta * out.cfs1 * vbsz_b;
        fs02_b = (fs01_b - beta * vbsz_b) / (2 * out.fs02);
        double fs01_T = 0;
        if (out.Chi < kLargeLimit)
            fs01_T = (out.exp_Chi - 1) * cfs1T + out.cfs1 * out.exp_Chi * chiT;
        else
            fs01_T = in.cnst1.d[kHsT] * (std::exp(beta * ps) - std::exp(beta * vbsz)) +
                     in.cnst1.v * beta_dT * (ps * std::exp(beta * ps) - vbsz * std::exp(beta * vbsz));
        fs02_T = (chiT + fs01_T) / (2 * out.fs02);
    }
    const HsmhvDual& vgp = in.Vgp;
    const HsmhvDual& fac1 = in.fac1;
    const double d = out.Fs0_dPs0;
    out.Ps0.d[kHsVbs] = -(vgp.d[kHsVbs] - fac1.v * fs02_b - fac1.d[kHsVbs] * out.fs02) / d;
    // The Vds and Vgs rows have no fs02 partial, because only the Vbs slope and the value of Vbsz
    // enter the charge function here.
    out.Ps0.d[kHsVds] = -(vgp.d[kHsVds] - fac1.d[kHsVds] * out.fs02) / d;
    out.Ps0.d[kHsVgs] = -(vgp.d[kHsVgs] - fac1.d[kHsVgs] * out.fs02) / d;
    out.Ps0.d[kHsT] = -(vgp.d[kHsT] - fac1.v * fs02_T - fac1.d[kHsT] * out.fs02) / d;
}

// The source-end depletion terms, bulk and inversion charges and the zone.
void SourceCharges(const HsmhvSurfaceInput& in, HsmhvSurface& out) {
    const double beta = in.beta.v, vbsz = in.Vbsz.v;
    const HsmhvDual& ps0 = out.Ps0;
    // These are total slopes, with the movement of Ps0 included, unlike the fixed-Ps0 partials in
    // SourceSlopes. They need Ps0.d to be filled first.
    const HsmhvDual chi{out.Chi, beta * (ps0.d[kHsVbs] - in.Vbsz.d[kHsVbs]), beta * ps0.d[kHsVds],
                        beta * ps0.d[kHsVgs], beta * ps0.d[kHsT] + in.beta.d[kHsT] * (ps0.v - vbsz)};
    DepletionTerms(chi, out.fb, out.fb_dChi, out.Xi0, out.Xi0p12, out.Xi0p32);
    out.Qb0 = in.cnst0 * out.Xi0p12;

    // The explicit Vbs parts of fs01, fs02 (they have none in Vds, Vgs).
    const double vbsz_b = in.Vbsz.d[kHsVbs];
    double fs01_b = 0, fs02_b = 0, fT = 0, gT = 0;
    const double cfs1T = in.cnst1.d[kHsT] * std::exp(beta * vbsz) + out.cfs1 * in.beta.d[kHsT] * vbsz;
    if (out.Chi < kSeriesLimit) {
        fs01_b = vbsz_b * beta * out.cfs1 * out.fi * (out.fi - 2 * out.fi_dChi);
        fs02_b = (fs01_b - 2 * beta * vbsz_b * out.fb * out.fb_dChi) / (2 * out.fs02);
        // Since chi.d holds the total slope, fT and gT already contain the movement of Ps0 with
        // temperature, while fs01_b and fs02_b do not.
        fT = cfs1T * out.fi * out.fi + 2 * out.cfs1 * out.fi * out.fi_dChi * chi.d[kHsT];
        gT = (2 * out.fb * out.fb_dChi * chi.d[kHsT] + fT) / (2 * out.fs02);
    } else {
        fs01_b = -beta * out.cfs1 * vbsz_b;
        fs02_b = (fs01_b - beta * vbsz_b) / (2 * out.fs02);
        if (out.Chi < kLargeLimit)
            fT = (out.exp_Chi - 1) * cfs1T + out.cfs1 * out.exp_Chi * chi.d[kHsT];
        else
            fT = in.cnst1.d[kHsT] * (std::exp(beta * ps0.v) - std::exp(beta * vbsz)) +
                 in.cnst1.v * ((in.beta.d[kHsT] * ps0.v + beta * ps0.d[kHsT]) * std::exp(beta * ps0.v) -
                               in.beta.d[kHsT] * vbsz * std::exp(beta * vbsz));
        gT = (chi.d[kHsT] + fT) / (2 * out.fs02);
    }
    const double t1 = 1 / (out.fs02 + out.Xi0p12.v);
    // Equals cnst0 * (fs02 - sqrt(Xi0)), rewritten through fs02^2 = Xi0 + fs01 so that no
    // near-equal numbers are subtracted. For Xi0 = 100 and fs01 = 1e-10 it gives cnst0 * 1e-10 /
    // 20, where the plain difference would lose most of its digits.
    const double qn0 = in.cnst0.v * out.fs01 * t1;
    // Differentiates the quotient logarithmically and adds the Ps0 movement to the explicit parts.
    // The tiny term guards the division when fs01 is zero.
    const auto slope = [&](double ps0x, double fs01x, double fs02x, double xix) {
        return qn0 * ((out.fs01_dPs0 * ps0x + fs01x) / (out.fs01 + kHsmhvTiny) -
                      t1 * (out.fs02_dPs0 * ps0x + fs02x + xix));
    };
    // The temperature row is written out separately because cnst0 varies with temperature and
    // because fT and gT are already total. Passing them through slope would count the Ps0 movement
    // twice.
    out.Qn0 = {qn0, slope(ps0.d[kHsVbs], fs01_b, fs02_b, out.Xi0p12.d[kHsVbs]),
               slope(ps0.d[kHsVds], 0, 0, out.Xi0p12.d[kHsVds]),
               slope(ps0.d[kHsVgs], 0, 0, out.Xi0p12.d[kHsVgs]),
               in.cnst0.d[kHsT] * out.fs01 * t1 +
                   in.cnst0.v * (fT * t1 - out.fs01 * t1 * t1 * (out.Xi0p12.d[kHsT] + gT))};

    if (out.Chi < 3) {
        out.flg_zone = 1;
    } else if (out.Chi < kSeriesLimit) {
        out.flg_zone = 2;
        const double t = (out.Chi - 3) / 2;
        // A quintic blend from 0 at Chi = 3 to 1 at Chi = 5 with flat first and second derivatives
        // at both ends. At Chi = 4, t = 0.5 and fdep = 0.5 with slope 0.9375 per Chi. The final
        // division by 2 is dt/dChi.
        out.fdep = chi.Chain(t * t * t * (10 - 15 * t + 6 * t * t), 30 * t * t * (1 - t) * (1 - t) / 2);
    } else {
        out.flg_zone = 3;
    }
    out.VgVt = out.Qn0 * in.Cox_inv;
}

// The effective drain voltage and the drain-end Newton iteration with its slopes.
void DrainEnd(InterfaceVars& log, const HsmhvSurfaceInput& in, HsmhvSurface& out) {
    const HsmhvDual vds{in.Vds, 0, 1, 0, 0};
    const HsmhvDual t2 = in.qNsub_esi / (in.Cox * in.Cox);
    const HsmhvDual t1 = in.Vgp - in.beta_inv - in.Vbszd;
    // The smoothed limit on this radicand keeps the square root below real when Vgp is low, and
    // the outer smoothing keeps Vdsat positive.
    const HsmhvDual t4 = 1 + 2 * t1 / t2;
    out.Vdsat = SmoothPositive(in.Vgp + t2 * (1 - sqrt(SmoothPositive(t4, 4e-6))), 0.0004);
    // The small offset keeps the base of the power above zero at Vds = 0.
    const HsmhvDual x = vds / out.Vdsat + 1e-50;
    // Follows Vds when it is small and levels off at Vdsat. With Ddlt = 2 and Vdsat = 1, Vds = 1
    // gives 0.707 and Vds = 3 gives 0.949.
    out.Vdseff = vds / pow(1 + pow(x, in.Ddlt), 1 / in.Ddlt);
    out.exp_bVbsVds = exp(in.beta * (in.Vbsz - out.Vdseff));

    const double beta = in.beta.v, vbsz = in.Vbsz.v, vgp = in.Vgp.v, fac1 = in.fac1.v, cnst1 = in.cnst1.v;
    const double vdseff = out.Vdseff.v, ebv = out.exp_bVbsVds.v, ps0 = out.Ps0.v;
    // Unlike out.cfs1, this local factor contains Vdseff, through exp(beta*(Vbsz - Vdseff)).
    const double cfs1 = cnst1 * ebv;
    const double psMin = vbsz + 5e-13;
    bool converged = false;
    double psl = ps0;
    // Without drain bias Psl starts at Ps0 and counts as converged. The loop below then makes a
    // single pass, which fills the drain-end functions without moving Psl.
    if (vdseff <= kHsmhvTiny) {
        converged = true;
    } else {
        const HsmhvPrevious& pv = in.prev;
        bool predicted = false;
        double p = 0;
        if (out.flg_pprv == 1 || out.flg_pprv == 2) {
            const double s1 =
                pv.pds_dvbs_prv * pv.dVbs_prv + pv.pds_dvds_prv * pv.dVds_prv + pv.pds_dvgs_prv * pv.dVgs_prv;
            const double st = pv.dTemp_prv * pv.pds_dT_prv;
            p = pv.pds_prv + s1;
            if (std::fabs(s1 + st) < 0.1) p += st;
            if (out.flg_pprv == 2) {
                const auto k = [](double older, double d, double d2) {
                    return older > kHsmhvTiny ? (d - d2) / older : 0.0;
                };
                const double s2 =
                    0.5 * pv.dVbs_prv * pv.dVbs_prv * k(pv.dVbs_prv2, pv.pds_dvbs_prv, pv.pds_dvbs_prv2) +
                    0.5 * pv.dVds_prv * pv.dVds_prv * k(pv.dVds_prv2, pv.pds_dvds_prv, pv.pds_dvds_prv2) +
                    0.5 * pv.dVgs_prv * pv.dVgs_prv * k(pv.dVgs_prv2, pv.pds_dvgs_prv, pv.pds_dvgs_prv2);
                if (std::fabs(s2) < std::fabs(s1) / 2) p += s2;
            }
            // The same 0.1 window as at the source end, applied here to the difference between
            // drain-end and source-end potential, not to Psl itself.
            predicted = p - pv.pds_prv >= -0.1 && p - pv.pds_prv <= 0.1;
        }
        if (!predicted) {
            const double t = std::max(out.Ps0_ini - ps0, 0.0);
            const double u = 1.3 * t - vdseff - 0.03;
            // A smooth minimum of 1.3*t and Vdseff, further capped by t. For t = 0.5 and Vdseff =
            // 0.2, u = 0.42 and upper = 0.188, just under Vdseff. When Ps0_ini does not exceed
            // Ps0, t is zero and so is the start.
            const double upper = 1.3 * t - 0.5 * (u + std::sqrt(u * u + 4 * 1.3 * t * 0.03));
            p = std::min(upper, t);
        }
        // Keeps the start between Ps0 and Ps0 + Vdseff. The range is valid because this branch
        // requires a positive Vdseff.
        p = std::clamp(p, 0.0, vdseff);
        psl = std::max(ps0 + p, psMin);
    }

    Series s{};
    int n = 1;
    for (;;) {
        const double chi = beta * (psl - vbsz);
        out.Chil = chi;
        if (chi < kSeriesLimit) {
            s = SeriesAt(chi);
            out.fs01l = cfs1 * s.fi * s.fi;
            out.fs02l = std::sqrt(s.fb * s.fb + out.fs01l);
            out.fs02_dPsl = beta * (2 * s.fb * s.fb_dChi + 2 * cfs1 * s.fi * s.fi_dChi) / (2 * out.fs02l);
        } else {
            // Equals ebv * exp(Chi), so fs01l matches cfs1 * (exp(Chi) - 1). Using psl - vdseff in
            // the exponent avoids forming exp(Chi) on its own.
            const double e = std::exp(beta * (psl - vdseff));
            out.fs01l = cnst1 * (e - ebv);
            out.fs02l = std::sqrt(chi - 1 + out.fs01l);
            out.fs02_dPsl = (beta + beta * cnst1 * e) / (2 * out.fs02l);
        }
        out.Fsl_dPsl = -1 - fac1 * out.fs02_dPsl;
        if (converged) break;
        const double f = vgp - psl - fac1 * out.fs02l;
        double step = -f / out.Fsl_dPsl;
        const double limit = 0.05 * (1 + std::max(1.0, std::fabs(psl)));
        if (std::fabs(step) > limit) step = std::copysign(limit, step);
        double next = psl + step;
        // Psl may not drop below Ps0. The step is recomputed from the actual move, so the
        // convergence test judges what was really done and not the rejected Newton step.
        if (next < ps0) {
            step = ps0 - psl;
            next = ps0;
        }
        psl = std::max(next, psMin);
        ++n;
        if (std::fabs(step) <= kPsConv && std::fabs(f) <= kResidualConv) {
            converged = true;
            if (n == kPslPassLimit) break;
        } else {
            converged = false;
            if (n == kPslPassLimit) {
                WarnIterations(log, in, L"Psl");
                break;
            }
        }
    }
    out.pslPasses = n;
    out.pslConverged = converged;

    // Slopes of Psl through the explicit dependences of the drain-end charge function.
    const HsmhvDual& vde = out.Vdseff;
    const HsmhvDual& ebq = out.exp_bVbsVds;
    const double vbsz_b = in.Vbsz.d[kHsVbs], beta_dT = in.beta.d[kHsT];
    const double chiT = beta_dT * (psl - vbsz);
    double f2b = 0, f2d = 0, f2g = 0, f2T = 0;
    if (out.Chil < kSeriesLimit) {
        // Here Vbs acts through Vbsz and also through Vdseff, which lies inside the exponential
        // prefactor. That is why Vds and Vgs have partials at this end, though they have none at
        // the source end.
        const double f1b = beta * cfs1 * s.fi * (s.fi * (vbsz_b - vde.d[kHsVbs]) - 2 * s.fi_dChi * vbsz_b);
        const double f1d = -beta * cfs1 * s.fi * s.fi * vde.d[kHsVds];
        const double f1g = -beta * cfs1 * s.fi * s.fi * vde.d[kHsVgs];
        const double cfs1T = cnst1 * ebq.d[kHsT] + in.cnst1.d[kHsT] * ebv;
        const double f1T = cfs1T * s.fi * s.fi + 2 * cfs1 * s.fi * s.fi_dChi * chiT;
        f2b = (f1b - 2 * beta * s.fb * s.fb_dChi * vbsz_b) / (2 * out.fs02l);
        f2d = f1d / (2 * out.fs02l);
        f2g = f1g / (2 * out.fs02l);
        f2T = (2 * s.fb * s.fb_dChi * chiT + f1T) / (2 * out.fs02l);
    } else {
        const double e = std::exp(beta * (psl - vdseff));
        const double f1b = -beta * cnst1 * (e * vde.d[kHsVbs] + (vbsz_b - vde.d[kHsVbs]) * ebv);
        const double f1d = -beta * cnst1 * vde.d[kHsVds] * (e - ebv);
        const double f1g = -beta * cnst1 * vde.d[kHsVgs] * (e - ebv);
        // The slope of ebv already includes beta, Vbsz and Vdseff with temperature, so it is
        // subtracted whole, while the other exponential is differentiated in place at fixed Psl.
        const double f1T = cnst1 * ((beta_dT * (psl - vdseff) - beta * vde.d[kHsT]) * e - ebq.d[kHsT]) +
                           in.cnst1.d[kHsT] * (e - ebv);
        f2b = (f1b - beta * vbsz_b) / (2 * out.fs02l);
        f2d = f1d / (2 * out.fs02l);
        f2g = f1g / (2 * out.fs02l);
        f2T = (chiT + f1T) / (2 * out.fs02l);
    }
    const HsmhvDual& vgpq = in.Vgp;
    const HsmhvDual& fq = in.fac1;
    const double d = out.Fsl_dPsl, fs02 = out.fs02l;
    out.Psl = {psl, -(vgpq.d[kHsVbs] - fq.v * f2b - fq.d[kHsVbs] * fs02) / d,
               -(vgpq.d[kHsVds] - fq.v * f2d - fq.d[kHsVds] * fs02) / d,
               -(vgpq.d[kHsVgs] - fq.v * f2g - fq.d[kHsVgs] * fs02) / d,
               -(vgpq.d[kHsT] - fq.v * f2T - fq.d[kHsT] * fs02) / d};
    const HsmhvDual chil{out.Chil, beta * (out.Psl.d[kHsVbs] - vbsz_b), beta * out.Psl.d[kHsVds],
                         beta * out.Psl.d[kHsVgs], beta * out.Psl.d[kHsT] + beta_dT * (psl - vbsz)};
    // Here s holds the series from the last pass that was below the limit. If Chil ended above it,
    // DepletionTerms does not read s.
    DepletionTerms(chil, s.fb, s.fb_dChi, out.Xil, out.Xilp12, out.Xilp32);
}

} // namespace

HsmhvSurface HsmhvSurfacePotentials(InterfaceVars& log, const HsmhvSurfaceInput& in) {
    HsmhvSurface out;
    // With Vbsz above Vgp the charge equation is replaced by the closed form. The steps after this
    // branch depend on one another: start value, iteration, slopes, then charges, since each reads
    // fields the previous one left in out.
    if (in.Vbsz.v > in.Vgp.v) {
        out.accumulation = true;
        Accumulation(in, out);
        return out;
    }
    const double start = SourceStart(in, out);
    SourceIteration(log, in, start, out);
    SourceSlopes(in, out);
    SourceCharges(in, out);
    // An inversion charge this small ends the work early with Psl equal to Ps0, slopes included.
    // Vdsat, Vdseff and the drain-end terms are not computed on this path.
    if (out.VgVt.v <= kPsConv) {
        out.flg_noqi = 1;
        out.Psl = out.Ps0;
        return out;
    }
    DrainEnd(log, in, out);
    // Zone 1 is flagged only after DrainEnd has run, so Vdseff and Psl are filled here even though
    // the inversion charge is marked as absent.
    if (out.flg_zone == 1) out.flg_noqi = 1;
    return out;
}

} // namespace tarvex
