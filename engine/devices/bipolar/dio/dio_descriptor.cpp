// Descriptor of the junction diode (device type 21): terminals, probe and leg
// labels, record sizes. A null slot is an operation the type does not offer.
#include "engine/devices/bipolar/dio/dio_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* DIOdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 2,
        .probes = {{ProbeAt<DIOinstance<T>, T>(0, L"I({:s})")}},
        .legs = {{LegLabels<T>(L"I({:s})", L"V({:s})")}},
        .instanceSize = sizeof(DIOinstance<T>),
        .modelSize = sizeof(DIOmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(DIO)

} // namespace tarvex
