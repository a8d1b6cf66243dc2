// HiSIM-HV normalised drain current: the drift-diffusion current of the charge
// sheet between the channel ends per unit of width, mobility and length, and
// the channel-length modulation from the pinch-off point.
#include "engine/core/run_log.h"
#include "engine/devices/hisimhv/hsmhv/hsmhv_eval.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <cmath>

namespace tarvex {

HsmhvDual HsmhvPinchOffPotential(double clm1, double vds, const HsmhvDual& ps0, const HsmhvDual& psl) {
    const HsmhvDual limit = ps0 + HsmhvDual{vds, 0, 1, 0, 0} - kHsmhvTiny;
    const HsmhvDual psdl = clm1 * (ps0 + HsmhvDual{vds, 0, 1, 0, 0}) + (1 - clm1) * psl;
    return psdl.v > limit.v ? limit : psdl;
}

template <class T>
HsmhvDrainTerms HsmhvNormalisedCurrent(InterfaceVars& log, const HSMHVinstance<T>& here,
                                       const HsmhvSurface& s, const HsmhvDrainInput& in) {
    HsmhvDrainTerms o;
    if (s.accumulation || s.VgVt.v <= 1e-12) return o;
    const auto& p = here.binned;

    o.Pds = s.Psl - s.Ps0;
    if (!(o.Pds.v >= 0) && !std::isnan(o.Pds.v)) o.Pds.v = 0;
    if (o.Pds.v == 0) o.Pds.v = 0; // -0 becomes +0
    o.Eta = in.beta * o.Pds / s.Xi0;
    o.Eta1 = 1 + o.Eta;
    o.Eta1p12 = sqrt(o.Eta1);
    o.Eta1p32 = o.Eta1 * o.Eta1p12;
    o.Zeta12 = 1 / (o.Eta1p12 + 1);
    o.Zeta32 = 1 / (o.Eta1p32 + 1);
    o.Xiint1 = (2.0 / 3.0) * s.Xi0p12 * o.Zeta32 * (o.Eta * o.Eta + 3 * o.Eta + 3);
    o.Idd1 = in.beta * in.Cox * (in.Vgp + in.beta_inv - s.Ps0 - o.Pds / 2) +
             in.beta * in.cnst0 * (o.Zeta12 / s.Xi0p12 - o.Xiint1);
    o.Idd = o.Pds * o.Idd1;
    o.Psl_c = s.Ps0 + o.Pds;

    if (s.flg_zone != 1) {
        const double clm1 = p[kHbClm1], clm2 = p[kHbClm2], clm3 = p[kHbClm3];
        if (clm2 < kHsmhvTiny && clm3 < kHsmhvTiny) {
            const HsmhvDual limit = s.Ps0 + HsmhvDual{in.Vds, 0, 1, 0, 0} - kHsmhvTiny;
            // Below the limit the pinch-off point takes the value Ps0 + Pds with the
            // slopes of the drain-end potential, as the model gives them.
            o.Psdl = o.Psl_c.v > limit.v ? limit : s.Psl.Chain(o.Psl_c.v, 1);
        } else {
            o.Psdl = HsmhvPinchOffPotential(clm1, in.Vds, s.Ps0, o.Psl_c);
            const HsmhvDual wd = here.Wdpl_coef * sqrt(o.Psl_c - in.Vbsz);
            const HsmhvDual t3 = kHsmhvEsi / (clm2 * here.qNsub + clm3 * s.Qn0 / wd);
            const double k = 2 * here.qNsub / kHsmhvEsi;
            const HsmhvDual a = 2 * o.Idd / (in.beta * s.Qn0) + t3 * k * (o.Psdl - o.Psl_c);
            const HsmhvDual b = t3 * (t3 * 1e5 + a) / here.Leff;
            const HsmhvDual c = t3 * t3 * (k * (o.Psdl - o.Psl_c) + 1e5);
            const HsmhvDual lred0 = (sqrt(b * b + 4 * c) - b) / 2;
            // The reduction follows Wvds^2 in the biases only, not in the temperature.
            HsmhvDual w2 = in.Wvds * in.Wvds;
            w2.d[kHsT] = 0;
            o.Lred = w2 * lred0 * here.Clm6_L;
            if (s.flg_zone == 2) o.Lred = s.fdep * o.Lred;
        }
    }

    o.Lch = here.Leff - o.Lred;
    if (o.Lch.v < 1e-9) {
        LogWrite(log, fmt::format(L"*** warning(HiSIM): actual channel length is too small. (Lch={:e}[m])\n",
                                  o.Lch.v));
        LogWrite(log, L"                    CLM5 and/or CLM6 might be too large.\n");
        o.Lch = HsmhvDual(1e-9);
    }
    return o;
}

#define TARVEX_HSMHV_DRAIN(T)                                                                                \
    template HsmhvDrainTerms HsmhvNormalisedCurrent<T>(InterfaceVars&, const HSMHVinstance<T>&,              \
                                                       const HsmhvSurface&, const HsmhvDrainInput&);
TARVEX_HSMHV_DRAIN(solver_traits::Binary64T)
TARVEX_HSMHV_DRAIN(solver_traits::Binary80T)
#undef TARVEX_HSMHV_DRAIN

} // namespace tarvex
