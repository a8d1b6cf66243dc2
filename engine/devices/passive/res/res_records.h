// Records of the resistor (device type 29) as the device store keeps them.
// Instance: 2 leg texts; node cells of terminals 1-2; probe slots I.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class T> class RESmodel : public ModelParent<RESmodel<T>, RESinstance<T>> {
public:
    RESmodel() = default;
    RESmodel(const RESmodel&) = default;
    RESmodel(RESmodel&&) noexcept = default;
    ~RESmodel() override = default;
};

template <class T> class RESinstance : public PowerLegs<RESmodel<T>, 2> {
public:
    RESinstance() = default;
    RESinstance(RESinstance&&) noexcept = default;
    RESinstance(const RESinstance&) = delete;
    ~RESinstance() override = default;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::array<std::int32_t, 2> nodes{};
    std::array<ProbeSlot<T>, 1> probes{}; // I
};

extern template class RESmodel<solver_traits::Binary64T>;
extern template class RESmodel<solver_traits::Binary80T>;
extern template class RESinstance<solver_traits::Binary64T>;
extern template class RESinstance<solver_traits::Binary80T>;

} // namespace tarvex
