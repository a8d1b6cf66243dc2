// Descriptor of the BSIM1 MOSFET (device type 5): four terminals (drain,
// gate, source, bulk), 13 instance and 83 model parameter rows; operating-
// point test, setters, parallel load and convergence test, set-up,
// temperature, truncation error, AC load and initial conditions; the probes
// Id Ig Ib Is, four power legs (without small-signal currents) and three
// power pairs.
#include "engine/devices/bsim3/b1/b1_device.h"
#include "engine/devices/bsim3/bsim12/bsim12_frame.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/scaffold/fet_descriptor.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* B1descriptor() {
    using M = B1model<T>;
    using I = B1instance<T>;
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 4,
        .instanceParamCount = kBsim12InstanceParamCount,
        .instanceParams = Bsim12instanceParams,
        .modelParamCount = kB1ModelParamCount,
        .modelParams = B1modelParams,
        .needsOperatingPoint = FetNeedsOperatingPoint<T>,
        .setInstanceParam = Bsim12Param<T, M>,
        .setModelParam = B1mParam<T>,
        .load = Bsim12Load<T, M, &B1evaluate<T>>,
        .setup = B1setup<T>,
        .temperature = B1temp<T>,
        .truncationError = Bsim12Trunc<T, M>,
        .acLoad = Bsim12AcLoad<T, M>,
        .setInitialConditions = Bsim12Getic<T, M>,
        .convergenceTest = Bsim12ConvTest<T, M>,
        .probes = FetMosfetProbes<I, T, Bsim12Id<T, M>, Bsim12Ig<T, M>, Bsim12Ib<T, M>>(),
        .legs = FetMosfetLegs<I, T, Bsim12Id<T, M>, Bsim12Ig<T, M>, Bsim12Ib<T, M>>(nullptr, nullptr, nullptr,
                                                                                    nullptr),
        .powerPairs = FetMosfetPowerPairs<I, T, Bsim12Id<T, M>, Bsim12Ig<T, M>, Bsim12Ib<T, M>>(),
        .instanceSize = sizeof(B1instance<T>),
        .modelSize = sizeof(B1model<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(B1)

} // namespace tarvex
