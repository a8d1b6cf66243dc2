// Records of the level 6 MOSFET (device type 14) as the device store keeps them.
// Instance: 4 leg texts; node cells of terminals 1-4 then 2 internal nodes; probe slots Id Ig Ib Is.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class T> class MOS6model : public ModelParent<MOS6model<T>, MOS6instance<T>> {
public:
    MOS6model() = default;
    MOS6model(const MOS6model&) = default;
    MOS6model(MOS6model&&) noexcept = default;
    ~MOS6model() override = default;
};

template <class T> class MOS6instance : public PowerLegs<MOS6model<T>, 4> {
public:
    MOS6instance() = default;
    MOS6instance(MOS6instance&&) noexcept = default;
    MOS6instance(const MOS6instance&) = delete;
    ~MOS6instance() override = default;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::array<std::int32_t, 6> nodes{};
    std::array<ProbeSlot<T>, 4> probes{}; // Id, Ig, Ib, Is
};

extern template class MOS6model<solver_traits::Binary64T>;
extern template class MOS6model<solver_traits::Binary80T>;
extern template class MOS6instance<solver_traits::Binary64T>;
extern template class MOS6instance<solver_traits::Binary80T>;

} // namespace tarvex
