// Descriptor of the independent current source (device type 25): terminals, probe and leg
// labels, record sizes. A null slot is an operation the type does not offer.
#include "engine/devices/passive/isrc/isrc_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* ISRCdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 2,
        .probes = {{ProbeAt<ISRCinstance<T>, T>(0, L"I({:s})")}},
        .legs = {{LegLabels<T>(L"I({:s})", L"V({:s})")}},
        .instanceSize = sizeof(ISRCinstance<T>),
        .modelSize = sizeof(ISRCmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(ISRC)

} // namespace tarvex
