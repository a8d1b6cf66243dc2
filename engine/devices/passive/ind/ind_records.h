// Records of the inductor (device type 23) as the device store keeps them.
// Instance: 2 leg texts; node cells of terminals 1-2; probe slots I.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class T> class INDmodel : public ModelParent<INDmodel<T>, INDinstance<T>> {
public:
    INDmodel() = default;
    INDmodel(const INDmodel&) = default;
    INDmodel(INDmodel&&) noexcept = default;
    ~INDmodel() override = default;
};

template <class T> class INDinstance : public PowerLegs<INDmodel<T>, 2> {
public:
    INDinstance() = default;
    INDinstance(INDinstance&&) noexcept = default;
    INDinstance(const INDinstance&) = delete;
    ~INDinstance() override = default;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::array<std::int32_t, 2> nodes{};
    std::array<ProbeSlot<T>, 1> probes{}; // I
};

extern template class INDmodel<solver_traits::Binary64T>;
extern template class INDmodel<solver_traits::Binary80T>;
extern template class INDinstance<solver_traits::Binary64T>;
extern template class INDinstance<solver_traits::Binary80T>;

} // namespace tarvex
