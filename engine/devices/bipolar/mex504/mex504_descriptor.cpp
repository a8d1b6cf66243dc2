// Descriptor of the Mextram 504 bipolar transistor (device type 4): terminals,
// parameter tables, setters, set-up, temperature and initial conditions; load (its
// stamps follow in the serial pass the circuit load calls), truncation error and
// convergence test; AC load and noise; probes, power legs and power pairs; record sizes.
#include "engine/devices/bipolar/mex504/mex504_device.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/scaffold/device_frame.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* MEX504descriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 4,
        .instanceParamCount = 7,
        .instanceParams = MEX504instanceParams,
        .modelParamCount = 82,
        .modelParams = MEX504modelParams,
        .needsOperatingPoint = AlwaysNeedsOperatingPoint<T>,
        .setInstanceParam = MEX504param<T>,
        .setModelParam = MEX504mParam<T>,
        .load = MEX504load<T>,
        .setup = MEX504setup<T>,
        .temperature = MEX504temp<T>,
        .truncationError = MEX504trunc<T>,
        .acLoad = MEX504acLoad<T>,
        .setInitialConditions = MEX504ic<T>,
        .convergenceTest = MEX504convTest<T>,
        .noise = MEX504noise<T>,
        .probes = {{ProbeEntry<T>{MEX504probeIc<T>, ProbePlace<MEX504instance<T>>(0), L"Ic({:s})"},
                    ProbeEntry<T>{MEX504probeIb<T>, ProbePlace<MEX504instance<T>>(1), L"Ib({:s})"},
                    ProbeEntry<T>{MEX504probeIs<T>, ProbePlace<MEX504instance<T>>(2), L"Is({:s})"},
                    ProbeEntry<T>{MEX504probeIe<T>, ProbePlace<MEX504instance<T>>(3), L"Ie({:s})"}}},
        .legs = {{LegEntry<T>{MEX504legIc<T>, MEX504acIc<T>, L"Ic({:s})", MEX504legVce<T>, L"Vce({:s})"},
                  LegEntry<T>{MEX504legIb<T>, MEX504acIb<T>, L"Ib({:s})", MEX504legVbe<T>, L"Vbe({:s})"},
                  LegEntry<T>{MEX504legIs<T>, MEX504acIs<T>, L"Is({:s})", MEX504legVse<T>, L"Vse({:s})"},
                  LegEntry<T>{MEX504legIe<T>, MEX504acIe<T>, L"Ie({:s})", nullptr, nullptr}}},
        .powerPairs = {{PowerPair<T>{MEX504legIc<T>, MEX504legVce<T>}, PowerPair<T>{MEX504legIb<T>, MEX504legVbe<T>}}},
        .instanceSize = sizeof(MEX504instance<T>),
        .modelSize = sizeof(MEX504model<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(MEX504)

} // namespace tarvex
