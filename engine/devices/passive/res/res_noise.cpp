// Resistor noise: thermal noise of the conductance (m/ac when `ac` is given)
// times the model's noise factor; with kf > 0 also flicker noise from the DC
// current saved at the operating point, kf I^af / (Leff^lf Weff^wf f^ef), and
// three outputs per instance (".r", ".fid", total); in a stepped run a model
// that gives kf keeps the three also where kf is 0 (the flicker one zero), so
// that every pass lists the same outputs. `noiseless` takes no part.
#include "engine/circuit/circuit.h"
#include "engine/circuit/noise_data.h"
#include "engine/devices/passive/res/res_device.h"
#include "engine/netlist/solver_globals.h"

#include <cmath>

namespace tarvex {

template <class T>
void RESnoise(int mode, GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
              typename T::Real* total) {
    using R = typename T::Real;
    const auto& m = static_cast<const RESmodel<T>&>(*model);
    auto& here = static_cast<RESinstance<T>&>(*instance);
    if (here.noiseless || here.m == R(0)) return;
    const bool flicker = m.kf > R(0);
    const bool split = flicker || (m.kfGiven && (circuit->owner->stepFlags & 1));
    if (mode == 1) {
        if (split) {
            data->namelist.push_back(here.name + L".r");
            data->namelist.push_back(here.name + L".fid");
        }
        data->namelist.push_back(here.name);
        return;
    }
    if (mode != 2) return;

    const R thermal = NoiseThermalDensity(circuit, here.nodes[0], here.nodes[1],
                                          RESsmallSignalConductance(here), here.temperature);
    if (!flicker) {
        const R density = thermal * m.noise;
        *total += density;
        if (split) {
            AppendNoiseOutput(data, static_cast<double>(std::sqrt(density)));
            AppendNoiseOutput(data, 0.0);
        }
        AppendNoiseOutput(data, static_cast<double>(std::sqrt(density)));
        return;
    }
    const R current = std::fabs(here.ReadSide().dcCurrent);
    const R dW = m.dwGiven ? m.dw : m.narrow / R(2);
    const R dL = m.dlrGiven ? m.dlr : R(0);
    R leff = RESlength(m, here) - R(2) * dL;
    R weff = RESwidth(m, here) - R(2) * dW;
    if (!(leff > R(0))) leff = 1;
    if (!(weff > R(0))) weff = 1;
    const R factor = here.noiseGiven ? here.ReadSide().noise : m.noise;
    const R f = static_cast<R>(data->freq);
    const R fid = NoiseGainSquared(circuit, here.nodes[0], here.nodes[1]) * m.kf * std::pow(current, m.af) /
                  std::pow(leff, m.lf) / std::pow(weff, m.wf) / std::pow(f, m.ef);
    const R thermalPart = factor * thermal;
    const R flickerPart = factor * fid;
    *total += thermalPart + flickerPart;
    AppendNoiseOutput(data, static_cast<double>(std::sqrt(thermalPart)));
    AppendNoiseOutput(data, static_cast<double>(std::sqrt(flickerPart)));
    AppendNoiseOutput(data, static_cast<double>(std::sqrt(thermalPart + flickerPart)));
}

template <class T> bool RESflickerNoiseActive(CKTcircuit<T>* circuit) {
    for (const auto& entry : RESmodels(circuit)) {
        if (!(entry.model.kf > 0)) continue;
        for (const RESinstance<T>& here : entry.instances)
            if (here.IsLive() && here.m != 0) return true;
    }
    return false;
}

// Only the flicker noise of a model with kf > 0 reads the current.
template <class T> void RESsaveDCCurrents(CKTcircuit<T>* circuit) {
    for (auto& entry : RESmodels(circuit)) {
        if (!(entry.model.kf > 0)) continue;
        for (RESinstance<T>& here : entry.instances) {
            if (!here.IsLive() || here.m == 0) continue;
            here.Side().dcCurrent = REScurrent(circuit, &here);
        }
    }
}

TARVEX_INSTANTIATE_SLOT(NoiseSlot, RESnoise)
TARVEX_INSTANTIATE_SLOT(CircuitQuerySlot, RESflickerNoiseActive)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, RESsaveDCCurrents)

} // namespace tarvex
