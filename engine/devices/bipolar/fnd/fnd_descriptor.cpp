// Descriptor of the Fowler-Nordheim diode (device type 22): terminals, probe and leg
// labels, record sizes. A null slot is an operation the type does not offer.
#include "engine/devices/bipolar/fnd/fnd_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* FNDdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 2,
        .probes = {{ProbeAt<FNDinstance<T>, T>(0, L"I({:s})")}},
        .legs = {{LegLabels<T>(L"I({:s})", L"V({:s})")}},
        .instanceSize = sizeof(FNDinstance<T>),
        .modelSize = sizeof(FNDmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(FND)

} // namespace tarvex
