// Descriptor of the ODEV element (device type 43): five terminals, three
// instance parameters and no model parameters; no load, set-up or AC slot of
// its own (its two behavioural sources carry the load); the probes Io, Ip, In,
// three power legs and two power pairs. A null slot is an operation the type
// does not offer.
#include "engine/devices/special/odev/odev_device.h"
#include "engine/devices/special/odev/odev_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* ODEVdescriptor() {
    using I = ODEVinstance<T>;
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 5,
        .instanceParamCount = 3,
        .instanceParams = ODEVinstanceParams,
        .needsOperatingPoint = ODEVneedsOperatingPoint<T>,
        .setInstanceParam = ODEVparam<T>,
        .probes = {{ProbeEntry<T>{ODEVoutputCurrent<T>, ProbePlace<I>(0), L"Io({:s})"},
                    ProbeEntry<T>{ODEVpositiveCurrent<T>, ProbePlace<I>(1), L"Ip({:s})"},
                    ProbeEntry<T>{ODEVnegativeCurrent<T>, ProbePlace<I>(2), L"In({:s})"}}},
        .legs = {{LegEntry<T>{ODEVoutputCurrent<T>, ODEVoutputAcCurrent<T>, L"Io({:s})", ODEVsupplyVoltage<T>,
                              L"Vpn({:s})"},
                  LegEntry<T>{ODEVpositiveCurrent<T>, ODEVpositiveAcCurrent<T>, L"Ip({:s})",
                              ODEVoutputVoltage<T>, L"Von({:s})"},
                  LegEntry<T>{ODEVnegativeCurrent<T>, ODEVnegativeAcCurrent<T>, L"In({:s})", nullptr,
                              nullptr}}},
        .powerPairs = {{PowerPair<T>{ODEVpositiveCurrent<T>, ODEVsupplyVoltage<T>},
                        PowerPair<T>{ODEVoutputCurrent<T>, ODEVoutputVoltage<T>}}},
        .instanceSize = sizeof(ODEVinstance<T>),
        .modelSize = sizeof(ODEVmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(ODEV)

} // namespace tarvex
