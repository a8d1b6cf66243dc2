// Descriptor of the HiSIM-HV MOSFET (device type 40), a type not built yet: its
// terminals, probe and leg labels and record sizes, and no operation.
#include "engine/devices/hisimhv/hsmhv/hsmhv_records.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* HSMHVdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor =
        UnbuiltDescriptor<HSMHVmodel<T>, T>(4, kUnbuiltMosfetLabels);
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(HSMHV)

} // namespace tarvex
