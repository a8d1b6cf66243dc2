// The B3SOI noise slot: thermal noise of the series and gate-electrode
// resistances, the channel's thermal noise by tnoimod, its flicker noise by
// fnoimod, the shot noise of the floating body's source junction current and
// of the gate tunnelling currents, referred to the output through the pass's
// transfer solution; outputs ".rd" ... ".igb" and the sum under the instance
// name. The densities are those of one device.
#include "engine/circuit/circuit.h"
#include "engine/circuit/noise_data.h"
#include "engine/devices/b3soi/b3soi/b3soi_device.h"
#include "engine/devices/scaffold/fet_noise.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tarvex {

namespace {

// Produces the noise contributions of one transistor at one frequency, working from the operating
// point already stored in the instance and in states[0], so a bias solution must exist first. A
// naming pass (mode 1) registers the outputs and a computing pass (mode 2) fills nine densities
// and hands them to the reporter; other modes do nothing. The first nine suffixes stand in the
// same order as d[0] to d[8], so a new source needs its suffix and its density at the same
// position.
constexpr std::array<const wchar_t*, 10> kB3soiNoiseSuffixes{
    L".rd", L".rs", L".rg", L".id", L".1overf", L".fb", L".igs", L".igd", L".igb", L""};
constexpr double kSoiNoiseK = 1.3806503e-23;
constexpr double kSoiNoiseQ = 1.602176462e-19;
// The product q * q * k worked out beforehand: (1.602e-19)^2 * 1.381e-23 = 3.544e-61. It must
// change together with either constant above.
constexpr double kSoiNoiseQ2K = 3.544087093444663e-61;

// Keeps the logarithm finite: zero or a negative argument gives log(1e-300), about -690.8.
template <class R> R SoiLogGuarded(R x) {
    return std::log(x > R(1e-300) ? x : R(1e-300)); // a NaN counts as the guard
}

// The unified flicker noise: the strong-inversion and the weak-inversion
// densities in parallel.
template <class T>
typename T::Real B3soiUnifiedFlicker(const B3SOImodel<T>& model, const B3SOIinstance<T>& here,
                                     typename T::Real vds, typename T::Real freq, typename T::Real temp) {
    using R = typename T::Real;
    const b3soiSizeDependParam<T>& p = *here.pParam;
    const R q = R(kSoiNoiseQ), k = R(kSoiNoiseK), cd = std::fabs(here.cd);
    // Stays zero when em is not positive, which removes the second term of ssi below.
    R delClm = 0;
    if (model.em > R(0)) {
        const R esat = R(2) * p.vsattemp / here.ueff;
        delClm = p.litl * SoiLogGuarded((model.em + (vds - here.vdseff) / p.litl) / esat);
    }
    const R effFreq = std::pow(freq, model.ef);
    const R t1 = R(kSoiNoiseQ2K) * cd * temp * here.ueff;
    const R t2 = R(1e10) * effFreq * here.abulk * model.cox * p.leff * p.leff;
    const R n0 = model.cox * here.vgsteff / q;
    // Carrier density at the drain end, against n0 at the source end. With vdseff = 0 the two are
    // equal, so t3, t4 and t5 all vanish.
    const R nl = model.cox * here.vgsteff * (R(1) - here.AbovVgst2Vtm * here.vdseff) / q;
    const R t3 = model.noia * SoiLogGuarded((n0 + here.nstar) / (nl + here.nstar));
    const R t4 = model.noib * (n0 - nl);
    const R t5 = model.noic * R(0.5) * (n0 * n0 - nl * nl);
    const R t6 = k * temp * cd * cd;
    const R t7 = R(1e10) * effFreq * p.leff * p.leff * p.weff;
    const R t8 = model.noia + model.noib * nl + model.noic * nl * nl;
    const R t9 = (nl + here.nstar) * (nl + here.nstar);
    const R ssi = t1 / t2 * (t3 + t4 + t5) + t6 / t7 * delClm * t8 / t9;
    const R swi = model.noia * k * temp / (p.weff * p.leff * effFreq * R(1e10) * here.nstar * here.nstar) *
                  here.cd * here.cd;
    // The smaller density dominates: 4 and 12 give 48 / 16 = 3. The test also avoids 0 / 0 when no
    // current flows, and returns zero where a negative ssi outweighs swi.
    return ssi + swi > R(0) ? ssi * swi / (ssi + swi) : R(0);
}

} // namespace

template <class T>
void B3SOInoise(int mode, GENmodel* generic, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
                typename T::Real* total) {
    using R = typename T::Real;
    const auto& model = static_cast<const B3SOImodel<T>&>(*generic);
    const auto& here = static_cast<const B3SOIinstance<T>&>(*instance);
    if (mode == 1) {
        FetNoiseHierNames(circuit, data, here.name, kB3soiNoiseSuffixes);
        return;
    }
    if (mode != 2) return;
    const b3soiSizeDependParam<T>& p = *here.pParam;
    const R temp = static_cast<R>(circuit->temp);
    const R freq = static_cast<R>(data->freq);
    const auto nd = [&](B3soiNode n) { return here.Node(n); };
    const std::int32_t dp = nd(kSoiDP), sp = nd(kSoiSP), g = nd(kSoiG), b = nd(kSoiB);
    std::array<R, 9> d{};
    d[0] = NoiseThermalDensity(circuit, dp, nd(kSoiD), here.drainConductance, temp);
    d[1] = NoiseThermalDensity(circuit, sp, nd(kSoiS), here.sourceConductance, temp);
    // For other values of rgatemod d[2] keeps its initial zero, so the output still exists but
    // contributes nothing.
    if (here.rgatemod == 1 || here.rgatemod == 2)
        d[2] = NoiseThermalDensity(circuit, g, nd(kSoiGE), here.grgeltd, temp);
    else if (here.rgatemod == 3)
        d[2] = NoiseThermalDensity(circuit, nd(kSoiGM), nd(kSoiGE), here.grgeltd, temp);
    R gch;
    // The charge-based form: rds enlarges the denominator and so lowers the conductance. With rds
    // = 0 it reduces to ntnoi * ueff * |qinv| / leff^2.
    if (model.tnoimod == 0) {
        const R uq = here.ueff * std::fabs(here.qinv);
        gch = model.ntnoi * std::fabs(here.ueff * here.qinv / (p.leff * p.leff + here.rds * uq));
    } else {
        const R s = here.gm + here.gmbs + here.gds;
        const R esat = R(2) * p.vsattemp / here.ueff;
        const R t5 = (here.vgsteff / esat / p.leff) * (here.vgsteff / esat / p.leff);
        const R beta = model.rnoia * (R(1) + t5 * model.tnoia * p.leff);
        const R theta = model.rnoib * (R(1) + t5 * model.tnoib * p.leff);
        const R a = beta * (here.gm + here.gmbs) + here.gds;
        gch = here.vdseff * a * a / here.cd - here.vdseff * theta * theta * s * s / here.cd;
    }
    d[3] = NoiseThermalDensity(circuit, dp, sp, gch, temp);
    const R gain = NoiseGainSquared(circuit, dp, sp);
    if (model.fnoimod == 0) {
        // The floor keeps log(cd) finite at zero current, since the power cd^af is formed as
        // exp(af * log(cd)).
        const R cd = std::max(std::fabs(here.cd), R(1e-300));
        d[4] = gain * model.kf * std::exp(model.af * std::log(cd)) /
               (std::pow(freq, model.ef) * p.leff * p.leff * model.cox);
    } else {
        // The magnitude is taken because the drain-source voltage is negative when drain and
        // source are exchanged.
        const R vds = std::fabs(circuit->states[0][static_cast<std::size_t>(here.states) + 3]);
        d[4] = gain * B3soiUnifiedFlicker(model, here, vds, freq, temp);
    }
    d[5] = NoiseShotDensity(circuit, sp, b, R(2) * model.noif * here.ibs);
    // The two tunnelling parts are summed with their signs before the density is formed, so they
    // act as one current and opposite parts cancel.
    d[6] = NoiseShotDensity(circuit, g, sp, here.igs + here.igcs);
    d[7] = NoiseShotDensity(circuit, g, dp, here.igd + here.igcd);
    d[8] = NoiseShotDensity(circuit, g, b, here.ig);
    // Currents and conductances may carry either sign; the report takes magnitudes, so no source
    // can cancel another in the sum.
    for (R& x : d)
        x = std::fabs(x);
    FetNoiseReport(data, d, total);
}

TARVEX_INSTANTIATE_SLOT(NoiseSlot, B3SOInoise)

} // namespace tarvex
