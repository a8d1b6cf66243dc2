// Descriptor of the lossless transmission line (device type 32): 4 terminals, 12 instance
// parameter rows, no model parameters; set-up, temperature, parallel load, truncation test, AC
// load and accept; four power legs and the two port power pairs. A null slot is an operation
// the type does not offer.
#include "engine/devices/lines/line_port_currents.h"
#include "engine/devices/lines/tra/tra_device.h"
#include "engine/devices/lines/tra/tra_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* TRAdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 4,
        .instanceParamCount = 12,
        .instanceParams = TRAinstanceParams,
        .setInstanceParam = TRAparam<T>,
        .load = TRAload<T>,
        .setup = TRAsetup<T>,
        .temperature = TRAtemp<T>,
        .truncationError = TRAtrunc<T>,
        .acLoad = TRAacLoad<T>,
        .accept = TRAaccept<T>,
        .legs = {{LegEntry<T>{LinePortCurrent<T, TRAinstance<T>, 1>, LinePortCurrentAc<T, TRAinstance<T>, 1>,
                              L"Ia({:s})", TRAvoltage1<T>, L"V1({:s})"},
                  LegEntry<T>{LinePortCurrent<T, TRAinstance<T>, 2>, LinePortCurrentAc<T, TRAinstance<T>, 2>,
                              L"Ib({:s})", TRAvoltage2<T>, L"V2({:s})"},
                  LegEntry<T>{LinePortCurrent<T, TRAinstance<T>, 3>, LinePortCurrentAc<T, TRAinstance<T>, 3>,
                              L"Ic({:s})", nullptr, nullptr},
                  LegEntry<T>{LinePortCurrent<T, TRAinstance<T>, 4>, LinePortCurrentAc<T, TRAinstance<T>, 4>,
                              L"Id({:s})", nullptr, nullptr}}},
        .powerPairs = {{PowerPair<T>{LinePortCurrent<T, TRAinstance<T>, 1>, TRAvoltage1<T>},
                        PowerPair<T>{LinePortCurrent<T, TRAinstance<T>, 2>, TRAvoltage2<T>}}},
        .instanceSize = sizeof(TRAinstance<T>),
        .modelSize = sizeof(TRAmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(TRA)

} // namespace tarvex
