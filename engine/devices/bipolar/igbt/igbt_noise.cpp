// IGBT noise: shot noise of the collector current between collector and emitter
// and flicker noise kfn I^afn / f, each of the m devices its own; the generated
// VDMOS is noiseless, so these are the device's whole noise. Outputs ".sid",
// ".fid" and the total under the instance name.
#include "engine/circuit/circuit.h"
#include "engine/circuit/noise_data.h"
#include "engine/devices/bipolar/igbt/igbt_device.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"

#include <cmath>
#include <string>

namespace tarvex {

template <class T>
void IGBTnoise(int mode, GENmodel* generic, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
               typename T::Real* total) {
    using R = typename T::Real;
    const auto& model = static_cast<const IGBTmodel<T>&>(*generic);
    const auto& here = static_cast<const IGBTinstance<T>&>(*instance);
    if (model.noiseless || !(here.area > R(0))) return;
    if (mode == 1) {
        SolverGlobals<T>& g = OwnerOf(circuit);
        for (const wchar_t* suffix : {L".sid", L".fid", L""})
            data->namelist.push_back(LookupHierName(g, L"", here.name + suffix));
        return;
    }
    if (mode != 2) return;
    // Icol is one device's current: the m devices in parallel are m sources of
    // the same density, which add.
    const std::int32_t c = here.Node(kIgbtNodeC), e = here.Node(kIgbtNodeE);
    const R i = std::fabs(here.Icol);
    const R shot = here.m * NoiseShotDensity(circuit, c, e, i);
    const R flicker = here.m * model.p[kIgbtKfn] * std::pow(i, model.p[kIgbtAfn]) /
                      static_cast<R>(data->freq) * NoiseGainSquared(circuit, c, e);
    const R sum = shot + flicker;
    *total += sum;
    AppendNoiseOutput(data, static_cast<double>(std::sqrt(shot)));
    AppendNoiseOutput(data, static_cast<double>(std::sqrt(flicker)));
    AppendNoiseOutput(data, static_cast<double>(std::sqrt(sum)));
}

TARVEX_INSTANTIATE_SLOT(NoiseSlot, IGBTnoise)

} // namespace tarvex
