// Records of the level 3 MOSFET (device type 13) as the device store keeps them.
// Instance: 4 leg texts; node cells of terminals 1-4 then 4 internal nodes; probe slots Id Ig Ib Is.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class T> class MOS3model : public ModelParent<MOS3model<T>, MOS3instance<T>> {
public:
    MOS3model() = default;
    MOS3model(const MOS3model&) = default;
    MOS3model(MOS3model&&) noexcept = default;
    ~MOS3model() override = default;
};

template <class T> class MOS3instance : public PowerLegs<MOS3model<T>, 4> {
public:
    MOS3instance() = default;
    MOS3instance(MOS3instance&&) noexcept = default;
    MOS3instance(const MOS3instance&) = delete;
    ~MOS3instance() override = default;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::array<std::int32_t, 8> nodes{};
    std::array<ProbeSlot<T>, 4> probes{}; // Id, Ig, Ib, Is
};

extern template class MOS3model<solver_traits::Binary64T>;
extern template class MOS3model<solver_traits::Binary80T>;
extern template class MOS3instance<solver_traits::Binary64T>;
extern template class MOS3instance<solver_traits::Binary80T>;

} // namespace tarvex
