// The device descriptor of a MOSFET level 1, 2 or 3: four terminals (drain,
// gate, source, bulk), the family's 17 instance parameter rows and the level's
// model rows; operating-point test, setters, parallel load and convergence
// test, set-up, temperature, truncation error, AC load, initial conditions and
// noise; the probes Id Ig Ib Is, four power legs and three power pairs. The
// level gives its model table, model setter, set-up, temperature and load.
// Included by the levels' descriptor sources only.
#pragma once

#include "engine/devices/fet/mos_shared/mos_device.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/scaffold/device_frame.h"

#include <cstdint>

namespace tarvex {

template <class I, class T = typename I::Number>
constexpr DeviceDescriptor<T> MOSlevelDescriptor(std::uint64_t modelParamCount, const ParameterRow* modelParams,
                                                 decltype(DeviceDescriptor<T>::setModelParam) setModelParam,
                                                 decltype(DeviceDescriptor<T>::load) load,
                                                 decltype(DeviceDescriptor<T>::setup) setup,
                                                 decltype(DeviceDescriptor<T>::temperature) temperature) {
    return DeviceDescriptor<T>{
        .terminalCount = 4,
        .instanceParamCount = 17,
        .instanceParams = MOSinstanceParams,
        .modelParamCount = modelParamCount,
        .modelParams = modelParams,
        .needsOperatingPoint = AlwaysNeedsOperatingPoint<T>,
        .setInstanceParam = MOSparam<I>,
        .setModelParam = setModelParam,
        .load = load,
        .setup = setup,
        .temperature = temperature,
        .truncationError = MOStrunc<I>,
        .truncationBlock = MOStruncBlock<I>,
        .acLoad = MOSacLoad<I>,
        .setInitialConditions = MOSic<I>,
        .convergenceTest = MOSconvTest<I>,
        .noise = MOSnoiseSlot<I>,
        .probes = {{ProbeEntry<T>{MOSprobeId<I>, ProbePlace<I>(0), L"Id({:s})"},
                    ProbeEntry<T>{MOSprobeIg<I>, ProbePlace<I>(1), L"Ig({:s})"},
                    ProbeEntry<T>{MOSprobeIb<I>, ProbePlace<I>(2), L"Ib({:s})"},
                    ProbeEntry<T>{MOSprobeIs<I>, ProbePlace<I>(3), L"Is({:s})"}}},
        .legs = {{LegEntry<T>{MOSprobeId<I>, MOSacId<I>, L"Id({:s})", MOSvds<I>, L"Vds({:s})"},
                  LegEntry<T>{MOSprobeIg<I>, MOSacIg<I>, L"Ig({:s})", MOSvgs<I>, L"Vgs({:s})"},
                  LegEntry<T>{MOSprobeIb<I>, MOSacIb<I>, L"Ib({:s})", MOSvbs<I>, L"Vbs({:s})"},
                  LegEntry<T>{MOSprobeIs<I>, MOSacIs<I>, L"Is({:s})", nullptr, nullptr}}},
        .powerPairs = {{PowerPair<T>{MOSprobeId<I>, MOSvds<I>}, PowerPair<T>{MOSprobeIg<I>, MOSvgs<I>},
                        PowerPair<T>{MOSprobeIb<I>, MOSvbs<I>}}},
        .legCurrents = MOSlegCurrents<I>,
        .instanceSize = sizeof(I),
        .modelSize = sizeof(typename I::Model),
    };
}

} // namespace tarvex
