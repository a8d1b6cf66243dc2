// Descriptor of the independent current source (device type 25): two terminals,
// 19 instance parameters and no model parameters; parallel load, set-up,
// temperature, truncation, AC load and accept slots; the probe I, one power leg
// and one power pair.
#include "engine/devices/passive/isrc/isrc_device.h"
#include "engine/devices/passive/isrc/isrc_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* ISRCdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 2,
        .instanceParamCount = 19,
        .instanceParams = ISRCinstanceParams,
        .setInstanceParam = ISRCparam<T>,
        .load = ISRCload<T>,
        .setup = ISRCsetup<T>,
        .temperature = ISRCtemp<T>,
        .truncationError = ISRCtrunc<T>,
        .acLoad = ISRCacLoad<T>,
        .accept = ISRCaccept<T>,
        .probes = {{ProbeEntry<T>{ISRCprobe<T>, ProbePlace<ISRCinstance<T>>(0), L"I({:s})"}}},
        .legs = {{LegEntry<T>{ISRClegCurrent<T>, ISRClegAcCurrent<T>, L"I({:s})", ISRClegVoltage<T>, L"V({:s})"}}},
        .powerPairs = {{PowerPair<T>{ISRClegCurrent<T>, ISRClegVoltage<T>}}},
        .instanceSize = sizeof(ISRCinstance<T>),
        .modelSize = sizeof(ISRCmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(ISRC)

} // namespace tarvex
