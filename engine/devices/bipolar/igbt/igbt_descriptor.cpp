// Descriptor of the IGBT (device type 42): three terminals (collector, gate,
// emitter), 10 instance and 29 model parameter rows; operating-point test,
// setters, the serial load, temperature, truncation error, AC load and noise (its
// set-up is called by the circuit set-up itself, before every type's own); the
// probes Id Ig Is, three power legs and two power pairs.
#include "engine/devices/bipolar/igbt/igbt_device.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/scaffold/device_frame.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* IGBTdescriptor() {
    using I = IGBTinstance<T>;
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 3,
        .instanceParamCount = 10,
        .instanceParams = IGBTinstanceParams,
        .modelParamCount = 29,
        .modelParams = IGBTmodelParams,
        .needsOperatingPoint = AlwaysNeedsOperatingPoint<T>,
        .setInstanceParam = IGBTparam<T>,
        .setModelParam = IGBTmParam<T>,
        .serialLoad = IGBTload<T>,
        .temperature = IGBTtemp<T>,
        .truncationError = IGBTtrunc<T>,
        .acLoad = IGBTacLoad<T>,
        .noise = IGBTnoise<T>,
        .probes = {{ProbeEntry<T>{IGBTprobeId<T>, ProbePlace<I>(0), L"Id({:s})"},
                    ProbeEntry<T>{IGBTprobeIg<T>, ProbePlace<I>(1), L"Ig({:s})"},
                    ProbeEntry<T>{IGBTprobeIs<T>, ProbePlace<I>(2), L"Is({:s})"}}},
        .legs = {{LegEntry<T>{IGBTprobeId<T>, IGBTacId<T>, L"Id({:s})", IGBTvce<T>, L"Vds({:s})"},
                  LegEntry<T>{IGBTprobeIg<T>, IGBTacIg<T>, L"Ig({:s})", IGBTvge<T>, L"Vgs({:s})"},
                  LegEntry<T>{IGBTprobeIs<T>, IGBTacIs<T>, L"Is({:s})", nullptr, nullptr}}},
        .powerPairs = {{PowerPair<T>{IGBTprobeId<T>, IGBTvce<T>}, PowerPair<T>{IGBTprobeIg<T>, IGBTvge<T>}}},
        .instanceSize = sizeof(IGBTinstance<T>),
        .modelSize = sizeof(IGBTmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(IGBT)

} // namespace tarvex
