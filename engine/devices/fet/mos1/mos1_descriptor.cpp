// Descriptor of the level 1 MOSFET (device type 11): the family's descriptor
// with the level's 67 model parameter rows, setter, set-up, temperature and load.
#include "engine/devices/fet/mos1/mos1_device.h"
#include "engine/devices/fet/mos_shared/mos_descriptor.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* MOS1descriptor() {
    static constexpr DeviceDescriptor<T> descriptor = MOSlevelDescriptor<MOS1instance<T>>(
        67, MOS1modelParams, MOS1mParam<T>, MOS1load<T>, MOS1setup<T>, MOS1temp<T>);
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(MOS1)

} // namespace tarvex
