// Descriptor of the MESFET (device type 28): three terminals, 5 instance and 17
// model parameter rows; nonlinear test, setters, parallel load, set-up,
// temperature, truncation error, AC load, initial conditions and noise (no
// convergence test); the probes Id, Ig, Is, three power legs and two power pairs.
#include "engine/devices/fet/mes/mes_device.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/scaffold/device_frame.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* MESdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 3,
        .instanceParamCount = 5,
        .instanceParams = MESinstanceParams,
        .modelParamCount = 17,
        .modelParams = MESmodelParams,
        .needsOperatingPoint = AlwaysNeedsOperatingPoint<T>,
        .setInstanceParam = MESparam<T>,
        .setModelParam = MESmParam<T>,
        .load = MESload<T>,
        .setup = MESsetup<T>,
        .temperature = MEStemp<T>,
        .truncationError = MEStrunc<T>,
        .acLoad = MESacLoad<T>,
        .setInitialConditions = MESsetic<T>,
        .noise = MESnoise<T>,
        .probes = {{ProbeEntry<T>{MESprobeId<T>, ProbePlace<MESinstance<T>>(0), L"Id({:s})"},
                    ProbeEntry<T>{MESprobeIg<T>, ProbePlace<MESinstance<T>>(1), L"Ig({:s})"},
                    ProbeEntry<T>{MESprobeIs<T>, ProbePlace<MESinstance<T>>(2), L"Is({:s})"}}},
        .legs = {{LegEntry<T>{MESprobeId<T>, MESacId<T>, L"Id({:s})", MESvds<T>, L"Vds({:s})"},
                  LegEntry<T>{MESprobeIg<T>, MESacIg<T>, L"Ig({:s})", MESvgs<T>, L"Vgs({:s})"},
                  LegEntry<T>{MESprobeIs<T>, MESacIs<T>, L"Is({:s})", nullptr, nullptr}}},
        .powerPairs = {{PowerPair<T>{MESprobeId<T>, MESvds<T>}, PowerPair<T>{MESprobeIg<T>, MESvgs<T>}}},
        .instanceSize = sizeof(MESinstance<T>),
        .modelSize = sizeof(MESmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(MES)

} // namespace tarvex
