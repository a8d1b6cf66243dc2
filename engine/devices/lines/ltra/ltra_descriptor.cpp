// Descriptor of the lossy transmission line (device type 27): 4 terminals, 5 instance and 18
// model parameter rows; set-up, temperature, parallel load, truncation test, AC load and
// accept; four current legs. A null slot is an operation the type does not offer.
#include "engine/devices/lines/line_port_currents.h"
#include "engine/devices/lines/ltra/ltra_device.h"
#include "engine/devices/lines/ltra/ltra_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* LTRAdescriptor() {
    using I = LTRAinstance<T>;
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 4,
        .instanceParamCount = 5,
        .instanceParams = LTRAinstanceParams,
        .modelParamCount = 18,
        .modelParams = LTRAmodelParams,
        .setInstanceParam = LTRAparam<T>,
        .setModelParam = LTRAmParam<T>,
        .load = LTRAload<T>,
        .setup = LTRAsetup<T>,
        .temperature = LTRAtemp<T>,
        .truncationError = LTRAtrunc<T>,
        .acLoad = LTRAacLoad<T>,
        .accept = LTRAaccept<T>,
        .legs = {{LegEntry<T>{LinePortCurrent<T, I, 1>, LinePortCurrentAc<T, I, 1>, L"Ia({:s})", nullptr,
                              nullptr},
                  LegEntry<T>{LinePortCurrent<T, I, 2>, LinePortCurrentAc<T, I, 2>, L"Ib({:s})", nullptr,
                              nullptr},
                  LegEntry<T>{LinePortCurrent<T, I, 3>, LinePortCurrentAc<T, I, 3>, L"Ic({:s})", nullptr,
                              nullptr},
                  LegEntry<T>{LinePortCurrent<T, I, 4>, LinePortCurrentAc<T, I, 4>, L"Id({:s})", nullptr,
                              nullptr}}},
        .instanceSize = sizeof(LTRAinstance<T>),
        .modelSize = sizeof(LTRAmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(LTRA)

} // namespace tarvex
