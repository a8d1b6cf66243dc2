// Records of the level 1 MOSFET (device type 11) as the device store keeps them.
// Instance: 4 leg texts; node cells of terminals 1-4 then 4 internal nodes; probe slots Id Ig Ib Is.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class T> class MOS1model : public ModelParent<MOS1model<T>, MOS1instance<T>> {
public:
    MOS1model() = default;
    MOS1model(const MOS1model&) = default;
    MOS1model(MOS1model&&) noexcept = default;
    ~MOS1model() override = default;
};

template <class T> class MOS1instance : public PowerLegs<MOS1model<T>, 4> {
public:
    MOS1instance() = default;
    MOS1instance(MOS1instance&&) noexcept = default;
    MOS1instance(const MOS1instance&) = delete;
    ~MOS1instance() override = default;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::array<std::int32_t, 8> nodes{};
    std::array<ProbeSlot<T>, 4> probes{}; // Id, Ig, Ib, Is
};

extern template class MOS1model<solver_traits::Binary64T>;
extern template class MOS1model<solver_traits::Binary80T>;
extern template class MOS1instance<solver_traits::Binary64T>;
extern template class MOS1instance<solver_traits::Binary80T>;

} // namespace tarvex
