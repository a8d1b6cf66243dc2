// HiSIM-HV noise and non-quasi-static coefficients: the time constants of the
// charge relaxation, the frequency-independent parts of the flicker, channel
// thermal and induced gate noise and of the gate-drain correlation, and the
// saturation voltage the operating point reports.
#include "engine/devices/hisimhv/hsmhv/hsmhv_eval.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace tarvex {

namespace {

void TimeConstants(const HsmhvNoiseInput& in, HsmhvNoise& out) {
    if (in.conqs == 0) return;
    const bool transient =
        (in.modeFlags & (kHsmhvModeTransient | kHsmhvInitTransient)) == kHsmhvModeTransient;
    if (!transient && (in.modeFlags & (kHsmhvInitSmallSignal | kHsmhvModeDcOp)) == 0) return;
    if (in.flg_noqi == 0) {
        const HsmhvDual l2 = in.Lch * in.Lch;
        out.tau = in.dly1 * in.dly2 * l2 / (in.dly2 * l2 + in.dly1 * in.Mu * in.VgVt + 1e-50);
    } else {
        out.tau = HsmhvDual(in.dly1);
    }
    // The bulk time constant follows the oxide capacitance in the biases, not in the temperature.
    out.taub = in.dly3_si * in.Cox;
    out.taub.d[kHsT] = 0;
}

double Flicker(const HsmhvNoiseInput& in) {
    const double q = kHsmhvQe, lch = in.Lch.v, mu = in.Mu.v;
    const double qi = -in.Weffcv_nf * in.Leff * in.Qiu;
    const double t1 = in.Qn0 / q;
    const double t2 = (in.Cox.v + in.Qn0 / (in.Ps0 - in.Vbsz) + in.cit_si) * in.beta_inv / q;
    const double t3 = -2 * qi / (q * lch * in.Weff_nf) - t1;
    const double a = in.nfalp * in.Ey * mu;
    double t4 = 1 / ((t1 + t2) * (t3 + t2)) + a * a;
    if (t3 != t1) {
        // A very negative T2 can make the ratio non-positive: take the logarithm of the smallest positive
        // value.
        const double ratio = (t3 + t2) / (t1 + t2);
        t4 += 2 * a / (t3 - t1) * std::log(ratio > DBL_MIN ? ratio : DBL_MIN);
    } else {
        t4 += 2 * a / (t1 + t2);
    }
    return in.Ids * in.Ids * in.nftrp / (in.beta * lch * in.Weff_nf) * t4;
}

void Thermal(const HsmhvNoiseInput& in, HsmhvNoise& out) {
    const double lch = in.Lch.v, mu = in.Mu.v;
    const double eyd = (in.Psdl - in.Ps0) / lch + 1e-50;
    const double t12 = in.Muun * eyd / 1e7;
    double t7 = 0;
    if (in.bb >= 0.9999999999999978 && in.bb <= 1.0000000000000022)
        t7 = 1;
    else if (in.bb >= 1.9999999999999978 && in.bb <= 2.000000000000002)
        t7 = t12;
    else
        t7 = std::pow(t12, in.bb - 1);
    const double t9 = 1 + t12 * t7;
    out.Mud = in.Muun * t9 * std::pow(t9, -1 / in.bb - 1);
    const double mud = out.Mud, ave = (mu + mud) / 2, y = in.Ys;
    out.Nthrml = in.Weff_nf * in.Cox.v * in.VgVt.v * mu *
                 ((y * y + 3 * y + 6) * mu * mu + (3 * y * y + 4 * y + 3) * mu * mud +
                  (6 * y * y + 3 * y + 1) * mud * mud) /
                 (15 * lch * (1 + y) * ave * ave);
}

void InducedGate(const HsmhvNoiseInput& in, HsmhvNoise& out) {
    const double vgvt = in.VgVt.v, kl = in.kusaiL, k0 = in.kusai00;
    const double s = std::sqrt(kl);
    const double w = vgvt + s;
    const double k = 20 * vgvt * s * (k0 + kl) + 4 * (k0 * k0 + kl * kl) + 42 * k0 * kl;
    out.Sgate_coef = k / std::pow(w, 5);
    const double g = in.Cox.v * in.Mu.v * in.Weff_nf / in.Lch.v;
    out.Sigid_coef = in.kusai00L * 3.872983346207417 * (kl + 4 * vgvt * s + k0) /
                     (6 * w * std::sqrt(k * vgvt * w * (out.Nthrml / (vgvt * g))));
    out.G = g;
    out.sqrtKusaiL = s;
}

} // namespace

HsmhvNoise HsmhvNoiseCoefficients(const HsmhvNoiseInput& in) {
    HsmhvNoise out;
    TimeConstants(in, out);
    const bool channel = in.flg_noqi == 0;
    if (in.coflick != 0 && channel) out.Nflic = Flicker(in);
    if (in.cothrml != 0 && channel) Thermal(in, out);
    if (in.coign != 0 && in.cothrml != 0 && channel && in.flg_ign != 0) InducedGate(in, out);
    out.Vdsat_r = channel && in.VgVt.v > 1e-12
                      ? in.Ps0 + in.VgVt.v / (1 + in.beta * in.fac1 / (2 * in.Xi0p12)) - in.Pb2
                      : -in.Pb2;
    out.vdsat = std::max(out.Vdsat_r, 0.0);
    return out;
}

} // namespace tarvex
