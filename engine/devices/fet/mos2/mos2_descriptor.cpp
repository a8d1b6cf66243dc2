// Descriptor of the level 2 MOSFET (device type 12): the family's descriptor
// with the level's 74 model parameter rows, setter, set-up, temperature and load.
#include "engine/devices/fet/mos2/mos2_device.h"
#include "engine/devices/fet/mos_shared/mos_descriptor.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* MOS2descriptor() {
    static constexpr DeviceDescriptor<T> descriptor = MOSlevelDescriptor<MOS2instance<T>>(
        74, MOS2modelParams, MOS2mParam<T>, MOS2load<T>, MOS2setup<T>, MOS2temp<T>);
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(MOS2)

} // namespace tarvex
