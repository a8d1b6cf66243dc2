// Records of the current-controlled current source (device type 18) as the device store keeps them.
// Instance: 2 leg texts; node cells of terminals 1-2; probe slots I.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class T> class CCCSmodel : public ModelParent<CCCSmodel<T>, CCCSinstance<T>> {
public:
    CCCSmodel() = default;
    CCCSmodel(const CCCSmodel&) = default;
    CCCSmodel(CCCSmodel&&) noexcept = default;
    ~CCCSmodel() override = default;
};

template <class T> class CCCSinstance : public PowerLegs<CCCSmodel<T>, 2> {
public:
    CCCSinstance() = default;
    CCCSinstance(CCCSinstance&&) noexcept = default;
    CCCSinstance(const CCCSinstance&) = delete;
    ~CCCSinstance() override = default;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::array<std::int32_t, 2> nodes{};
    std::array<ProbeSlot<T>, 1> probes{}; // I
};

extern template class CCCSmodel<solver_traits::Binary64T>;
extern template class CCCSmodel<solver_traits::Binary80T>;
extern template class CCCSinstance<solver_traits::Binary64T>;
extern template class CCCSinstance<solver_traits::Binary80T>;

} // namespace tarvex
