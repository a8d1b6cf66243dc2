// Records of the Mextram 504 bipolar transistor (device type 4) as the device store keeps them.
// Instance: 4 leg texts; node cells of terminals 1-4 then 7 internal nodes; probe slots Ic Ib Is Ie.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class T> class MEX504model : public ModelParent<MEX504model<T>, MEX504instance<T>> {
public:
    MEX504model() = default;
    MEX504model(const MEX504model&) = default;
    MEX504model(MEX504model&&) noexcept = default;
    ~MEX504model() override = default;
};

template <class T> class MEX504instance : public PowerLegs<MEX504model<T>, 4> {
public:
    MEX504instance() = default;
    MEX504instance(MEX504instance&&) noexcept = default;
    MEX504instance(const MEX504instance&) = delete;
    ~MEX504instance() override = default;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::array<std::int32_t, 11> nodes{};
    std::array<ProbeSlot<T>, 4> probes{}; // Ic, Ib, Is, Ie
};

extern template class MEX504model<solver_traits::Binary64T>;
extern template class MEX504model<solver_traits::Binary80T>;
extern template class MEX504instance<solver_traits::Binary64T>;
extern template class MEX504instance<solver_traits::Binary80T>;

} // namespace tarvex
