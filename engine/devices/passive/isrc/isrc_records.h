// Records of the independent current source (device type 25) as the device store keeps them.
// Instance: 2 leg texts; node cells of terminals 1-2; probe slots I.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class T> class ISRCmodel : public ModelParent<ISRCmodel<T>, ISRCinstance<T>> {
public:
    ISRCmodel() = default;
    ISRCmodel(const ISRCmodel&) = default;
    ISRCmodel(ISRCmodel&&) noexcept = default;
    ~ISRCmodel() override = default;
};

template <class T> class ISRCinstance : public PowerLegs<ISRCmodel<T>, 2> {
public:
    ISRCinstance() = default;
    ISRCinstance(ISRCinstance&&) noexcept = default;
    ISRCinstance(const ISRCinstance&) = delete;
    ~ISRCinstance() override = default;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::array<std::int32_t, 2> nodes{};
    std::array<ProbeSlot<T>, 1> probes{}; // I
};

extern template class ISRCmodel<solver_traits::Binary64T>;
extern template class ISRCmodel<solver_traits::Binary80T>;
extern template class ISRCinstance<solver_traits::Binary64T>;
extern template class ISRCinstance<solver_traits::Binary80T>;

} // namespace tarvex
