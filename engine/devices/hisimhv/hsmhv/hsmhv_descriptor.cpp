// Descriptor of the HiSIM-HV MOSFET (device type 40): four terminals (drain,
// gate, source, bulk; the card may add a substrate and a temperature node), 38
// instance and 598 model parameter rows; operating-point test, setters, the
// serial per-instance load, set-up, temperature, truncation bound, small-signal
// load, initial conditions, convergence test and noise. The probes Id Ig Ib Is and
// the legs are labels only: the instance keeps no value behind them.
#include "engine/devices/hisimhv/hsmhv/hsmhv_device.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* HSMHVdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 4,
        .instanceParamCount = kHsmhvInstanceParamCount,
        .instanceParams = HSMHVinstanceParams,
        .modelParamCount = kHsmhvModelParamCount,
        .modelParams = HSMHVmodelParams,
        .needsOperatingPoint = AlwaysNeedsOperatingPoint<T>,
        .setInstanceParam = HSMHVparam<T>,
        .setModelParam = HSMHVmParam<T>,
        .serialLoad = HSMHVload<T>,
        .setup = HSMHVsetup<T>,
        .temperature = HSMHVtemp<T>,
        .truncationError = HSMHVtrunc<T>,
        .acLoad = HSMHVacLoad<T>,
        .setInitialConditions = HSMHVgetic<T>,
        .convergenceTest = HSMHVconvTest<T>,
        .noise = HSMHVnoise<T>,
        .probes = {ProbeWithoutPlace<T>(L"Id({:s})"), ProbeWithoutPlace<T>(L"Ig({:s})"),
                   ProbeWithoutPlace<T>(L"Ib({:s})"), ProbeWithoutPlace<T>(L"Is({:s})"), ProbeEntry<T>{}},
        .legs = {LegLabels<T>(L"Id({:s})", L"Vds({:s})"), LegLabels<T>(L"Ig({:s})", L"Vgs({:s})"),
                 LegLabels<T>(L"Ib({:s})", L"Vbs({:s})"), LegLabels<T>(L"Is({:s})", nullptr), LegEntry<T>{}},
        .instanceSize = sizeof(HSMHVinstance<T>),
        .modelSize = sizeof(HSMHVmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(HSMHV)

} // namespace tarvex
