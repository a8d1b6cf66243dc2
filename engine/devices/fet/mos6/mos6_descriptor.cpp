// Descriptor of the level 6 MOSFET (device type 14): four terminals (drain,
// gate, source, bulk), 14 instance and 54 model parameter rows; operating-point
// test, setters, parallel load and convergence test, set-up, temperature,
// truncation error and initial conditions (no AC load, no noise); the probes
// Id Ig Ib Is, four power legs without small-signal currents and three power pairs.
#include "engine/devices/fet/mos6/mos6_device.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/scaffold/fet_descriptor.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* MOS6descriptor() {
    using I = MOS6instance<T>;
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 4,
        .instanceParamCount = kMos6InstanceParamCount,
        .instanceParams = MOS6instanceParams,
        .modelParamCount = kMos6ModelParamCount,
        .modelParams = MOS6modelParams,
        .needsOperatingPoint = FetNeedsOperatingPoint<T>,
        .setInstanceParam = MOS6param<T>,
        .setModelParam = MOS6mParam<T>,
        .load = MOS6load<T>,
        .setup = MOS6setup<T>,
        .temperature = MOS6temp<T>,
        .truncationError = MOS6trunc<T>,
        .setInitialConditions = MOS6getic<T>,
        .convergenceTest = MOS6convTest<T>,
        .probes = FetMosfetProbes<I, T, MOS6Id<T>, MOS6Ig<T>, MOS6Ib<T>>(),
        .legs = FetMosfetLegs<I, T, MOS6Id<T>, MOS6Ig<T>, MOS6Ib<T>>(nullptr, nullptr, nullptr, nullptr),
        .powerPairs = FetMosfetPowerPairs<I, T, MOS6Id<T>, MOS6Ig<T>, MOS6Ib<T>>(),
        .instanceSize = sizeof(MOS6instance<T>),
        .modelSize = sizeof(MOS6model<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(MOS6)

} // namespace tarvex
