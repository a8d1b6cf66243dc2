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
    using M = B2model<T>;
    using I = B2instance<T>;
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 4,
        .instanceParamCount = kBsim12InstanceParamCount,
        .instanceParams = Bsim12instanceParams,
        .modelParamCount = kB2ModelParamCount,
        .modelParams = B2modelParams,
        .needsOperatingPoint = FetNeedsOperatingPoint<T>,
        .setInstanceParam = Bsim12Param<T, M>,
        .setModelParam = B2mParam<T>,
        .load = Bsim12Load<T, M, &B2evaluate<T>>,
        .setup = B2setup<T>,
        .temperature = B2temp<T>,
        .truncationError = Bsim12Trunc<T, M>,
        .acLoad = Bsim12AcLoad<T, M>,
        .setInitialConditions = Bsim12Getic<T, M>,
        .convergenceTest = Bsim12ConvTest<T, M>,
        .probes = FetMosfetProbes<I, T, Bsim12Id<T, M>, Bsim12Ig<T, M>, Bsim12Ib<T, M>>(),
        .legs = FetMosfetLegs<I, T, Bsim12Id<T, M>, Bsim12Ig<T, M>, Bsim12Ib<T, M>>(
            Bsim12AcId<T, M>, nullptr, nullptr, Bsim12AcIs<T, M>),
        .powerPairs = FetMosfetPowerPairs<I, T, Bsim12Id<T, M>, Bsim12Ig<T, M>, Bsim12Ib<T, M>>(),
        .instanceSize = sizeof(B2instance<T>),
        .modelSize = sizeof(B2model<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(B2)

} // namespace tarvex
