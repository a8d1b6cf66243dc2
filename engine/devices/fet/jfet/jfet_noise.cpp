// JFET noise: thermal noise of the drain and source resistances, channel
// thermal noise (from gm, or with nlev >= 3 from the channel conductance
// form with gdsnoi), flicker noise kf |cd|^af / f and the shot noise of the
// gate currents (junctions and impact ionization). Outputs per instance:
// ".rd", ".rs", ".sid", ".fid", ".sig" and the total under the instance name;
// every density is multiplied by m.
#include "engine/circuit/circuit.h"
#include "engine/circuit/noise_data.h"
#include "engine/devices/fet/jfet/jfet_device.h"
#include "engine/devices/scaffold/fet_noise.h"

#include <array>
#include <cmath>

namespace tarvex {

template <class T>
void JFETnoise(int mode, GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
               typename T::Real* total) {
    using R = typename T::Real;
    const auto& mod = static_cast<const JFETmodel<T>&>(*model);
    const auto& here = static_cast<const JFETinstance<T>&>(*instance);
    if (mode == 1) {
        FetNoiseHierNames(circuit, data, here.name,
                          std::array<const wchar_t*, 6>{L".rd", L".rs", L".sid", L".fid", L".sig", L""});
        return;
    }
    if (mode != 2) return;

    const std::vector<R>& s0 = circuit->states[0];
    const std::size_t st = static_cast<std::size_t>(here.stateBase);
    const std::int32_t d = here.DrainNode();
    const std::int32_t g = here.GateNode();
    const std::int32_t s = here.SourceNode();
    const std::int32_t dp = here.DrainPrimeNode();
    const std::int32_t sp = here.SourcePrimeNode();
    const R temp = here.temp;
    const R f = static_cast<R>(data->freq);
    const R m = here.m;

    std::array<R, 5> densities{};
    densities[0] = NoiseThermalDensity(circuit, dp, d, here.area * mod.drainConductance, temp);
    densities[1] = NoiseThermalDensity(circuit, sp, s, here.area * mod.sourceConductance, temp);
    if (mod.nlev < 3) {
        densities[2] = NoiseThermalDensity(circuit, dp, sp, R(2) / R(3) * std::fabs(s0[st + 4]), temp);
    } else {
        const R vgs = s0[st];
        const R vgd = s0[st + 1];
        const R vds = vgs - vgd;
        const R vgt = (vds >= R(0) ? vgs : vgd) - here.tempVto;
        R density = 0;
        if (vgt > R(0)) {
            const R a = vgt >= std::fabs(vds) ? R(1) - std::fabs(vds) / vgt : R(0);
            const R gn = R(2) / R(3) * mod.gdsnoi * here.tempBeta * vgt * (R(1) + a + a * a) / (R(1) + a);
            density = NoiseThermalDensity(circuit, dp, sp, gn, temp);
        }
        densities[2] = density;
    }
    // The magnitude of the drain current: a non-integer exponent of a device
    // in inverse operation stays real.
    densities[3] = mod.kf * std::pow(std::fabs(s0[st + 3]), mod.af) / f * NoiseGainSquared(circuit, dp, sp);
    densities[4] = NoiseShotDensity(circuit, g, s, std::fabs(here.iiSource) + std::fabs(here.igs)) +
                   NoiseShotDensity(circuit, g, d, std::fabs(here.iiDrain) + std::fabs(here.igd));
    for (R& density : densities)
        density *= m;
    FetNoiseReport(data, densities, total);
}

TARVEX_INSTANTIATE_SLOT(NoiseSlot, JFETnoise)

} // namespace tarvex
