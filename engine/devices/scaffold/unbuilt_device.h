// The records and descriptor of a device type whose model is not built yet. The
// device store keeps its models and instances (leg texts, terminal cells and the
// probe slots that expressions and the result writers expect), and its
// descriptor names its terminals, probes and legs but offers no operation.
#pragma once

#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/device_descriptor_builders.h"
#include "engine/devices/registry/device_record_bases.h"
#include "engine/devices/scaffold/record_bases.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tarvex {

// An unbuilt type's instance: `Legs` leg texts, `Nodes` node cells (the
// terminals first, then the internal nodes its model will make) and `Probes`
// probe slots. Instances move with the store; they are never copied.
template <class T, class M, int Legs, std::size_t Nodes, std::size_t Probes>
class UnbuiltInstance : public NodalInstance<UnbuiltInstance<T, M, Legs, Nodes, Probes>, M, Legs> {
public:
    std::array<std::int32_t, Nodes> nodes{};
    [[no_unique_address]] std::array<ProbeSlot<T>, Probes> probes{};
};

// The probe and leg labels of an unbuilt type's descriptor ("Id({:s})" ...); a
// null label ends each list.
struct UnbuiltLabels {
    std::array<const wchar_t*, 5> probes{};
    std::array<const wchar_t*, 5> legCurrents{};
    std::array<const wchar_t*, 5> legVoltages{};
};

// The four-terminal MOSFETs (drain, gate, bulk, source) and the bipolar
// transistors (collector, base, substrate, emitter).
inline constexpr UnbuiltLabels kUnbuiltMosfetLabels{{L"Id({:s})", L"Ig({:s})", L"Ib({:s})", L"Is({:s})"},
                                                    {L"Id({:s})", L"Ig({:s})", L"Ib({:s})", L"Is({:s})"},
                                                    {L"Vds({:s})", L"Vgs({:s})", L"Vbs({:s})"}};
inline constexpr UnbuiltLabels kUnbuiltBipolarLabels{{L"Ic({:s})", L"Ib({:s})", L"Is({:s})", L"Ie({:s})"},
                                                     {L"Ic({:s})", L"Ib({:s})", L"Is({:s})", L"Ie({:s})"},
                                                     {L"Vce({:s})", L"Vbe({:s})", L"Vse({:s})"}};
// The lines: four port currents, the two port voltages.
inline constexpr UnbuiltLabels kUnbuiltLineLabels{
    {}, {L"Ia({:s})", L"Ib({:s})", L"Ic({:s})", L"Id({:s})"}, {L"V1({:s})", L"V2({:s})"}};
inline constexpr UnbuiltLabels kUnbuiltNoLabels{};

// The probe slots instance class I keeps (0 for a class without `probes`).
template <class I> constexpr std::size_t UnbuiltProbeSlots() {
    if constexpr (requires { std::tuple_size<decltype(I::probes)>::value; })
        return std::tuple_size<decltype(I::probes)>::value;
    else
        return 0;
}

// The descriptor of an unbuilt type of model class M: its terminals and
// labels, no parameter rows and no operation. A probe label beyond the
// instance's slots is a probe without a place.
template <class M, class T>
constexpr DeviceDescriptor<T> UnbuiltDescriptor(std::uint32_t terminalCount, const UnbuiltLabels& labels) {
    using I = typename M::Instance;
    DeviceDescriptor<T> d{};
    d.terminalCount = terminalCount;
    for (std::size_t k = 0; k < labels.probes.size() && labels.probes[k]; ++k) {
        if constexpr (UnbuiltProbeSlots<I>() > 0)
            d.probes[k] = k < UnbuiltProbeSlots<I>() ? ProbeAt<I, T>(k, labels.probes[k])
                                                     : ProbeWithoutPlace<T>(labels.probes[k]);
        else
            d.probes[k] = ProbeWithoutPlace<T>(labels.probes[k]);
    }
    for (std::size_t k = 0; k < labels.legCurrents.size() && labels.legCurrents[k]; ++k)
        d.legs[k] = LegLabels<T>(labels.legCurrents[k], labels.legVoltages[k]);
    d.instanceSize = sizeof(I);
    d.modelSize = sizeof(M);
    return d;
}

} // namespace tarvex
