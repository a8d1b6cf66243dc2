// Descriptor of the co-simulation device (device type 39): terminals, probe and leg
// labels, record sizes. A null slot is an operation the type does not offer.
#include "engine/devices/special/cosim/cosim_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* COSIMdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 32,
        .instanceSize = sizeof(COSIMinstance<T>),
        .modelSize = sizeof(COSIMmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(COSIM)

} // namespace tarvex
