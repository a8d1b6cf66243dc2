// Descriptor of the inductor (device type 23): two terminals, 33 instance
// parameters and no model table; parallel load, set-up, temperature,
// truncation, branch lookup, AC load, accept, noise and stored-energy slots;
// the probe I, one power leg and two power pairs (the coil with its series
// drop, the parallel conductance). A null slot is an operation the type does
// not offer.
#include "engine/devices/passive/ind/ind_device.h"
#include "engine/devices/passive/ind/ind_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* INDdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 2,
        .instanceParamCount = 33,
        .instanceParams = INDinstanceParams,
        .needsOperatingPoint = INDnonlinear<T>,
        .setInstanceParam = INDparam<T>,
        .load = INDload<T>,
        .setup = INDsetup<T>,
        .temperature = INDtemp<T>,
        .truncationError = INDtrunc<T>,
        .truncationBlock = INDtruncBlock<T>,
        .findBranch = INDfindBranch<T>,
        .acLoad = INDacLoad<T>,
        .accept = INDaccept<T>,
        .noise = INDnoise<T>,
        .storedEnergy = INDenergy<T>,
        .probes = {{ProbeEntry<T>{INDcurrent<T>, ProbePlace<INDinstance<T>>(0), L"I({:s})"}}},
        .legs = {{LegEntry<T>{INDlegCurrent<T>, INDlegComplexCurrent<T>, L"I({:s})", INDvoltage<T>, L"V({:s})"}}},
        .powerPairs = {{PowerPair<T>{INDcoilCurrent<T>, INDseriesVoltage<T>},
                        PowerPair<T>{INDparallelCurrent<T>, INDvoltage<T>}}},
        .instanceSize = sizeof(INDinstance<T>),
        .modelSize = sizeof(INDmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(IND)

} // namespace tarvex
