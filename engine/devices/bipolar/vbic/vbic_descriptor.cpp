// Descriptor of the VBIC bipolar transistor (device type 3): terminals, parameter tables,
// setters, set-up, temperature and initial conditions; load, truncation error and
// convergence test; AC load and noise; probes, power legs and power pairs; record sizes.
// A null slot is an operation the type does not offer.
#include "engine/devices/bipolar/vbic/vbic_device.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/scaffold/device_frame.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* VBICdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 4,
        .instanceParamCount = 7,
        .instanceParams = VBICinstanceParams,
        .modelParamCount = 111,
        .modelParams = VBICmodelParams,
        .needsOperatingPoint = AlwaysNeedsOperatingPoint<T>,
        .setInstanceParam = VBICparam<T>,
        .setModelParam = VBICmParam<T>,
        .load = VBICload<T>,
        .setup = VBICsetup<T>,
        .temperature = VBICtemp<T>,
        .truncationError = VBICtrunc<T>,
        .acLoad = VBICacLoad<T>,
        .setInitialConditions = VBICic<T>,
        .convergenceTest = VBICconvTest<T>,
        .noise = VBICnoise<T>,
        .probes = {{ProbeEntry<T>{VBICprobeIc<T>, ProbePlace<VBICinstance<T>>(0), L"Ic({:s})"},
                    ProbeEntry<T>{VBICprobeIb<T>, ProbePlace<VBICinstance<T>>(1), L"Ib({:s})"},
                    ProbeEntry<T>{VBICprobeIs<T>, ProbePlace<VBICinstance<T>>(2), L"Is({:s})"},
                    ProbeEntry<T>{VBICprobeIe<T>, ProbePlace<VBICinstance<T>>(3), L"Ie({:s})"}}},
        .legs = {{LegEntry<T>{VBICprobeIc<T>, VBICacIc<T>, L"Ic({:s})", VBIClegVce<T>, L"Vce({:s})"},
                  LegEntry<T>{VBICprobeIb<T>, VBICacIb<T>, L"Ib({:s})", VBIClegVbe<T>, L"Vbe({:s})"},
                  LegEntry<T>{VBICprobeIs<T>, VBICacIs<T>, L"Is({:s})", VBIClegVse<T>, L"Vse({:s})"},
                  LegEntry<T>{VBICprobeIe<T>, VBICacIe<T>, L"Ie({:s})", nullptr, nullptr}}},
        .powerPairs = {{PowerPair<T>{VBICprobeIc<T>, VBIClegVce<T>}, PowerPair<T>{VBICprobeIb<T>, VBIClegVbe<T>}}},
        .instanceSize = sizeof(VBICinstance<T>),
        .modelSize = sizeof(VBICmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(VBIC)

} // namespace tarvex
