// Descriptor of the B3SOI MOSFET (device type 9): seven terminals (drain,
// gate, source, substrate, body contact, body, temperature node; the engine's
// change of reference node exchanges only these), 26 instance and 618 model
// parameter rows; operating-point test, setters, set-up and temperature, the
// load and convergence test, truncation bound, initial conditions, AC load, noise;
// the probes Id Ig Ib Is, the legs with Vds Vgs Vbs and three power pairs.
#include "engine/devices/b3soi/b3soi/b3soi_device.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/devices/scaffold/fet_probes.h"

namespace tarvex {

template <class T> const DeviceDescriptor<T>* B3SOIdescriptor() {
    static constexpr DeviceDescriptor<T> descriptor = [] {
        DeviceDescriptor<T> d{};
        d.terminalCount = 7;
        d.instanceSize = sizeof(B3SOIinstance<T>);
        d.modelSize = sizeof(B3SOImodel<T>);
        d.instanceParamCount = kB3soiInstanceParamCount;
        d.instanceParams = B3SOIinstanceParams;
        d.modelParamCount = kB3soiModelParamCount;
        d.modelParams = B3SOImodelParams;
        d.needsOperatingPoint = AlwaysNeedsOperatingPoint<T>;
        d.setInstanceParam = B3SOIparam<T>;
        d.setModelParam = B3SOImParam<T>;
        d.load = B3SOIload<T>;
        d.setup = B3SOIsetup<T>;
        d.temperature = B3SOItemp<T>;
        d.convergenceTest = B3SOIconvTest<T>;
        d.truncationError = B3SOItrunc<T>;
        d.setInitialConditions = B3SOIgetic<T>;
        d.acLoad = B3SOIacLoad<T>;
        d.noise = B3SOInoise<T>;
        using I = B3SOIinstance<T>;
        d.probes = {{ProbeEntry<T>{B3SOIprobeId<T>, ProbePlace<I>(0), L"Id({:s})"},
                     ProbeEntry<T>{B3SOIprobeIg<T>, ProbePlace<I>(1), L"Ig({:s})"},
                     ProbeEntry<T>{B3SOIprobeIb<T>, ProbePlace<I>(2), L"Ib({:s})"},
                     ProbeEntry<T>{B3SOIprobeIs<T>, ProbePlace<I>(3), L"Is({:s})"}}};
        constexpr DeviceValueFn<T> vds = FetLegVoltage<I, T, kSoiD, kSoiS>;
        constexpr DeviceValueFn<T> vgs = FetLegVoltage<I, T, kSoiG, kSoiS>;
        constexpr DeviceValueFn<T> vbs = FetLegVoltage<I, T, kSoiB, kSoiS>;
        d.legs = {{LegEntry<T>{B3SOIprobeId<T>, nullptr, L"Id({:s})", vds, L"Vds({:s})"},
                   LegEntry<T>{B3SOIprobeIg<T>, nullptr, L"Ig({:s})", vgs, L"Vgs({:s})"},
                   LegEntry<T>{B3SOIprobeIb<T>, nullptr, L"Ib({:s})", vbs, L"Vbs({:s})"},
                   LegEntry<T>{B3SOIprobeIs<T>, nullptr, L"Is({:s})", nullptr, nullptr}}};
        d.powerPairs = {{PowerPair<T>{B3SOIprobeId<T>, vds}, PowerPair<T>{B3SOIprobeIg<T>, vgs},
                         PowerPair<T>{B3SOIprobeIb<T>, vbs}}};
        return d;
    }();
    return &descriptor;
}

TARVEX_INSTANTIATE_DESCRIPTOR(B3SOI)

} // namespace tarvex
