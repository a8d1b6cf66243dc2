// Descriptor of the lossless transmission line (device type 32): 4 terminals, 12 instance
// parameter rows, no model parameters; set-up, temperature, parallel load, truncation test, AC
// load and accept; four power legs and the two port power pairs. A null slot is an operation
// the type does not offer.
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
        .legs = {{LegEntry<T>{TRAcurrentA<T>, TRAcurrentAcA<T>, L"Ia({:s})", TRAvoltage1<T>, L"V1({:s})"},
                  LegEntry<T>{TRAcurrentB<T>, TRAcurrentAcB<T>, L"Ib({:s})", TRAvoltage2<T>, L"V2({:s})"},
                  LegEntry<T>{TRAcurrentC<T>, TRAcurrentAcC<T>, L"Ic({:s})", nullptr, nullptr},
                  LegEntry<T>{TRAcurrentD<T>, TRAcurrentAcD<T>, L"Id({:s})", nullptr, nullptr}}},
        .powerPairs = {{PowerPair<T>{TRAcurrentA<T>, TRAvoltage1<T>},
                        PowerPair<T>{TRAcurrentB<T>, TRAvoltage2<T>}}},
        .instanceSize = sizeof(TRAinstance<T>),
        .modelSize = sizeof(TRAmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(TRA)

} // namespace tarvex
