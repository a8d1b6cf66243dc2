// Descriptor of the special-function device (device type 36): eight terminals,
// 75 instance parameter rows and no model parameters; nonlinear test, setter,
// parallel load, set-up, truncation error, AC load, accept, convergence test and noise;
// the probes I8 I7 I6 I2 I1, their power legs and four power pairs.
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/devices/special/tv/tv_device.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* TVdescriptor() {
    using I = TVinstance<T>;
    static constexpr DeviceDescriptor<T> descriptor = {
        .terminalCount = 8,
        .instanceParamCount = kTvInstanceParamCount,
        .instanceParams = TVinstanceParams,
        .needsOperatingPoint = AlwaysNeedsOperatingPoint<T>,
        .setInstanceParam = TVparam<T>,
        .load = TVload<T>,
        .setup = TVsetup<T>,
        .truncationError = TVtrunc<T>,
        .acLoad = TVacLoad<T>,
        .accept = TVaccept<T>,
        .convergenceTest = TVconvTest<T>,
        .noise = TVnoise<T>,
        .probes = {{ProbeEntry<T>{TVcurrent8<T>, ProbePlace<I>(0), L"I8({:s})"},
                    ProbeEntry<T>{TVcurrent7<T>, ProbePlace<I>(1), L"I7({:s})"},
                    ProbeEntry<T>{TVcurrent6<T>, ProbePlace<I>(2), L"I6({:s})"},
                    ProbeEntry<T>{TVcurrent2<T>, ProbePlace<I>(3), L"I2({:s})"},
                    ProbeEntry<T>{TVcurrent1<T>, ProbePlace<I>(4), L"I1({:s})"}}},
        // Each leg voltage is named after the terminal whose current it goes with.
        .legs = {{LegEntry<T>{TVcurrent8<T>, TVacCurrent8<T>, L"I8({:s})", nullptr, nullptr},
                  LegEntry<T>{TVcurrent7<T>, TVacCurrent7<T>, L"I7({:s})", TVvoltage7<T>, L"V7({:s})"},
                  LegEntry<T>{TVcurrent6<T>, TVacCurrent6<T>, L"I6({:s})", TVvoltage6<T>, L"V6({:s})"},
                  LegEntry<T>{TVcurrent2<T>, nullptr, L"I2({:s})", TVvoltage2<T>, L"V2({:s})"},
                  LegEntry<T>{TVcurrent1<T>, nullptr, L"I1({:s})", TVvoltage1<T>, nullptr}}},
        .powerPairs = {{PowerPair<T>{TVcurrent7<T>, TVvoltage7<T>},
                        PowerPair<T>{TVcurrent6<T>, TVvoltage6<T>},
                        PowerPair<T>{TVcurrent2<T>, TVvoltage2<T>},
                        PowerPair<T>{TVcurrent1<T>, TVvoltage1<T>}}},
        .instanceSize = sizeof(I),
        .modelSize = sizeof(TVmodel<T>),
    };
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(TV)

} // namespace tarvex
