// Records of the BSIM2 MOSFET (device type 6) as the device store keeps them.
// Instance: 4 leg texts; node cells of terminals 1-4 then 2 internal nodes; probe slots Id Ig Ib Is.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class T> class B2model : public ModelParent<B2model<T>, B2instance<T>> {
public:
    B2model() = default;
    B2model(const B2model&) = default;
    B2model(B2model&&) noexcept = default;
    ~B2model() override = default;
};

template <class T> class B2instance : public PowerLegs<B2model<T>, 4> {
public:
    B2instance() = default;
    B2instance(B2instance&&) noexcept = default;
    B2instance(const B2instance&) = delete;
    ~B2instance() override = default;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::array<std::int32_t, 6> nodes{};
    std::array<ProbeSlot<T>, 4> probes{}; // Id, Ig, Ib, Is
};

extern template class B2model<solver_traits::Binary64T>;
extern template class B2model<solver_traits::Binary80T>;
extern template class B2instance<solver_traits::Binary64T>;
extern template class B2instance<solver_traits::Binary80T>;

} // namespace tarvex
