// Records of the BSIM1 MOSFET (device type 5) as the device store keeps them.
// Instance: 4 leg texts; node cells of terminals 1-4 then 2 internal nodes; probe slots Id Ig Ib Is.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class T> class B1model : public ModelParent<B1model<T>, B1instance<T>> {
public:
    B1model() = default;
    B1model(const B1model&) = default;
    B1model(B1model&&) noexcept = default;
    ~B1model() override = default;
};

template <class T> class B1instance : public PowerLegs<B1model<T>, 4> {
public:
    B1instance() = default;
    B1instance(B1instance&&) noexcept = default;
    B1instance(const B1instance&) = delete;
    ~B1instance() override = default;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::array<std::int32_t, 6> nodes{};
    std::array<ProbeSlot<T>, 4> probes{}; // Id, Ig, Ib, Is
};

extern template class B1model<solver_traits::Binary64T>;
extern template class B1model<solver_traits::Binary80T>;
extern template class B1instance<solver_traits::Binary64T>;
extern template class B1instance<solver_traits::Binary80T>;

} // namespace tarvex
