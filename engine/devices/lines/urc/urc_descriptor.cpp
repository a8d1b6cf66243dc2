// Descriptor of the uniform RC line (device type 0): terminals, probe and leg
// labels, record sizes. A null slot is an operation the type does not offer.
#include "engine/devices/lines/urc/urc_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* URCdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 3,
        .instanceSize = sizeof(URCinstance<T>),
        .modelSize = sizeof(URCmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(URC)

} // namespace tarvex
