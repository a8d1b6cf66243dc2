// Descriptor of the capacitor (device type 16): two terminals, 22 instance and
// 17 model parameters; parallel load, set-up, temperature, truncation, AC load,
// initial-condition, noise and stored-energy slots; the probe I, one power leg and two
// power pairs (series branch, parallel resistance). A null slot is an operation
// the type does not offer.
#include "engine/devices/passive/cap/cap_device.h"
#include "engine/devices/passive/cap/cap_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

namespace {

template <class T> bool CAPkeptWhenDangling(const GENinstance* instance) {
    return (static_cast<const CAPinstance<T>&>(*instance).flags & kCapacitorKeptWhenDangling) != 0;
}

} // namespace

template <class T> const DeviceDescriptor<T>* CAPdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 2,
        .instanceParamCount = 22,
        .instanceParams = CAPinstanceParams,
        .modelParamCount = 17,
        .modelParams = CAPmodelParams,
        .setInstanceParam = CAPparam<T>,
        .setModelParam = CAPmParam<T>,
        .load = CAPload<T>,
        .setup = CAPsetup<T>,
        .temperature = CAPtemp<T>,
        .truncationError = CAPtrunc<T>,
        .truncationBlock = CAPtruncBlock<T>,
        .acLoad = CAPacLoad<T>,
        .acSweepLoad = CAPacSweepLoad<T>,
        .setInitialConditions = CAPgetIc<T>,
        .noise = CAPnoise<T>,
        .storedEnergy = CAPenergy<T>,
        .keptWhenDangling = &CAPkeptWhenDangling<T>,
        .probes = {{ProbeEntry<T>{CAPcurrent<T>, ProbePlace<CAPinstance<T>>(0), L"I({:s})"}}},
        .legs = {{LegEntry<T>{CAPlegCurrent<T>, CAPcurrentAC<T>, L"I({:s})", CAPvoltage<T>, L"V({:s})"}}},
        .powerPairs = {{PowerPair<T>{CAPbranchCurrent<T>, CAPseriesDrop<T>},
                        PowerPair<T>{CAPparallelCurrent<T>, CAPvoltage<T>}}},
        .legCurrents = CAPlegCurrents<T>,
        .instanceSize = sizeof(CAPinstance<T>),
        .modelSize = sizeof(CAPmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(CAP)

} // namespace tarvex
