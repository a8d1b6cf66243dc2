// HiSIM-HV channel charge densities: the bulk and inversion charges averaged
// over the channel, the drain share of the inversion charge, their blending in
// the depletion transition zone, the symmetry shift of the source-end
// potential and the lateral field of the fringing charge.
#include "engine/devices/hisimhv/hsmhv/hsmhv_eval.h"

#include <cmath>

namespace tarvex {

namespace {

// max(x, floor) where the floor, when taken, carries no slope.
HsmhvDual AtLeast(const HsmhvDual& x, double floor) {
    return x.v >= floor ? x : HsmhvDual(floor);
}

// a weighted by fdep, the rest from b; a negative blend is 0 with no slope.
HsmhvDual Blend(const HsmhvDual& fdep, const HsmhvDual& a, const HsmhvDual& b) {
    const HsmhvDual y = fdep * a + (1 - fdep) * b;
    return y.v < 0 ? HsmhvDual{} : y;
}

} // namespace

HsmhvChannelCharge HsmhvChannelCharges(const HsmhvSurface& s, const HsmhvChannelInput& in) {
    HsmhvChannelCharge out;
    if (s.flg_zone == 1 || s.VgVt.v <= 1e-12) {
        out.Qbu = s.Qb0;
        out.Qiu = s.flg_zone == 1 && s.VgVt.v > 1e-12 ? s.Qn0 : HsmhvDual{};
        out.Qdrat = HsmhvDual(0.5);
        return out;
    }
    const HsmhvDual& beta = in.beta;
    const HsmhvDual eta1p52 = in.Eta1 * in.Eta1p32;
    const HsmhvDual zeta52 = 1 / (eta1p52 + 1);
    const HsmhvDual& eta = in.Eta;
    const HsmhvDual poly = (((eta + 5) * eta + 10) * eta + 10) * eta + 5;
    out.Xiint2 =
        s.Ps0 * in.Xiint1 + (2.0 / 3.0) * s.Xilp32 / beta - (4.0 / 15.0) * s.Xi0p32 * zeta52 * poly / beta;
    const HsmhvDual n = beta * in.cnst0 *
                        (in.cnst0 * (0.5 - s.Xi0 - beta * in.Pds / 2) +
                         in.Cox * ((in.Vgp + in.beta_inv) * in.Xiint1 - out.Xiint2));
    out.Qbu = n / in.Idd1;

    out.Zeta = (in.Pds + 2 * in.fac1 * (in.Xiint1 - s.Xi0p12)) / s.VgVt;
    const HsmhvDual z2 = out.Zeta * out.Zeta, z4 = z2 * z2;
    out.Ys = 1 - out.Zeta / sqrt(sqrt(sqrt(1 + z4 * z4)));
    const HsmhvDual& ys = out.Ys;
    const HsmhvDual sum = 1 + ys + ys * ys;
    const HsmhvDual one = AtLeast(1 + ys, kHsmhvTiny);
    out.Qiu = (2.0 / 3.0) * in.Cox * s.VgVt * sum / one;
    out.Qdrat = 0.6 - 0.4 * (ys + 0.5) / (sum * one);
    if (!(out.Qdrat.v <= 0.5)) out.Qdrat = HsmhvDual(0.5);

    if (s.flg_zone == 2) {
        out.Qbu = Blend(s.fdep, out.Qbu, s.Qb0);
        out.Qiu = Blend(s.fdep, out.Qiu, s.Qn0);
        out.Qdrat = s.fdep * out.Qdrat + (1 - s.fdep) * 0.5;
    }
    return out;
}

HsmhvSymmetry HsmhvSymmetryShift(double vds, const HsmhvDual& pds, double pzadd0, const HsmhvDual& ps0) {
    HsmhvSymmetry out;
    const HsmhvDual h = (HsmhvDual{vds, 0, 1, 0, 0} - pds) / 2;
    const double x = 2 * h.v / pzadd0;
    const HsmhvSlope e = HsmhvExpSeries7(x);
    const double pzadd = pzadd0 / e.y;
    if (std::fabs(pzadd) >= kHsmhvTiny) out.Pzadd = h.Chain(pzadd, -2 * e.dydx / (e.y * e.y));
    out.Ps0z = ps0 + out.Pzadd;
    return out;
}

HsmhvDual HsmhvLateralField(std::int32_t flg_noqi, double xqy, const HsmhvDual& idd, const HsmhvDual& qn0,
                            const HsmhvDual& beta_inv, double leff) {
    if (flg_noqi != 0 || xqy == 0) return {};
    return idd * beta_inv / (leff * qn0);
}

} // namespace tarvex
