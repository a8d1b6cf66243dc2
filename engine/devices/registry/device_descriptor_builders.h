// Helpers for writing a device's descriptor as constant data: a probe entry
// whose place is the byte offset of the instance's ProbeSlot k, and leg
// entries that carry their labels. Included only by descriptor files.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/device_record_bases.h"

#include <cstddef>
#include <cstdint>

namespace tarvex {

// Instance records are polymorphic (not standard layout); their members still
// sit at fixed offsets from the record's start, which is what a place means.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
template <class Instance> constexpr std::uint64_t ProbePlace(std::size_t k) {
    return offsetof(Instance, probes) + k * sizeof(typename decltype(Instance::probes)::value_type);
}
#pragma GCC diagnostic pop

// Probe entry k of an instance class that keeps ProbeSlots in `probes`.
template <class Instance, class T> constexpr ProbeEntry<T> ProbeAt(std::size_t k, const wchar_t* label) {
    return ProbeEntry<T>{nullptr, ProbePlace<Instance>(k), label};
}

// A probe label for which the instance keeps no slot.
template <class T> constexpr ProbeEntry<T> ProbeWithoutPlace(const wchar_t* label) {
    return ProbeEntry<T>{nullptr, kNoProbePlace, label};
}

template <class T> constexpr LegEntry<T> LegLabels(const wchar_t* currentLabel, const wchar_t* voltageLabel) {
    return LegEntry<T>{nullptr, nullptr, currentLabel, nullptr, voltageLabel};
}

} // namespace tarvex

// The two instantiations of a device's descriptor accessor.
#define TARVEX_INSTANTIATE_DESCRIPTOR(Stem)                                                                  \
    template const DeviceDescriptor<::tarvex::solver_traits::Binary64T>*                                     \
        Stem##descriptor<::tarvex::solver_traits::Binary64T>();                                              \
    template const DeviceDescriptor<::tarvex::solver_traits::Binary80T>*                                     \
        Stem##descriptor<::tarvex::solver_traits::Binary80T>();
