// Descriptor of the Gummel-Poon bipolar transistor (device type 2): terminals, probe and leg
// labels, record sizes; parameter tables, setters, set-up, temperature and initial conditions. A null slot is an operation the type does not offer.
#include "engine/devices/bipolar/bjt/bjt_device.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* BJTdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 4,
        .instanceParamCount = 7,
        .instanceParams = BJTinstanceParams,
        .modelParamCount = 120,
        .modelParams = BJTmodelParams,
        .needsOperatingPoint = BJTneedsOP<T>,
        .setInstanceParam = BJTparam<T>,
        .setModelParam = BJTmParam<T>,
        .setup = BJTsetup<T>,
        .temperature = BJTtemp<T>,
        .setInitialConditions = BJTic<T>,
        .probes = {{ProbeAt<BJTinstance<T>, T>(0, L"Ic({:s})"), ProbeAt<BJTinstance<T>, T>(1, L"Ib({:s})"),
                    ProbeAt<BJTinstance<T>, T>(2, L"Is({:s})"), ProbeAt<BJTinstance<T>, T>(3, L"Ie({:s})")}},
        .legs = {{LegLabels<T>(L"Ic({:s})", L"Vce({:s})"), LegLabels<T>(L"Ib({:s})", L"Vbe({:s})"),
                  LegLabels<T>(L"Is({:s})", L"Vse({:s})"), LegLabels<T>(L"Ie({:s})", nullptr)}},
        .instanceSize = sizeof(BJTinstance<T>),
        .modelSize = sizeof(BJTmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(BJT)

} // namespace tarvex
