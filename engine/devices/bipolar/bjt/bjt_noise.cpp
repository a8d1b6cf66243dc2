// Bipolar transistor noise: thermal noise of the three series resistances, shot
// noise of the collector and base currents (each with the zero-bias saturation
// term and the thermal noise of the junction's gmin), flicker noise of the base
// current and, when the device has one, shot noise of the substrate junction
// with the parasitic substrate transistor's own noise. Outputs per instance:
// ".rc", ".rb", ".re", ".sic", ".sib", ".fib", [".sub"] and the total under the
// instance name. Densities are per device and scaled by m at the end, except
// the base resistance's: the stored gx already holds the m devices in parallel.
#include "engine/circuit/circuit.h"
#include "engine/circuit/noise_data.h"
#include "engine/devices/bipolar/bjt/bjt_device.h"
#include "engine/devices/bipolar/bjt/bjt_nodes.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"

#include <array>
#include <cmath>

namespace tarvex {

template <class T>
void BJTnoise(int mode, GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
              typename T::Real* total) {
    using R = typename T::Real;
    const auto& mod = static_cast<const BJTmodel<T>&>(*model);
    const auto& here = static_cast<const BJTinstance<T>&>(*instance);
    if (mod.Noiseless() || here.m == R(0)) return;
    const bool substrate = mod.iss != R(0) || here.parasitic != nullptr;
    if (mode == 1) {
        SolverGlobals<T>& g = OwnerOf(circuit);
        for (const wchar_t* suffix : {L".rc", L".rb", L".re", L".sic", L".sib", L".fib"})
            data->namelist.push_back(LookupHierName(g, L"", here.name + suffix));
        if (substrate) data->namelist.push_back(LookupHierName(g, L"", here.name + L".sub"));
        data->namelist.push_back(LookupHierName(g, L"", here.name));
        return;
    }
    if (mode != 2) return;

    const BJTnodes n = BJTnodesOf(here);
    const R temp = here.temp;
    const R area = here.area;
    const R m = here.m;
    const R f = static_cast<R>(data->freq);
    const R gmin = static_cast<R>(circuit->CKTgmin);

    // The collector resistance lies between C and C' (behind it the epi region
    // leads on to Cq); its noise current flows there.
    const R rc = NoiseThermalDensity(circuit, n.colPrime, n.col, area * here.tGc, temp);
    const R rb = NoiseThermalDensity(circuit, n.basePrime, n.base, here.gx, temp);
    const R re = NoiseThermalDensity(circuit, n.emitPrime, n.emit, area * here.tGe, temp);
    const R sic = NoiseShotDensity(circuit, n.quasi, n.emitPrime, here.cc) +
                  NoiseShotDensity(circuit, n.basePrime, n.quasi, R(2) * area * here.tIbc / mod.nr) +
                  NoiseThermalDensity(circuit, n.basePrime, n.quasi, gmin, temp);
    const R sib = NoiseShotDensity(circuit, n.basePrime, n.emitPrime, here.cb) +
                  NoiseShotDensity(circuit, n.basePrime, n.emitPrime, area * here.tIbe / mod.nf) +
                  NoiseThermalDensity(circuit, n.basePrime, n.emitPrime, gmin, temp);
    const R fib = mod.kf * std::pow(std::fabs(here.cb), mod.af) / f * NoiseGainSquared(circuit, n.basePrime, n.emitPrime);
    R sub = 0;
    if (substrate) {
        const std::int32_t x = mod.lateral ? n.basePrime : n.SubstrateCollector(mod.extsub);
        sub = NoiseShotDensity(circuit, n.subst, x, here.isub);
        // The parasitic transistor's density already counts its m devices.
        if (here.parasitic) sub += BJTparasiticNoise(circuit, *here.parasitic, f) / m;
    }

    const std::array<R, 7> values = {m * rc, rb, m * re, m * sic, m * sib, m * fib, m * sub};
    R sum = 0;
    for (const R v : values) sum += v;
    *total += sum;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i == 6 && !substrate) continue;
        AppendNoiseOutput(data, static_cast<double>(std::sqrt(values[i])));
    }
    AppendNoiseOutput(data, static_cast<double>(std::sqrt(sum)));
}

TARVEX_INSTANTIATE_SLOT(NoiseSlot, BJTnoise)

} // namespace tarvex
