// VBIC noise: thermal noise of the seven resistors, shot noise of the forward
// transport current and of the intrinsic and parasitic base-emitter currents,
// flicker noise of the two base-emitter currents and shot noise of the
// parasitic transport current; fourteen outputs per instance, the last the total
// under the bare instance name. The state currents and conductances already
// hold area * m; the flicker rows are m devices of current I/m each. The four
// extrinsic resistors count with their given values (no temperature scaling): a
// resistor left at its default is taken as noiseless.
#include "engine/circuit/circuit.h"
#include "engine/circuit/noise_data.h"
#include "engine/devices/bipolar/vbic/vbic_device.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tarvex {

template <class T>
void VBICnoise(int mode, GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
               typename T::Real* total) {
    using R = typename T::Real;
    const auto& mod = static_cast<const VBICmodel<T>&>(*model);
    const auto& here = static_cast<const VBICinstance<T>&>(*instance);
    if (mode == 1) {
        SolverGlobals<T>& g = OwnerOf(circuit);
        for (const wchar_t* suffix : {L".rc", L".rci", L".rb", L".rbi", L".re", L".rbp", L".ic", L".ib", L".ibep",
                                      L".1overfbe", L".1overfbep", L".rs", L".iccp"})
            data->namelist.push_back(LookupHierName(g, L"", here.name + suffix));
        data->namelist.push_back(LookupHierName(g, L"", here.name));
        return;
    }
    if (mode != 2) return;

    const R* s = circuit->states[0].data() + here.state;
    const R temp = here.temp;
    const R scale = here.area * here.m;
    const R f = static_cast<R>(data->freq);
    const auto n = [&here](VbicNode k) { return here.Node(k); };
    const auto thermal = [&](VbicNode a, VbicNode b, R g) { return NoiseThermalDensity(circuit, n(a), n(b), g, temp); };
    const auto shot = [&](VbicNode a, VbicNode b, R i) { return NoiseShotDensity(circuit, n(a), n(b), i); };
    const auto flicker = [&](VbicNode a, VbicNode b, R i) {
        const R level = std::max(std::fabs(i / here.m), R(1e-300));
        return NoiseGainSquared(circuit, n(a), n(b)) * here.m * mod.P(kVbicKfn) *
               std::exp(mod.P(kVbicAfn) * std::log(level)) / std::pow(f, mod.P(kVbicBfn));
    };

    const std::array<R, 13> values = {
        thermal(kVbCX, kVbC, mod.collCXConduct * scale),  thermal(kVbCX, kVbCI, s[kVbicIrciVrci]),
        thermal(kVbBX, kVbB, mod.baseBXConduct * scale),  thermal(kVbBX, kVbBI, s[kVbicIrbiVrbi]),
        thermal(kVbEI, kVbE, mod.emitEIConduct * scale),  thermal(kVbBP, kVbCX, s[kVbicIrbpVrbp]),
        shot(kVbCI, kVbEI, s[kVbicItzf]),                 shot(kVbBI, kVbEI, s[kVbicIbe]),
        shot(kVbBX, kVbBP, s[kVbicIbep]),                 flicker(kVbBI, kVbEI, s[kVbicIbe]),
        flicker(kVbBX, kVbBP, s[kVbicIbep]),              thermal(kVbSI, kVbS, mod.subsSIConduct * scale),
        shot(kVbBX, kVbSI, s[kVbicIccp]),
    };
    R sum = 0;
    for (const R v : values) sum += v;
    *total += sum;
    for (const R v : values) AppendNoiseOutput(data, static_cast<double>(std::sqrt(v)));
    AppendNoiseOutput(data, static_cast<double>(std::sqrt(sum)));
}

TARVEX_INSTANTIATE_SLOT(NoiseSlot, VBICnoise)

} // namespace tarvex
