// Descriptor of the coupled multiconductor line (device type 38), a type not built yet: its
// terminals, probe and leg labels and record sizes, and no operation.
#include "engine/devices/lines/cpl/cpl_records.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* CPLdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor =
        UnbuiltDescriptor<CPLmodel<T>, T>(4, kUnbuiltLineLabels);
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(CPL)

} // namespace tarvex
