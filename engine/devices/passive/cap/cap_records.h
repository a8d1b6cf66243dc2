// Records of the capacitor (device type 16) as the device store keeps them.
// Instance: 2 leg texts; node cells of terminals 1-2; probe slots I.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

inline constexpr std::uint32_t kCapacitorKeptWhenDangling = 2;

template <class T> class CAPmodel : public ModelParent<CAPmodel<T>, CAPinstance<T>> {
public:
    CAPmodel() = default;
    CAPmodel(const CAPmodel&) = default;
    CAPmodel(CAPmodel&&) noexcept = default;
    ~CAPmodel() override = default;
};

template <class T> class CAPinstance : public PowerLegs<CAPmodel<T>, 2> {
public:
    CAPinstance() = default;
    CAPinstance(CAPinstance&&) noexcept = default;
    CAPinstance(const CAPinstance&) = delete;
    ~CAPinstance() override = default;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::array<std::int32_t, 2> nodes{};
    // kCapacitorKeptWhenDangling: the circuit set-up must not remove the capacitor as a dangling device.
    std::uint32_t flags = 0;
    std::array<ProbeSlot<T>, 1> probes{}; // I
};

extern template class CAPmodel<solver_traits::Binary64T>;
extern template class CAPmodel<solver_traits::Binary80T>;
extern template class CAPinstance<solver_traits::Binary64T>;
extern template class CAPinstance<solver_traits::Binary80T>;

} // namespace tarvex
