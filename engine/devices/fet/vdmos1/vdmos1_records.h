// Records of the vertical DMOS transistor (device type 15) as the device store keeps them.
// Instance: 4 leg texts; node cells of terminals 1-3 then 4 internal nodes; probe slots Id Ig Is.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class T> class VDMOS1model : public ModelParent<VDMOS1model<T>, VDMOS1instance<T>> {
public:
    VDMOS1model() = default;
    VDMOS1model(const VDMOS1model&) = default;
    VDMOS1model(VDMOS1model&&) noexcept = default;
    ~VDMOS1model() override = default;
};

template <class T> class VDMOS1instance : public PowerLegs<VDMOS1model<T>, 4> {
public:
    VDMOS1instance() = default;
    VDMOS1instance(VDMOS1instance&&) noexcept = default;
    VDMOS1instance(const VDMOS1instance&) = delete;
    ~VDMOS1instance() override = default;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::array<std::int32_t, 7> nodes{};
    std::array<ProbeSlot<T>, 3> probes{}; // Id, Ig, Is
};

extern template class VDMOS1model<solver_traits::Binary64T>;
extern template class VDMOS1model<solver_traits::Binary80T>;
extern template class VDMOS1instance<solver_traits::Binary64T>;
extern template class VDMOS1instance<solver_traits::Binary80T>;

} // namespace tarvex
