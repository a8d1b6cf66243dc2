// Records of the EKV MOSFET (device type 10) as the device store keeps them.
// Instance: 4 leg texts; node cells of terminals 1-4 then 2 internal nodes; probe slots Id Ig Ib Is.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class T> class EKVmodel : public ModelParent<EKVmodel<T>, EKVinstance<T>> {
public:
    EKVmodel() = default;
    EKVmodel(const EKVmodel&) = default;
    EKVmodel(EKVmodel&&) noexcept = default;
    ~EKVmodel() override = default;
};

template <class T> class EKVinstance : public PowerLegs<EKVmodel<T>, 4> {
public:
    EKVinstance() = default;
    EKVinstance(EKVinstance&&) noexcept = default;
    EKVinstance(const EKVinstance&) = delete;
    ~EKVinstance() override = default;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::array<std::int32_t, 6> nodes{};
    std::array<ProbeSlot<T>, 4> probes{}; // Id, Ig, Ib, Is
};

extern template class EKVmodel<solver_traits::Binary64T>;
extern template class EKVmodel<solver_traits::Binary80T>;
extern template class EKVinstance<solver_traits::Binary64T>;
extern template class EKVinstance<solver_traits::Binary80T>;

} // namespace tarvex
