// Records of the level 2 MOSFET (device type 12) as the device store keeps them.
// Instance: 4 leg texts; node cells of terminals 1-4 then 4 internal nodes; probe slots Id Ig Ib Is.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class T> class MOS2model : public ModelParent<MOS2model<T>, MOS2instance<T>> {
public:
    MOS2model() = default;
    MOS2model(const MOS2model&) = default;
    MOS2model(MOS2model&&) noexcept = default;
    ~MOS2model() override = default;
};

template <class T> class MOS2instance : public PowerLegs<MOS2model<T>, 4> {
public:
    MOS2instance() = default;
    MOS2instance(MOS2instance&&) noexcept = default;
    MOS2instance(const MOS2instance&) = delete;
    ~MOS2instance() override = default;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::array<std::int32_t, 8> nodes{};
    std::array<ProbeSlot<T>, 4> probes{}; // Id, Ig, Ib, Is
};

extern template class MOS2model<solver_traits::Binary64T>;
extern template class MOS2model<solver_traits::Binary80T>;
extern template class MOS2instance<solver_traits::Binary64T>;
extern template class MOS2instance<solver_traits::Binary80T>;

} // namespace tarvex
