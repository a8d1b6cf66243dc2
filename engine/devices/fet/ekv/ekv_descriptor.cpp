// Descriptor of the EKV MOSFET (device type 10): four terminals (drain, gate,
// source, bulk), 15 instance and 66 model parameter rows; operating-point
// test, setters, parallel load and convergence test, set-up, temperature,
// truncation error, AC load, initial conditions and noise; the probes
// Id Ig Ib Is, four power legs without small-signal currents and three power pairs.
#include "engine/devices/fet/ekv/ekv_device.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/scaffold/fet_descriptor.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* EKVdescriptor() {
    using I = EKVinstance<T>;
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 4,
        .instanceParamCount = kEkvInstanceParamCount,
        .instanceParams = EKVinstanceParams,
        .modelParamCount = kEkvModelParamCount,
        .modelParams = EKVmodelParams,
        .needsOperatingPoint = FetNeedsOperatingPoint<T>,
        .setInstanceParam = EKVparam<T>,
        .setModelParam = EKVmParam<T>,
        .load = EKVload<T>,
        .setup = EKVsetup<T>,
        .temperature = EKVtemperature<T>,
        .truncationError = EKVtrunc<T>,
        .acLoad = EKVacLoad<T>,
        .setInitialConditions = EKVsetic<T>,
        .convergenceTest = EKVconvTest<T>,
        .noise = EKVnoise<T>,
        .probes = FetMosfetProbes<I, T, EKVprobeId<T>, EKVprobeIg<T>, EKVprobeIb<T>>(),
        .legs = FetMosfetLegs<I, T, EKVprobeId<T>, EKVprobeIg<T>, EKVprobeIb<T>>(nullptr, nullptr, nullptr, nullptr),
        .powerPairs = FetMosfetPowerPairs<I, T, EKVprobeId<T>, EKVprobeIg<T>, EKVprobeIb<T>>(),
        .instanceSize = sizeof(EKVinstance<T>),
        .modelSize = sizeof(EKVmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(EKV)

} // namespace tarvex
