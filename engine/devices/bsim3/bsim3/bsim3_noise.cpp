// The BSIM3 noise slot: thermal noise of the drain and source series
// resistances, the channel's thermal noise and its flicker noise by the
// model's noimod (and nlev), referred to the output through the pass's
// transfer solution; outputs ".rd", ".rs", ".id", ".1overf" and the sum under
// the instance name. Densities are per device and scaled by m.
#include "engine/circuit/circuit.h"
#include "engine/circuit/noise_data.h"
#include "engine/devices/bsim3/bsim3/bsim3_device.h"
#include "engine/devices/scaffold/fet_noise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace tarvex {

namespace {

// Gives a BSIM3 instance its noise contributions in two passes, one that hands out the output
// names and one that computes a density for each source at the current frequency. The thermal
// sources take their conductance to NoiseThermalDensity, while flicker noise is built here and
// multiplied by the output gain. Both read the bias from state 0 and from values the load left on
// the instance, so the load must have run at the operating point first. The first four suffixes
// stand in the order of the density array, and the empty one is the sum.
constexpr std::array<const wchar_t*, 5> kBsim3NoiseSuffixes{L".rd", L".rs", L".id", L".1overf", L""};
constexpr double kB3NoiseCharge = 1.602176462e-19;
constexpr double kB3NoiseKoverQ = 8.62e-5;
// The product of kB3NoiseCharge squared and kB3NoiseKoverQ; change one of those and this must
// follow.
constexpr double kB3NoiseQ2KoverQ = 2.212727636063454e-42;

// The oxide-trap density of strong inversion at drain voltage vds.
template <class T>
typename T::Real B3StrongInversion(const BSIM3model<T>& model, const BSIM3instance<T>& here,
                                   typename T::Real vds, typename T::Real freq, typename T::Real temp) {
    using R = typename T::Real;
    const bsim3SizeDependParam<T>& p = *here.pParam;
    const R q = R(kB3NoiseCharge);
    // The shortening of the channel beyond saturation stays zero when em is not positive.
    // Otherwise the inner clamp keeps the logarithm finite and the outer one drops negative
    // lengths: t0 = 0.5 gives a logarithm of -0.69 and so delClm = 0.
    R delClm = 0;
    if (model.em > R(0)) {
        const R esat = R(2) * p.vsattemp / here.ueff;
        const R t0 = ((vds - here.Vdseff) / p.litl + model.em) / esat;
        delClm = std::max(p.litl * std::log(std::max(t0, R(1e-300))), R(0));
    }
    const R leff = p.leff - R(2) * model.lintnoi;
    const R effFreq = std::pow(freq, model.ef);
    const R t1 = R(kB3NoiseQ2KoverQ) * std::fabs(here.cd) * temp * here.ueff;
    const R t2 = R(1e8) * effFreq * here.Abulk * model.cox * leff * leff;
    // Carrier densities at the source end (n0) and the drain end (nl). At Vdseff = 0 they are
    // equal, so t3, t4 and t5 all vanish and only the delClm term can remain.
    const R n0 = model.cox * here.Vgsteff / q;
    const R nl = model.cox * here.Vgsteff * (R(1) - here.AbovVgst2Vtm * here.Vdseff) / q;
    const R t3 = model.noia * std::log(std::max((n0 + R(2e14)) / (nl + R(2e14)), R(1e-300)));
    const R t4 = model.noib * (n0 - nl);
    const R t5 = model.noic * R(0.5) * (n0 * n0 - nl * nl);
    const R t6 = R(kB3NoiseKoverQ) * temp * here.cd * here.cd;
    const R t7 = R(1e8) * effFreq * leff * leff * p.weff;
    const R t8 = model.noia + model.noib * nl + model.noic * nl * nl;
    const R t9 = (nl + R(2e14)) * (nl + R(2e14));
    return t1 / t2 * (t3 + t4 + t5) + t6 / t7 * delClm * t8 / t9;
}

} // namespace

template <class T>
void BSIM3noise(int mode, GENmodel* generic, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
                typename T::Real* total) {
    using R = typename T::Real;
    const auto& model = static_cast<const BSIM3model<T>&>(*generic);
    const auto& here = static_cast<const BSIM3instance<T>&>(*instance);
    // Tested before the mode, so an instance with m = 0 is skipped in the naming pass and the
    // density pass alike and the two stay in step.
    if (here.m == R(0)) return;
    if (mode == 1) {
        FetNoiseHierNames(circuit, data, here.name, kBsim3NoiseSuffixes);
        return;
    }
    if (mode != 2) return;
    const bsim3SizeDependParam<T>& p = *here.pParam;
    const R temp = static_cast<R>(circuit->temp);
    const R freq = static_cast<R>(data->freq);
    const std::int32_t dp = here.DNodePrime(), sp = here.SNodePrime();
    const std::vector<R>& s0 = circuit->states[0];
    const R vgs = s0[here.states + kB3Vgs], vds = s0[here.states + kB3Vds];

    // Starts at zero because the nlev 3 branch below writes no channel density when vgs is under
    // von.
    std::array<R, 4> density{};
    density[0] = NoiseThermalDensity(circuit, dp, here.DNode(), here.drainConductance, temp);
    density[1] = NoiseThermalDensity(circuit, sp, here.SNode(), here.sourceConductance, temp);

    const R gsum = std::fabs(here.gm + here.gds + here.gmbs);
    switch (model.noimod) {
    case 1:
    case 3:
        if (model.nlev == 3) {
            if (here.von <= vgs) {
                // a runs from 1 at vds = 0 to 0 from vdsat upward. The factor (1 + a + a²) / (1 +
                // a) then falls from 1.5 to 1, which with the leading 2/3 takes the noise from
                // beta * (vgs - von) to two thirds of it, times gdsnoi.
                const R a = std::max(R(0), R(1) - vds / here.vdsat);
                density[2] = NoiseThermalDensity(circuit, dp, sp, R(2) / R(3) * here.beta, temp) *
                             std::fabs(model.gdsnoi * (vgs - here.von) * (R(1) + a + a * a) / (R(1) + a));
            }
        } else {
            density[2] = NoiseThermalDensity(circuit, dp, sp, R(2) / R(3) * gsum, temp);
        }
        break;
    case 2:
    case 4: {
        // Conductance from the inversion charge: with rds = 0 it is uq / leff², and as uq grows it
        // levels off at 1 / rds.
        const R uq = here.ueff * std::fabs(here.qinv);
        density[2] = NoiseThermalDensity(circuit, dp, sp, uq / (p.leff * p.leff + uq * here.rds), temp);
        break;
    }
    default: { // 5, 6 (set-up admits no other value)
        // Blends between the regions: at vds = 0 the conductance is the whole gsum, and from vdsat
        // on it is (3 - 1) / 3, the same 2/3 as in cases 1 and 3.
        const R x = std::min(vds, here.vdsat);
        density[2] = NoiseThermalDensity(circuit, dp, sp, (R(3) - x / here.vdsat) * gsum / R(3), temp);
        break;
    }
    }

    const R h = NoiseGainSquared(circuit, dp, sp);
    // noimod picks thermal and flicker models separately: 3 shares its thermal branch with 1 but
    // its flicker formula with 2, and 6 pairs the default thermal branch with this one.
    if (model.noimod == 2 || model.noimod == 3 || model.noimod == 6) {
        const R ssi = B3StrongInversion(model, here, std::fabs(vds), freq, temp);
        const R swi = model.noia * R(kB3NoiseKoverQ) * temp * here.cd * here.cd /
                      (p.weff * p.leff * std::pow(freq, model.ef) * R(4e36));
        // Combines the two limits like parallel resistors, so the smaller dominates: 4 and 1 give
        // 0.8. Without drain current both are zero, and the test avoids 0 / 0.
        density[3] = ssi + swi > R(0) ? h * ssi * swi / (ssi + swi) : R(0);
    } else {
        const R f = std::pow(freq, model.ef) * model.cox;
        switch (model.nlev) {
        case 0:
            density[3] = h * model.kf * std::pow(std::fabs(here.cd), model.af) / (f * p.leff * p.leff);
            break;
        case 1:
            density[3] = h * model.kf * std::pow(std::fabs(here.cd), model.af) / (f * p.leff * p.weff);
            break;
        default:
            density[3] = h * model.kf * here.gm * here.gm / (f * p.leff * p.weff);
            break;
        }
    }

    // Parallel devices are uncorrelated, so their noise powers add and the factor is m, not m
    // squared. It must be applied before the report, which takes the densities as they stand.
    for (R& d : density)
        d *= here.m;
    FetNoiseReport(data, density, total);
}

TARVEX_INSTANTIATE_SLOT(NoiseSlot, BSIM3noise)

} // namespace tarvex
