// Descriptor of the Gummel-Poon bipolar transistor (device type 2): terminals, probe and leg
// labels, record sizes; parameter tables, setters, set-up, temperature and initial conditions;
// load, truncation error and convergence test; AC load and noise; probes, power legs and power pairs. A null slot
// is an operation the type does not offer.
#include "engine/devices/bipolar/bjt/bjt_device.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/scaffold/device_frame.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* BJTdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 4,
        .instanceParamCount = 7,
        .instanceParams = BJTinstanceParams,
        .modelParamCount = 120,
        .modelParams = BJTmodelParams,
        .needsOperatingPoint = AlwaysNeedsOperatingPoint<T>,
        .setInstanceParam = BJTparam<T>,
        .setModelParam = BJTmParam<T>,
        .load = BJTload<T>,
        .setup = BJTsetup<T>,
        .temperature = BJTtemp<T>,
        .truncationError = BJTtrunc<T>,
        .acLoad = BJTacLoad<T>,
        .acSweepLoad = BJTacSweepLoad<T>,
        .setInitialConditions = BJTic<T>,
        .convergenceTest = BJTconvTest<T>,
        .noise = BJTnoise<T>,
        .probes = {{ProbeEntry<T>{BJTprobeIc<T>, ProbePlace<BJTinstance<T>>(0), L"Ic({:s})"},
                    ProbeEntry<T>{BJTprobeIb<T>, ProbePlace<BJTinstance<T>>(1), L"Ib({:s})"},
                    ProbeEntry<T>{BJTprobeIs<T>, ProbePlace<BJTinstance<T>>(2), L"Is({:s})"},
                    ProbeEntry<T>{BJTprobeIe<T>, ProbePlace<BJTinstance<T>>(3), L"Ie({:s})"}}},
        .legs = {{LegEntry<T>{BJTlegIc<T>, BJTacIc<T>, L"Ic({:s})", BJTlegVce<T>, L"Vce({:s})"},
                  LegEntry<T>{BJTlegIb<T>, BJTacIb<T>, L"Ib({:s})", BJTlegVbe<T>, L"Vbe({:s})"},
                  LegEntry<T>{BJTlegIs<T>, BJTacIs<T>, L"Is({:s})", BJTlegVse<T>, L"Vse({:s})"},
                  LegEntry<T>{BJTlegIe<T>, BJTacIe<T>, L"Ie({:s})", nullptr, nullptr}}},
        .powerPairs = {{PowerPair<T>{BJTlegIc<T>, BJTlegVce<T>}, PowerPair<T>{BJTlegIb<T>, BJTlegVbe<T>}}},
        .instanceSize = sizeof(BJTinstance<T>),
        .modelSize = sizeof(BJTmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(BJT)

} // namespace tarvex
