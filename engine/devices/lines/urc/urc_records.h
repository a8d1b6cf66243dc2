// Records of the uniform RC line (device type 0) as the device store keeps them.
// Instance: 3 leg texts; node cells of terminals 1-3.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class T> class URCmodel : public ModelParent<URCmodel<T>, URCinstance<T>> {
public:
    URCmodel() = default;
    URCmodel(const URCmodel&) = default;
    URCmodel(URCmodel&&) noexcept = default;
    ~URCmodel() override = default;
};

template <class T> class URCinstance : public PowerLegs<URCmodel<T>, 3> {
public:
    URCinstance() = default;
    URCinstance(URCinstance&&) noexcept = default;
    URCinstance(const URCinstance&) = delete;
    ~URCinstance() override = default;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::array<std::int32_t, 3> nodes{};
};

extern template class URCmodel<solver_traits::Binary64T>;
extern template class URCmodel<solver_traits::Binary80T>;
extern template class URCinstance<solver_traits::Binary64T>;
extern template class URCinstance<solver_traits::Binary80T>;

} // namespace tarvex
