// Descriptor of the Fowler-Nordheim diode (device type 22): two terminals, 9 instance and
// 17 model parameter rows; nonlinear test, setters, parallel load, set-up, temperature,
// truncation error, AC load, initial conditions and noise (no convergence test: the
// load does not limit); the probe I, one power leg and one power pair.
#include "engine/devices/bipolar/fnd/fnd_device.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/scaffold/device_frame.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* FNDdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 2,
        .instanceParamCount = 9,
        .instanceParams = FNDinstanceParams,
        .modelParamCount = 17,
        .modelParams = FNDmodelParams,
        .needsOperatingPoint = AlwaysNeedsOperatingPoint<T>,
        .setInstanceParam = FNDparam<T>,
        .setModelParam = FNDmParam<T>,
        .load = FNDload<T>,
        .setup = FNDsetup<T>,
        .temperature = FNDtemp<T>,
        .truncationError = FNDtrunc<T>,
        .acLoad = FNDacLoad<T>,
        .setInitialConditions = FNDic<T>,
        .noise = FNDnoise<T>,
        .probes = {{ProbeEntry<T>{FNDprobe<T>, ProbePlace<FNDinstance<T>>(0), L"I({:s})"}}},
        .legs = {{LegEntry<T>{FNDlegCurrent<T>, FNDlegCurrentAC<T>, L"I({:s})", FNDlegVoltage<T>, L"V({:s})"}}},
        .powerPairs = {{PowerPair<T>{FNDlegCurrent<T>, FNDlegVoltage<T>}}},
        .instanceSize = sizeof(FNDinstance<T>),
        .modelSize = sizeof(FNDmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(FND)

} // namespace tarvex
