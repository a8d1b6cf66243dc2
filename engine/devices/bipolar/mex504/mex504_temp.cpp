// Mextram 504 temperature update: every model parameter scaled to the device
// temperature (the circuit temperature plus dta, clamped to 0..1300 K) and by the
// instance multiplier, with the reciprocals and derived constants the load reads so
// that it multiplies instead of dividing. The instance temperature serves only the
// critical voltages of the junction limiter (with the circuit's thermal constant) and
// the noise.
#include "engine/circuit/circuit.h"
#include "engine/devices/bipolar/mex504/mex504_device.h"
#include "engine/devices/bipolar/mex504/mex504_math.h"
#include "engine/devices/registry/device_table.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

// The model's own constants: k/q from 1.3806226e-23 J/K over 1.6021918e-19 C.
constexpr double kMexKoverQ = 8.617086918058125e-5;
// Used separately for VtInv, while the local Vt takes the ready-made quotient above.
constexpr double kMexCharge = 1.6021918e-19, kMexBoltzmann = 1.3806226e-23;
// Differs from the model's own quotient in the fifth digit: at 300 K it gives 0.0258520 V against
// 0.0258513 V. It enters only the critical voltages, so the two must not be merged.
constexpr double kCircuitKoverQ = 8.617342301212761e-5;

// The order of the blocks matters: temperature scaling per unit device, then the multiplier, then
// reciprocals and derived constants from the scaled values. It relies on h.m from the set-up,
// already area times multiplier.
template <class T>
void MexTemperature(const CKTcircuit<T>* circuit, const MEX504model<T>& model, MEX504instance<T>& h) {
    using R = typename T::Real;
    const auto P = [&model](Mex504Param k) { return model.P(k); };
    const R circuitTemp = static_cast<R>(circuit->temp);
    // Refilled on every update when not given, so it follows the circuit temperature. It does not
    // include dta and does not feed TK.
    if (!h.Has(kMexTempGiven)) h.temp = circuitTemp;

    h.TK = std::clamp(circuitTemp + model.dta, R(0), R(1300));
    h.TRK = std::clamp(model.tref, R(0), R(1300));
    // Ratio of device to reference temperature, the base of the power laws below. At 360 K against
    // 300 K it is 1.2; at equal temperatures every powTn factor is 1.
    const R tN = h.TK / h.TRK;
    const R Vt = R(kMexKoverQ) * h.TK;
    // Negative when the device is hotter than the reference. For 360 K against 300 K it is 32.24 -
    // 38.68 = -6.45 per volt, so a factor exp(-1.17 * dV) grows to about 1.9e3.
    const R dV = R(1) / Vt - R(1) / (R(kMexKoverQ) * h.TRK);
    const R lnTn = std::log(tN);
    const auto powTn = [&](R e) { return std::pow(tN, e); };

    // From here to invVgzeb0 the values do not depend on the device temperature or on the
    // multiplier. The plain reciprocals need non-zero parameters.
    h.AvlSlope = R(2) * P(kMexVavl) / (P(kMexWavl) * P(kMexWavl));
    h.SfhFactor = (R(1) + P(kMexSfh)) / (R(1) + R(2) * P(kMexSfh));
    h.AxiNorm = R(1) / (R(1) + P(kMexAxi) * std::log(R(1) + SafeExp(-R(1) / P(kMexAxi))));
    h.PeFactor = std::exp2(R(2) - P(kMexPe));
    h.invPeFactor = R(1) / h.PeFactor;
    h.invMtau = R(1) / P(kMexMtau);
    h.invPe = R(1) / P(kMexPe);
    h.invMlf = R(1) / P(kMexMlf);
    h.invPc = R(1) / P(kMexPc);
    h.invAxi = R(1) / P(kMexAxi);
    h.invPs = R(1) / P(kMexPs);
    // The term added here at the reference temperature is subtracted at the device temperature
    // when Vgzeb_T is formed, so the two offset each other when both temperatures agree.
    h.Vgzeb0 = SmoothMaxLog(P(kMexVgzeb) + P(kMexAvgeb) * h.TRK * h.TRK / (h.TRK + P(kMexTvgeb)), R(0.05), R(0.1));
    h.invVgzeb0 = R(1) / h.Vgzeb0;

    const R m = h.m;
    h.Scrcv_M = P(kMexScrcv) / m;
    // Noise of m parallel devices, each carrying I/m, adds to m * Kf * (I/m)^Af, hence the power 1
    // - Af. For Af = 2 and m = 4 the coefficient falls to a quarter.
    h.Kf_M = P(kMexKf) * std::pow(m, R(1) - P(kMexAf));
    // Same idea with an exponent that also depends on kMexMlf. At Mlf = 2 the Af term drops out
    // and the power is -1.
    h.Kfn_M = P(kMexKfn) *
              std::pow(m, R(1) - (P(kMexAf) * (R(2) - P(kMexMlf)) + R(2) * (P(kMexMlf) - R(1))));
    h.Ihc_M = P(kMexIhc) * m;
    h.Cbeo_M = P(kMexCbeo) * m;
    h.Cbco_M = P(kMexCbco) * m;
    h.invIhc_M = R(1) / h.Ihc_M;
    h.invScrcv_M = R(1) / h.Scrcv_M;

    // A zero resistance stays zero under the power law, which agrees with the set-up joining the
    // nodes of a series resistance whose parameter is zero.
    h.Re_T = P(kMexRe) * powTn(P(kMexAe));
    h.Rbc_T = P(kMexRbc) * powTn(P(kMexAex));
    h.Rbv_T = P(kMexRbv) * powTn(P(kMexAb) - P(kMexAqbo));
    h.Rcc_T = P(kMexRcc) * powTn(P(kMexAc));
    h.Rcblx_T = P(kMexRcblx) * powTn(P(kMexAcbl));
    h.Rcbli_T = P(kMexRcbli) * powTn(P(kMexAcbl));
    h.Rcv_T = P(kMexRcv) * powTn(P(kMexAepi));

    // At tN = 1 the first argument reduces to V itself. With V = 0.95, Vg = 1.17 and 360 K over
    // 300 K it is -0.017 + 1.14 - 0.234 = 0.889 V.
    const auto diffusion = [&](R V, R Vg) {
        return SmoothMaxLog(R(-3) * Vt * lnTn + V * tN + Vg * (R(1) - tN), R(0.05), Vt);
    };
    h.Vde_T = diffusion(P(kMexVde), P(kMexVgb));
    h.Vdc_T = diffusion(P(kMexVdc), P(kMexVgc));
    h.Vds_T = diffusion(P(kMexVds), P(kMexVgs));
    // Growth factor of the emitter capacitance, reused below for Ver_T, Nzeb_T and Izeb_T.
    const R rE = SignedPow(P(kMexVde) / h.Vde_T, P(kMexPe));
    h.Cje_T = P(kMexCje) * rE;
    // Only the share 1 - Xp follows the junction voltage. With Xp = 0.2 and a power of 1.1, Yc =
    // 0.2 + 0.88 = 1.08 and Xp_T = 0.185, so the product Xp_T * Cjc_T keeps its reference value.
    const R Yc = P(kMexXp) + (R(1) - P(kMexXp)) * SignedPow(P(kMexVdc) / h.Vdc_T, P(kMexPc));
    h.Cjc_T = P(kMexCjc) * Yc;
    h.Xp_T = P(kMexXp) / Yc;
    h.Cjs_T = P(kMexCjs) * SignedPow(P(kMexVds) / h.Vds_T, P(kMexPs));

    // Divided by the capacitance factors rE and Yc, so both must already be known.
    h.Ver_T = P(kMexVer) * powTn(P(kMexAqbo)) / rE;
    h.Vef_T = P(kMexVef) * powTn(P(kMexAqbo)) / Yc;

    h.Bf_T = P(kMexBf) * powTn(P(kMexAe) - P(kMexAb) - P(kMexAqbo)) * SafeExp(-P(kMexDvgbf) * dV);
    h.Bri_T = P(kMexBri) * SafeExp(-P(kMexDvgbr) * dV);
    h.Is_T = P(kMexIs) * powTn(R(4) - P(kMexAb) - P(kMexAqbo) + P(kMexDais)) * SafeExp(-P(kMexVgb) * dV);
    h.Ik_T = P(kMexIk) * powTn(R(1) - P(kMexAb));
    h.Ibf_T = P(kMexIbf) * powTn(R(6) - R(2) * P(kMexMlf)) * SafeExp(-P(kMexVgj) * dV / P(kMexMlf));
    h.Ibr_T = P(kMexIbr) * tN * tN * SafeExp(R(-0.5) * P(kMexVgc) * dV);

    // Without a tunnelling current the block is skipped, which also avoids dividing by kMexVgzeb;
    // the zeros replace values of an earlier update.
    if (P(kMexIzeb) > R(0)) {
        h.Vgzeb_T = SmoothMaxLog(h.Vgzeb0 - P(kMexAvgeb) * h.TK * h.TK / (h.TK + P(kMexTvgeb)), R(0.05), R(0.1));
        const R g = h.Vgzeb_T / P(kMexVgzeb);
        h.Nzeb_T = P(kMexNzeb) * std::pow(g, R(1.5)) * (P(kMexVde) / h.Vde_T) / rE;
        const R ratio = h.Vde_T / P(kMexVde);
        // Needs Nzeb_T from just above, since the exponent is the shift of Nzeb from its reference
        // value.
        h.Izeb_T = P(kMexIzeb) * rE * ratio * ratio * std::pow(g, R(-0.5)) * std::exp(P(kMexNzeb) - h.Nzeb_T);
    } else {
        h.Vgzeb_T = h.Nzeb_T = h.Izeb_T = 0;
    }

    h.Taue_T = P(kMexTaue) * powTn(P(kMexAb) - R(2)) * SafeExp(-P(kMexDvgte) * dV);
    h.Taub_T = P(kMexTaub) * powTn(P(kMexAqbo) + P(kMexAb) - R(1));
    h.Tepi_T = P(kMexTepi) * powTn(P(kMexAepi) - R(1));
    const R transit = P(kMexTaub) + P(kMexTepi);
    // Scales with the sum of the base and epilayer transit times; if both parameters are zero
    // there is no ratio to form and the value is taken unscaled.
    h.Taur_T = transit > R(0) ? P(kMexTaur) * (h.Taub_T + h.Tepi_T) / transit : P(kMexTaur);
    h.Deg_T = P(kMexDeg) * powTn(P(kMexAqbo));

    h.Iss_T = P(kMexIss) * powTn(R(4) - P(kMexAs)) * SafeExp(-P(kMexVgs) * dV);
    h.Iks_T = P(kMexIks) * powTn(R(1) - P(kMexAs));
    // Runs before the multiplier is applied, because it compares Is_T and Iss_T with unscaled
    // parameters. The tests keep zero currents out of the divisors.
    if (P(kMexIs) != R(0) && h.Iss_T != R(0)) h.Iks_T *= (h.Is_T / P(kMexIs)) * (P(kMexIss) / h.Iss_T);

    // Currents and capacitances grow with m and resistances shrink: at m = 4 a 2 ohm resistance
    // becomes 0.5 ohm. Voltages, gains and transit times are left alone. The reciprocals below
    // must come after this.
    if (m != R(1)) {
        for (R* x : {&h.Is_T, &h.Ik_T, &h.Ibf_T, &h.Ibr_T, &h.Izeb_T, &h.Iss_T, &h.Iks_T, &h.Cje_T, &h.Cjc_T,
                     &h.Cjs_T})
            *x *= m;
        for (R* x : {&h.Re_T, &h.Rbc_T, &h.Rbv_T, &h.Rcc_T, &h.Rcblx_T, &h.Rcbli_T, &h.Rcv_T}) *x /= m;
    }

    h.invVde_T = R(1) / h.Vde_T;
    h.invVdc_T = R(1) / h.Vdc_T;
    h.invVds_T = R(1) / h.Vds_T;
    h.invIk_T = R(1) / h.Ik_T;
    h.invRcv_T = R(1) / h.Rcv_T;
    h.invBf_T = R(1) / h.Bf_T;
    h.invBri_T = R(1) / h.Bri_T;
    h.invVer_T = R(1) / h.Ver_T;
    h.invVef_T = R(1) / h.Vef_T;
    h.invIks_T = R(1) / h.Iks_T;
    // An absent resistance gets a zero reciprocal instead of a division by zero. The second form
    // differs in letting negative values through.
    const auto positive = [](R r) { return r > R(0) ? R(1) / r : R(0); };
    const auto present = [](R r) { return r != R(0) ? R(1) / r : R(0); };
    h.invRe_T = positive(h.Re_T);
    h.invRcc_T = positive(h.Rcc_T);
    h.invRbc_T = positive(h.Rbc_T);
    h.invRcblx_T = present(h.Rcblx_T);
    h.invRcbli_T = present(h.Rcbli_T);
    if (h.Iss_T != R(0)) h.invIss_T = R(1) / h.Iss_T;

    h.VtInv = R(kMexCharge) / (R(kMexBoltzmann) * h.TK);
    // Taken from VtInv so that the stored pair agrees; it is not the local Vt used above.
    h.Vt = R(1) / h.VtInv;
    const R d = h.TK - R(300);
    // The parabola peaks at d = 225 with 1 + 0.162 - 0.081 = 1.081, so the constant continues it
    // with equal value and zero slope.
    h.BnFactor = d >= R(225) ? R(1.081) : R(1) + R(7.2e-4) * d - R(1.6e-6) * d * d;
    // The else branch serves both -1 and an unset type of 0.
    if (model.type == 1) {
        h.An = R(7.03e7);
        h.Bn_T = R(1.23e8) * h.BnFactor;
    } else {
        h.An = R(1.58e8);
        h.Bn_T = R(2.04e8) * h.BnFactor;
    }

    h.FourIsIk = R(4) * h.Is_T / h.Ik_T;
    h.ExpVdc = SafeExp(h.Vdc_T * h.VtInv);
    // Built from the scaled Ik_T, so the charge already contains the multiplier; the ratio Is_T /
    // Ik_T does not.
    h.Qe0 = h.Taue_T * h.Ik_T * SignedPow(h.Is_T / h.Ik_T, R(1) / P(kMexMtau));
    h.Qb0 = h.Taub_T * h.Ik_T;
    h.Qepi0 = R(4) * h.Tepi_T * h.Vt / h.Rcv_T;
    const R stored = h.Taub_T + h.Tepi_T;
    h.TaurRatio = stored > R(0) ? h.Taur_T / stored : R(0);
    h.ExpVlr = SafeExp(R(0.5) * P(kMexVlr) * h.VtInv);
    h.Xd0 = P(kMexWavl) * std::sqrt(h.Vdc_T / P(kMexVavl));
    // The voltage at which (1 - V/Vde_T)^-Pe reaches 3. For Pe = 0.5 that is 8/9 of Vde_T.
    h.Vfe = h.Vde_T * (R(1) - std::pow(R(3), -R(1) / P(kMexPe)));
    // Chosen so that Xp_T + (1 - Xp_T) * Bjc = 2: with Xp_T = 0.2, Bjc = 2.25 and 0.2 + 1.8 = 2.
    // Vfc is the voltage where the varying part reaches Bjc.
    h.Bjc = (R(2) - h.Xp_T) / (R(1) - h.Xp_T);
    h.Vfc = h.Vdc_T * (R(1) - SignedPow(h.Bjc, -R(1) / P(kMexPc)));
    // The quotient tends to 1 as x goes to zero, and that limit is set directly to avoid 0/0.
    if (h.Deg_T != R(0)) {
        const R x = h.Deg_T * h.VtInv;
        h.DegFactor = x / (SafeExp(x) - R(1));
    } else {
        h.DegFactor = 1;
    }
    h.Vfs = h.Vds_T * (R(1) - std::exp2(-R(1) / P(kMexPs)));
    // The lower limits are capped at -10 V: a Ver_T of 2.5 gives -2.5, one of 44 gives -10.
    h.VbeLimLow = -std::min(h.Ver_T, R(10));
    h.VbeLimHigh = R(0.7);
    h.VbcLimLow = -std::min(h.Vef_T, R(10));
    h.VbcLimHigh = h.Vdc_T;

    const R VtI = h.temp * R(kCircuitKoverQ);
    const R Z = static_cast<R>(circuit->CKTzcrit);
    // The logarithm needs a positive saturation current; a zero one leaves a critical voltage of
    // 0.
    h.Vcrit = h.Is_T > R(0) ? VtI * std::log(VtI / (h.Is_T * Z)) : R(0);
    if (h.Iss_T > R(0)) {
        h.VcritSub = VtI * std::log(VtI / (h.Iss_T * Z));
        h.invIss_T = R(1) / h.Iss_T;
    }
}

} // namespace

template <class T> void MEX504temp(CKTcircuit<T>* circuit) {
    // Must run after the set-up, which provides the multiplier, and again whenever the circuit
    // temperature changes.
    for (auto& entry : MEX504models(circuit))
        for (MEX504instance<T>& here : entry.instances)
            if (here.IsLive()) MexTemperature(circuit, entry.model, here);
}

TARVEX_INSTANTIATE_SLOT(CircuitSlot, MEX504temp)

} // namespace tarvex
