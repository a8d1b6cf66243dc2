// The noise of the voltage-controlled switches (SW, SW2): thermal noise of the
// switch conductance the last load left, one output under the instance name,
// none for a noiseless model.
#pragma once

#include "engine/circuit/circuit.h"
#include "engine/circuit/noise_data.h"
#include "engine/devices/special/switch_shared/switch_records.h"

#include <cmath>

namespace tarvex {

// kConductance: the instance's member that holds the switch conductance with gmin.
template <class M, class I, auto kConductance, class T>
void VoltageSwitchNoise(int mode, GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
                        typename T::Real* total) {
    using R = typename T::Real;
    const auto& mod = static_cast<const M&>(*model);
    const auto& here = static_cast<const I&>(*instance);
    if (mod.Has(kVswNoiseless)) return;
    if (mode == 1) {
        data->namelist.push_back(here.name);
        return;
    }
    if (mode != 2) return;
    const R density = NoiseThermalDensity(circuit, here.PosNode(), here.NegNode(), here.*kConductance,
                                          static_cast<R>(circuit->temp));
    *total += density;
    AppendNoiseOutput(data, static_cast<double>(std::sqrt(density)));
}

} // namespace tarvex
