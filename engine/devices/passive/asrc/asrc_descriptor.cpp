// Descriptor of the behavioural source (device type 1): two terminals, 25
// instance parameters and no model parameters; parallel load, set-up,
// find-branch, AC load, accept, convergence-test and noise slots; the probe I,
// one power leg and one power pair. Every circuit with a B source computes an
// operating point before its small-signal analyses.
#include "engine/devices/passive/asrc/asrc_device.h"
#include "engine/devices/passive/asrc/asrc_records.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* ASRCdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 2,
        .instanceParamCount = 25,
        .instanceParams = ASRCinstanceParams,
        .needsOperatingPoint = ASRCneedsOperatingPoint<T>,
        .setInstanceParam = ASRCparam<T>,
        .load = ASRCload<T>,
        .setup = ASRCsetup<T>,
        .findBranch = ASRCfindBranch<T>,
        .acLoad = ASRCacLoad<T>,
        .accept = ASRCaccept<T>,
        .convergenceTest = ASRCconvTest<T>,
        .noise = ASRCnoise<T>,
        .probes = {{ProbeEntry<T>{ASRCprobe<T>, ProbePlace<ASRCinstance<T>>(0), L"I({:s})"}}},
        .legs = {{LegEntry<T>{ASRCprobe<T>, ASRCacCurrent<T>, L"I({:s})", ASRCvoltage<T>, L"V({:s})"}}},
        .powerPairs = {{PowerPair<T>{ASRCprobe<T>, ASRCvoltage<T>}}},
        .instanceSize = sizeof(ASRCinstance<T>),
        .modelSize = sizeof(ASRCmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(ASRC)

} // namespace tarvex
