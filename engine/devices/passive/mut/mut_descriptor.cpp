// Descriptor of the mutual inductance (device type 24): terminals, probe and leg
// labels, record sizes. A null slot is an operation the type does not offer.
#include "engine/devices/passive/mut/mut_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* MUTdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 0,
        .instanceSize = sizeof(MUTinstance<T>),
        .modelSize = sizeof(MUTmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(MUT)

} // namespace tarvex
