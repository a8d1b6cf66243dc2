// Records of the special-function device (device type 36) as the device store keeps them.
// Instance: 8 leg texts; node cells of terminals 1-8; probe slots I8 I7 I6 I2 I1.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"
#include "engine/expr/expression_owner.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class T> class TVmodel : public ModelParent<TVmodel<T>, TVinstance<T>> {
public:
    TVmodel() = default;
    TVmodel(const TVmodel&) = default;
    TVmodel(TVmodel&&) noexcept = default;
    ~TVmodel() override = default;
};

template <class T> class TVinstance : public PowerLegs<TVmodel<T>, 8> {
public:
    TVinstance() = default;
    TVinstance(TVinstance&&) noexcept = default;
    TVinstance(const TVinstance&) = delete;
    ~TVinstance() override = default;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::array<std::int32_t, 8> nodes{};
    std::array<ProbeSlot<T>, 5> probes{}; // I8, I7, I6, I2, I1
    // The twelve expressions "cycles", "clkoffset", "verr", "freqmult", "crowbar",
    // "offset", "powerup", "foldback", "ibuck", "en", "in", "incm"; each may be null.
    std::array<ExprOwner<T>, 12> expressions;
};

extern template class TVmodel<solver_traits::Binary64T>;
extern template class TVmodel<solver_traits::Binary80T>;
extern template class TVinstance<solver_traits::Binary64T>;
extern template class TVinstance<solver_traits::Binary80T>;

} // namespace tarvex
