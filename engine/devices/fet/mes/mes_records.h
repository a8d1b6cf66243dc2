// Records of the MESFET (device type 28) as the device store keeps them.
// Instance: 3 leg texts; node cells of terminals 1-3 then 2 internal nodes; probe slots Id Ig Is.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class T> class MESmodel : public ModelParent<MESmodel<T>, MESinstance<T>> {
public:
    MESmodel() = default;
    MESmodel(const MESmodel&) = default;
    MESmodel(MESmodel&&) noexcept = default;
    ~MESmodel() override = default;
};

template <class T> class MESinstance : public PowerLegs<MESmodel<T>, 3> {
public:
    MESinstance() = default;
    MESinstance(MESinstance&&) noexcept = default;
    MESinstance(const MESinstance&) = delete;
    ~MESinstance() override = default;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::array<std::int32_t, 5> nodes{};
    std::array<ProbeSlot<T>, 3> probes{}; // Id, Ig, Is
};

extern template class MESmodel<solver_traits::Binary64T>;
extern template class MESmodel<solver_traits::Binary80T>;
extern template class MESinstance<solver_traits::Binary64T>;
extern template class MESinstance<solver_traits::Binary80T>;

} // namespace tarvex
