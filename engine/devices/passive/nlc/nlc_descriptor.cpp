// Descriptor of the charge-expression capacitor (device type 17): terminals, probe and leg
// labels, record sizes. A null slot is an operation the type does not offer.
#include "engine/devices/passive/nlc/nlc_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* NLCdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 2,
        .probes = {{ProbeAt<NLCinstance<T>, T>(0, L"I({:s})")}},
        .legs = {{LegLabels<T>(L"I({:s})", L"V({:s})")}},
        .instanceSize = sizeof(NLCinstance<T>),
        .modelSize = sizeof(NLCmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(NLC)

} // namespace tarvex
