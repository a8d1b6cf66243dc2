// Descriptor of the charge-expression capacitor (device type 17): two terminals,
// 23 instance parameters and no model parameters; the operating-point request,
// parallel load, set-up, truncation, AC load and initial-condition slots; the
// probe I, one power leg and one power pair. A null slot is an operation the type does not offer.
#include "engine/devices/passive/nlc/nlc_device.h"
#include "engine/devices/passive/nlc/nlc_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* NLCdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 2,
        .instanceParamCount = 23,
        .instanceParams = NLCinstanceParams,
        .needsOperatingPoint = NLCneedsOperatingPoint<T>,
        .setInstanceParam = NLCparam<T>,
        .load = NLCload<T>,
        .setup = NLCsetup<T>,
        .truncationError = NLCtrunc<T>,
        .acLoad = NLCacLoad<T>,
        .setInitialConditions = NLCgetIc<T>,
        .probes = {{ProbeEntry<T>{NLCcurrent<T>, ProbePlace<NLCinstance<T>>(0), L"I({:s})"}}},
        .legs = {{LegEntry<T>{NLCcurrent<T>, NLCcurrentAC<T>, L"I({:s})", NLCvoltage<T>, L"V({:s})"}}},
        .powerPairs = {{PowerPair<T>{NLCcurrent<T>, NLCvoltage<T>}}},
        .instanceSize = sizeof(NLCinstance<T>),
        .modelSize = sizeof(NLCmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(NLC)

} // namespace tarvex
