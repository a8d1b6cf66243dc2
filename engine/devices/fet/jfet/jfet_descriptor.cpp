// Descriptor of the JFET (device type 26): three terminals, 7 instance and 35
// model parameter rows; nonlinear test, setters, parallel load, set-up,
// temperature, truncation error, AC load, initial conditions and noise (no
// convergence test of its own: the load checks its currents); the probes
// Id Ig Is, three power legs and two power pairs.
#include "engine/devices/fet/jfet/jfet_device.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/scaffold/device_frame.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* JFETdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 3,
        .instanceParamCount = 7,
        .instanceParams = JFETinstanceParams,
        .modelParamCount = 35,
        .modelParams = JFETmodelParams,
        .needsOperatingPoint = AlwaysNeedsOperatingPoint<T>,
        .setInstanceParam = JFETparam<T>,
        .setModelParam = JFETmParam<T>,
        .load = JFETload<T>,
        .setup = JFETsetup<T>,
        .temperature = JFETtempUpdate<T>,
        .truncationError = JFETtrunc<T>,
        .acLoad = JFETacLoad<T>,
        .setInitialConditions = JFETsetic<T>,
        .noise = JFETnoise<T>,
        .probes = {{ProbeEntry<T>{JFETdrainCurrent<T>, ProbePlace<JFETinstance<T>>(0), L"Id({:s})"},
                    ProbeEntry<T>{JFETgateCurrent<T>, ProbePlace<JFETinstance<T>>(1), L"Ig({:s})"},
                    ProbeEntry<T>{JFETsourceCurrent<T>, ProbePlace<JFETinstance<T>>(2), L"Is({:s})"}}},
        .legs = {{LegEntry<T>{JFETdrainCurrent<T>, JFETacDrainCurrent<T>, L"Id({:s})", JFETvds<T>, L"Vds({:s})"},
                  LegEntry<T>{JFETgateCurrent<T>, JFETacGateCurrent<T>, L"Ig({:s})", JFETvgs<T>, L"Vgs({:s})"},
                  LegEntry<T>{JFETsourceCurrent<T>, JFETacSourceCurrent<T>, L"Is({:s})", nullptr, nullptr}}},
        .powerPairs = {{PowerPair<T>{JFETdrainCurrent<T>, JFETvds<T>}, PowerPair<T>{JFETgateCurrent<T>, JFETvgs<T>}}},
        .instanceSize = sizeof(JFETinstance<T>),
        .modelSize = sizeof(JFETmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(JFET)

} // namespace tarvex
