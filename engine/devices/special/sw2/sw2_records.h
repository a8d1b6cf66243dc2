// Records of the second voltage-controlled switch (device type 31) as the device store keeps them.
// Instance: 4 leg texts; node cells of terminals 1-4; probe slots I.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class T> class SW2model : public ModelParent<SW2model<T>, SW2instance<T>> {
public:
    SW2model() = default;
    SW2model(const SW2model&) = default;
    SW2model(SW2model&&) noexcept = default;
    ~SW2model() override = default;
};

template <class T> class SW2instance : public PowerLegs<SW2model<T>, 4> {
public:
    SW2instance() = default;
    SW2instance(SW2instance&&) noexcept = default;
    SW2instance(const SW2instance&) = delete;
    ~SW2instance() override = default;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::array<std::int32_t, 4> nodes{};
    std::array<ProbeSlot<T>, 1> probes{}; // I
};

extern template class SW2model<solver_traits::Binary64T>;
extern template class SW2model<solver_traits::Binary80T>;
extern template class SW2instance<solver_traits::Binary64T>;
extern template class SW2instance<solver_traits::Binary80T>;

} // namespace tarvex
