// Descriptor of the MESFET (device type 28): terminals, probe and leg
// labels, record sizes. A null slot is an operation the type does not offer.
#include "engine/devices/fet/mes/mes_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* MESdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 3,
        .probes = {{ProbeAt<MESinstance<T>, T>(0, L"Id({:s})"), ProbeAt<MESinstance<T>, T>(1, L"Ig({:s})"),
                    ProbeAt<MESinstance<T>, T>(2, L"Is({:s})")}},
        .legs = {{LegLabels<T>(L"Id({:s})", L"Vds({:s})"), LegLabels<T>(L"Ig({:s})", L"Vgs({:s})"),
                  LegLabels<T>(L"Is({:s})", nullptr)}},
        .instanceSize = sizeof(MESinstance<T>),
        .modelSize = sizeof(MESmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(MES)

} // namespace tarvex
