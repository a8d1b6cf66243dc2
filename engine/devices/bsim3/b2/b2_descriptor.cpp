// Descriptor of the BSIM2 MOSFET (device type 6): four terminals (drain,
// gate, source, bulk), 13 instance and 139 model parameter rows; operating-
// point test, setters, parallel load and convergence test, set-up,
// temperature, truncation error, AC load and initial conditions; the probes
// Id Ig Ib Is, four power legs (the drain's and source's with the small-signal
// currents through the series resistances) and three power pairs.
#include "engine/devices/bsim3/b2/b2_device.h"
#include "engine/devices/bsim3/bsim12/bsim12_frame.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/scaffold/fet_descriptor.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* B2descriptor() {
    using I = B2instance<T>;
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 4,
        .instanceParamCount = kBsim12InstanceParamCount,
        .instanceParams = Bsim12instanceParams,
        .modelParamCount = kB2ModelParamCount,
        .modelParams = B2modelParams,
        .needsOperatingPoint = FetNeedsOperatingPoint<T>,
        .setInstanceParam = B2param<T>,
        .setModelParam = B2mParam<T>,
        .load = B2load<T>,
        .setup = B2setup<T>,
        .temperature = B2temp<T>,
        .truncationError = B2trunc<T>,
        .acLoad = B2acLoad<T>,
        .setInitialConditions = B2getic<T>,
        .convergenceTest = B2convTest<T>,
        .probes = FetMosfetProbes<I, T, B2Id<T>, B2Ig<T>, B2Ib<T>>(),
        .legs = FetMosfetLegs<I, T, B2Id<T>, B2Ig<T>, B2Ib<T>>(B2acId<T>, nullptr, nullptr, B2acIs<T>),
        .powerPairs = FetMosfetPowerPairs<I, T, B2Id<T>, B2Ig<T>, B2Ib<T>>(),
        .instanceSize = sizeof(B2instance<T>),
        .modelSize = sizeof(B2model<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(B2)

} // namespace tarvex
