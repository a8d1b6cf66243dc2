// Descriptor of the BSIM3 MOSFET (device type 7): four terminals (drain,
// gate, source, bulk), 13 instance and 439 model parameter rows; operating-
// point test, setters, parallel load and convergence test, set-up,
// temperature, truncation error, AC load, initial conditions and noise; the
// probes Id Ig Ib Is, four power legs and three power pairs.
#include "engine/devices/bsim3/bsim3/bsim3_device.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/scaffold/fet_descriptor.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* BSIM3descriptor() {
    using I = BSIM3instance<T>;
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 4,
        .instanceParamCount = kBsim3InstanceParamCount,
        .instanceParams = BSIM3instanceParams,
        .modelParamCount = kBsim3ModelParamCount,
        .modelParams = BSIM3modelParams,
        .needsOperatingPoint = FetNeedsOperatingPoint<T>,
        .setInstanceParam = BSIM3param<T>,
        .setModelParam = BSIM3mParam<T>,
        .load = BSIM3load<T>,
        .setup = BSIM3setup<T>,
        .temperature = BSIM3temp<T>,
        .truncationError = BSIM3trunc<T>,
        .acLoad = BSIM3acLoad<T>,
        .setInitialConditions = BSIM3getic<T>,
        .convergenceTest = BSIM3convTest<T>,
        .noise = BSIM3noise<T>,
        .probes = FetMosfetProbes<I, T, BSIM3Id<T>, BSIM3Ig<T>, BSIM3Ib<T>>(),
        .legs = FetMosfetLegs<I, T, BSIM3Id<T>, BSIM3Ig<T>, BSIM3Ib<T>>(BSIM3acId<T>, BSIM3acIg<T>,
                                                                        BSIM3acIb<T>, BSIM3acIs<T>),
        .powerPairs = FetMosfetPowerPairs<I, T, BSIM3Id<T>, BSIM3Ig<T>, BSIM3Ib<T>>(),
        .instanceSize = sizeof(BSIM3instance<T>),
        .modelSize = sizeof(BSIM3model<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(BSIM3)

} // namespace tarvex
