// Descriptor of the BSIM4 MOSFET (device type 8): four terminals (drain,
// gate, source, bulk), 34 instance and 818 model parameter rows; operating-
// point test, setters, parallel load and convergence test, set-up,
// temperature, truncation error, AC load, initial conditions and noise; the
// probes Id Ig Ib Is, four power legs and three power pairs.
#include "engine/devices/bsim4/bsim4/bsim4_device.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/scaffold/fet_descriptor.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* BSIM4descriptor() {
    using I = BSIM4instance<T>;
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 4,
        .instanceParamCount = kBsim4InstanceParamCount,
        .instanceParams = BSIM4instanceParams,
        .modelParamCount = kBsim4ModelParamCount,
        .modelParams = BSIM4modelParams,
        .needsOperatingPoint = FetNeedsOperatingPoint<T>,
        .setInstanceParam = BSIM4param<T>,
        .setModelParam = BSIM4mParam<T>,
        .load = BSIM4load<T>,
        .setup = BSIM4setup<T>,
        .temperature = BSIM4temp<T>,
        .truncationError = BSIM4trunc<T>,
        .acLoad = BSIM4acLoad<T>,
        .setInitialConditions = BSIM4getic<T>,
        .convergenceTest = BSIM4convTest<T>,
        .noise = BSIM4noise<T>,
        .probes = FetMosfetProbes<I, T, BSIM4Id<T>, BSIM4Ig<T>, BSIM4Ib<T>>(),
        .legs = FetMosfetLegs<I, T, BSIM4Id<T>, BSIM4Ig<T>, BSIM4Ib<T>>(BSIM4acId<T>, BSIM4acIg<T>,
                                                                        BSIM4acIb<T>, BSIM4acIs<T>),
        .powerPairs = FetMosfetPowerPairs<I, T, BSIM4Id<T>, BSIM4Ig<T>, BSIM4Ib<T>>(),
        .instanceSize = sizeof(BSIM4instance<T>),
        .modelSize = sizeof(BSIM4model<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(BSIM4)

} // namespace tarvex
