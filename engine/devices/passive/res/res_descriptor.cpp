// Descriptor of the resistor (device type 29): two terminals, 18 instance and
// 30 model parameters, the serial load, set-up, temperature, AC load and noise
// slots, the probe I and one power leg. A null slot is an operation the type
// does not offer.
#include "engine/devices/passive/res/res_device.h"
#include "engine/devices/passive/res/res_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* RESdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 2,
        .instanceParamCount = 18,
        .instanceParams = RESinstanceParams,
        .modelParamCount = 30,
        .modelParams = RESmodelParams,
        .setInstanceParam = RESparam<T>,
        .setModelParam = RESmParam<T>,
        .serialLoad = RESload<T>,
        .constantSerialLoad = true,
        .setup = RESsetup<T>,
        .temperature = REStemp<T>,
        .acLoad = RESacLoad<T>,
        .acSweepLoad = RESacSweepLoad<T>,
        .noise = RESnoise<T>,
        .probes = {{ProbeEntry<T>{REScurrent<T>, ProbePlace<RESinstance<T>>(0), L"I({:s})"}}},
        .legs = {{LegEntry<T>{REScurrent<T>, REScurrentAC<T>, L"I({:s})", RESvoltage<T>, L"V({:s})"}}},
        .powerPairs = {{PowerPair<T>{REScurrent<T>, RESvoltage<T>}}},
        .conductanceLeg = RESconductanceTerms<T>,
        .instanceSize = sizeof(RESinstance<T>),
        .modelSize = sizeof(RESmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(RES)

} // namespace tarvex
