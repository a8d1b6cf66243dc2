// Records of the Fowler-Nordheim diode (device type 22) as the device store keeps them.
// Instance: 2 leg texts; node cells of terminals 1-2; probe slots I.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class T> class FNDmodel : public ModelParent<FNDmodel<T>, FNDinstance<T>> {
public:
    FNDmodel() = default;
    FNDmodel(const FNDmodel&) = default;
    FNDmodel(FNDmodel&&) noexcept = default;
    ~FNDmodel() override = default;
};

template <class T> class FNDinstance : public PowerLegs<FNDmodel<T>, 2> {
public:
    FNDinstance() = default;
    FNDinstance(FNDinstance&&) noexcept = default;
    FNDinstance(const FNDinstance&) = delete;
    ~FNDinstance() override = default;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::array<std::int32_t, 2> nodes{};
    std::array<ProbeSlot<T>, 1> probes{}; // I
};

extern template class FNDmodel<solver_traits::Binary64T>;
extern template class FNDmodel<solver_traits::Binary80T>;
extern template class FNDinstance<solver_traits::Binary64T>;
extern template class FNDinstance<solver_traits::Binary80T>;

} // namespace tarvex
