// Descriptor of the level 6 MOSFET (device type 14), a type not built yet: its
// terminals, probe and leg labels and record sizes, and no operation.
#include "engine/devices/fet/mos6/mos6_records.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* MOS6descriptor() {
    static constexpr DeviceDescriptor<T> descriptor =
        UnbuiltDescriptor<MOS6model<T>, T>(4, kUnbuiltMosfetLabels);
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(MOS6)

} // namespace tarvex
