// Descriptor of the second voltage-controlled switch (device type 31): terminals, probe and leg
// labels, record sizes. A null slot is an operation the type does not offer.
#include "engine/devices/special/sw2/sw2_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* SW2descriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 4,
        .probes = {{ProbeAt<SW2instance<T>, T>(0, L"I({:s})")}},
        .legs = {{LegLabels<T>(L"I({:s})", L"V({:s})")}},
        .instanceSize = sizeof(SW2instance<T>),
        .modelSize = sizeof(SW2model<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(SW2)

} // namespace tarvex
