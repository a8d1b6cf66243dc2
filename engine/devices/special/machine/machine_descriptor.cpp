// Descriptor of the state machine (device type 41), a type not built yet: its
// terminals, probe and leg labels and record sizes, and no operation.
#include "engine/devices/special/machine/machine_records.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* Machinedescriptor() {
    static constexpr DeviceDescriptor<T> descriptor =
        UnbuiltDescriptor<Machinemodel<T>, T>(0, kUnbuiltNoLabels);
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(Machine)

} // namespace tarvex
