// Descriptor of the current-controlled current source (device type 18): terminals, probe and leg
// labels, record sizes. A null slot is an operation the type does not offer.
#include "engine/devices/passive/cccs/cccs_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* CCCSdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 2,
        .probes = {{ProbeAt<CCCSinstance<T>, T>(0, L"I({:s})")}},
        .legs = {{LegLabels<T>(L"I({:s})", L"V({:s})")}},
        .instanceSize = sizeof(CCCSinstance<T>),
        .modelSize = sizeof(CCCSmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(CCCS)

} // namespace tarvex
