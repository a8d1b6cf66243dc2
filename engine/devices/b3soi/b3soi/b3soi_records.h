// Records of the B3SOI MOSFET (device type 9) as the device store keeps them.
// Instance: 7 leg texts; node cells of terminals 1-8 then 4 internal nodes; probe slots Id Ig Ib Is.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class T> class B3SOImodel : public ModelParent<B3SOImodel<T>, B3SOIinstance<T>> {
public:
    B3SOImodel() = default;
    B3SOImodel(const B3SOImodel&) = default;
    B3SOImodel(B3SOImodel&&) noexcept = default;
    ~B3SOImodel() override = default;
};

template <class T> class B3SOIinstance : public PowerLegs<B3SOImodel<T>, 7> {
public:
    B3SOIinstance() = default;
    B3SOIinstance(B3SOIinstance&&) noexcept = default;
    B3SOIinstance(const B3SOIinstance&) = delete;
    ~B3SOIinstance() override = default;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::array<std::int32_t, 12> nodes{};
    std::array<ProbeSlot<T>, 4> probes{}; // Id, Ig, Ib, Is
};

extern template class B3SOImodel<solver_traits::Binary64T>;
extern template class B3SOImodel<solver_traits::Binary80T>;
extern template class B3SOIinstance<solver_traits::Binary64T>;
extern template class B3SOIinstance<solver_traits::Binary80T>;

} // namespace tarvex
