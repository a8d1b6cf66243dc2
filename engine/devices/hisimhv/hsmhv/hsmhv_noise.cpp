// HiSIM-HV noise: the thermal noise of the two drift resistances and, between
// the channel's ends, its thermal, flicker and (correlated) induced gate noise,
// from the densities the evaluation left at the operating point. Outputs
// ".rd", ".rs", ".id", ".1ovf", ".ign" and the total under the instance name.
#include "engine/circuit/circuit.h"
#include "engine/circuit/noise_data.h"
#include "engine/devices/hisimhv/hsmhv/hsmhv_device.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"

#include <cmath>
#include <string>

namespace tarvex {

template <class T>
void HSMHVnoise(int operation, GENmodel* genericModel, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
                typename T::Real* total) {
    using R = typename T::Real;
    const auto& model = static_cast<const HSMHVmodel<T>&>(*genericModel);
    const auto& here = static_cast<const HSMHVinstance<T>&>(*instance);
    if (operation == 1) {
        SolverGlobals<T>& g = OwnerOf(circuit);
        for (const wchar_t* suffix : {L".rd", L".rs", L".id", L".1ovf", L".ign", L""})
            data->namelist.push_back(LookupHierName(g, L"", here.name + suffix));
        return;
    }
    if (operation != 2) return;
    const auto& n = here.nodes;
    const std::int32_t d = n[kHnD], dp = n[kHnDp], s = n[kHnS], sp = n[kHnSp];
    // The device's own temperature: the circuit's, its offset, and the rise of its thermal node.
    const R temperature =
        static_cast<R>(circuit->temp + (here.Has(kHiDtemp) ? here.dtemp : 0.0)) +
        circuit->states[0][static_cast<std::size_t>(here.stateBase + 9)];
    const auto thermal = [&](std::int32_t a, std::int32_t b, double g) {
        return NoiseThermalDensity(circuit, a, b, static_cast<R>(g), temperature);
    };
    R rd = 0, rs = 0;
    if (model.corsrd == 1 || model.corsrd == 3) {
        rd = thermal(dp, d, here.Gdrain_noise);
        rs = thermal(sp, s, here.Gsource_noise);
    }
    const R id = thermal(dp, sp, here.out.S_thermal_noise);
    const R gain = NoiseGainSquared(circuit, dp, sp);
    const double f = data->freq;
    const R flicker = gain * static_cast<R>(here.out.S_flicker_noise / std::pow(f, model.falph));
    const double c = here.out.cross_correlation_coefficient;
    const R ign = gain * static_cast<R>(f * f * c * c * here.out.S_induced_gate_noise);
    const R sum = ign + flicker + id + rd + rs;
    *total += sum;
    for (const R density : {rd, rs, id, flicker, ign, sum}) AppendNoiseOutput(data, static_cast<double>(std::sqrt(density)));
}

TARVEX_INSTANTIATE_SLOT(NoiseSlot, HSMHVnoise)

} // namespace tarvex
