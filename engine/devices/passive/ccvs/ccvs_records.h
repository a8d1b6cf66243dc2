// Records of the current-controlled voltage source (device type 19) as the device store keeps them.
// Instance: 2 leg texts; node cells of terminals 1-2; probe slots I.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class T> class CCVSmodel : public ModelParent<CCVSmodel<T>, CCVSinstance<T>> {
public:
    CCVSmodel() = default;
    CCVSmodel(const CCVSmodel&) = default;
    CCVSmodel(CCVSmodel&&) noexcept = default;
    ~CCVSmodel() override = default;
};

template <class T> class CCVSinstance : public PowerLegs<CCVSmodel<T>, 2> {
public:
    CCVSinstance() = default;
    CCVSinstance(CCVSinstance&&) noexcept = default;
    CCVSinstance(const CCVSinstance&) = delete;
    ~CCVSinstance() override = default;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::array<std::int32_t, 2> nodes{};
    std::array<ProbeSlot<T>, 1> probes{}; // I
};

extern template class CCVSmodel<solver_traits::Binary64T>;
extern template class CCVSmodel<solver_traits::Binary80T>;
extern template class CCVSinstance<solver_traits::Binary64T>;
extern template class CCVSinstance<solver_traits::Binary80T>;

} // namespace tarvex
