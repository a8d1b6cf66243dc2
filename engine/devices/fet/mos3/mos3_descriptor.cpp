// Descriptor of the level 3 MOSFET (device type 13): the family's descriptor
// with the level's 77 model parameter rows, setter, set-up, temperature and load.
#include "engine/devices/fet/mos3/mos3_device.h"
#include "engine/devices/fet/mos_shared/mos_descriptor.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* MOS3descriptor() {
    static constexpr DeviceDescriptor<T> descriptor = MOSlevelDescriptor<MOS3instance<T>>(
        77, MOS3modelParams, MOS3mParam<T>, MOS3load<T>, MOS3setup<T>, MOS3temp<T>);
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(MOS3)

} // namespace tarvex
