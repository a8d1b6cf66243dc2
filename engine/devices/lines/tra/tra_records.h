// Records of the lossless transmission line (device type 32) as the device store keeps them.
// Instance: 4 leg texts; node cells of terminals 1-4 then 2 internal nodes.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class T> class TRAmodel : public ModelParent<TRAmodel<T>, TRAinstance<T>> {
public:
    TRAmodel() = default;
    TRAmodel(const TRAmodel&) = default;
    TRAmodel(TRAmodel&&) noexcept = default;
    ~TRAmodel() override = default;
};

template <class T> class TRAinstance : public PowerLegs<TRAmodel<T>, 4> {
public:
    TRAinstance() = default;
    TRAinstance(TRAinstance&&) noexcept = default;
    TRAinstance(const TRAinstance&) = delete;
    ~TRAinstance() override = default;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::array<std::int32_t, 6> nodes{};
};

extern template class TRAmodel<solver_traits::Binary64T>;
extern template class TRAmodel<solver_traits::Binary80T>;
extern template class TRAinstance<solver_traits::Binary64T>;
extern template class TRAinstance<solver_traits::Binary80T>;

} // namespace tarvex
