// Descriptor of the state machine (device type 41): terminals, probe and leg
// labels, record sizes. A null slot is an operation the type does not offer.
#include "engine/devices/special/machine/machine_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* Machinedescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 0,
        .instanceSize = sizeof(Machineinstance<T>),
        .modelSize = sizeof(Machinemodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(Machine)

} // namespace tarvex
