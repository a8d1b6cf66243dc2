// MESFET noise: thermal noise of the drain and source resistances, channel
// thermal noise 4kT (2/3)|gm| between drain-prime and source-prime, and flicker
// noise kf |cd|^af / f on the same pair; all at the circuit temperature and
// multiplied by m. Outputs per instance: ".rd", ".rs", ".sid", ".fid" and the
// total under the instance name.
#include "engine/circuit/circuit.h"
#include "engine/circuit/noise_data.h"
#include "engine/devices/fet/mes/mes_device.h"
#include "engine/devices/scaffold/fet_noise.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tarvex {

template <class T>
void MESnoise(int mode, GENmodel* generic, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
              typename T::Real* total) {
    using R = typename T::Real;
    const auto& model = static_cast<const MESmodel<T>&>(*generic);
    const auto& here = static_cast<const MESinstance<T>&>(*instance);
    if (mode == 1) {
        FetNoiseHierNames(circuit, data, here.name,
                          std::array<const wchar_t*, 5>{L".rd", L".rs", L".sid", L".fid", L""});
        return;
    }
    if (mode != 2) return;

    const R temp = static_cast<R>(circuit->temp);
    const R f = static_cast<R>(data->freq);
    const R m = here.m;
    const std::vector<R>& s0 = circuit->states[0];
    const std::size_t st = static_cast<std::size_t>(here.stateBase);
    const std::int32_t dp = here.drainPrimeNode, sp = here.sourcePrimeNode;
    const R rd = m * NoiseThermalDensity(circuit, dp, here.drainNode, here.area * model.drainConductance, temp);
    const R rs = m * NoiseThermalDensity(circuit, sp, here.sourceNode, here.area * model.sourceConductance, temp);
    const R sid = m * NoiseThermalDensity(circuit, dp, sp, R(0.6666666666666666) * std::fabs(s0[st + kMesGm]), temp);
    const R cd = std::max(std::fabs(s0[st + kMesCd]), R(1e-300));
    const R fid = m * model.kf * std::exp(model.af * std::log(cd)) / f * NoiseGainSquared(circuit, dp, sp);
    const R sum = rd + rs + sid + fid;
    for (const R density : {rd, rs, sid, fid, sum})
        AppendNoiseOutput(data, static_cast<double>(std::sqrt(density)));
    *total += sum;
}

TARVEX_INSTANTIATE_SLOT(NoiseSlot, MESnoise)

} // namespace tarvex
