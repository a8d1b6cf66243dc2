// Records of the independent voltage source (device type 35) as the device store keeps them.
// Instance: 2 leg texts; node cells of terminals 1-2; probe slots I.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class T> class VSRCmodel : public ModelParent<VSRCmodel<T>, VSRCinstance<T>> {
public:
    VSRCmodel() = default;
    VSRCmodel(const VSRCmodel&) = default;
    VSRCmodel(VSRCmodel&&) noexcept = default;
    ~VSRCmodel() override = default;
};

template <class T> class VSRCinstance : public PowerLegs<VSRCmodel<T>, 2> {
public:
    VSRCinstance() = default;
    VSRCinstance(VSRCinstance&&) noexcept = default;
    VSRCinstance(const VSRCinstance&) = delete;
    ~VSRCinstance() override = default;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::array<std::int32_t, 2> nodes{};
    std::array<ProbeSlot<T>, 1> probes{}; // I
};

extern template class VSRCmodel<solver_traits::Binary64T>;
extern template class VSRCmodel<solver_traits::Binary80T>;
extern template class VSRCinstance<solver_traits::Binary64T>;
extern template class VSRCinstance<solver_traits::Binary80T>;

} // namespace tarvex
