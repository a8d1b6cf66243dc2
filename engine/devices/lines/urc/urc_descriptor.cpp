// Descriptor of the uniform RC line (device type 0): 3 terminals, 2 instance and 7 model
// parameter rows, and only the set-up, which replaces each line by its ladder. A null slot is
// an operation the type does not offer.
#include "engine/devices/lines/urc/urc_device.h"
#include "engine/devices/lines/urc/urc_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* URCdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 3,
        .instanceParamCount = 2,
        .instanceParams = URCinstanceParams,
        .modelParamCount = 7,
        .modelParams = URCmodelParams,
        .setInstanceParam = URCparam<T>,
        .setModelParam = URCmParam<T>,
        .setup = URCsetup<T>,
        .instanceSize = sizeof(URCinstance<T>),
        .modelSize = sizeof(URCmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(URC)

} // namespace tarvex
