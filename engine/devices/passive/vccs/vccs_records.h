// Records of the voltage-controlled current source (device type 33) as the device store keeps them.
// Instance: 4 leg texts; node cells of terminals 1-4; probe slots I.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class T> class VCCSmodel : public ModelParent<VCCSmodel<T>, VCCSinstance<T>> {
public:
    VCCSmodel() = default;
    VCCSmodel(const VCCSmodel&) = default;
    VCCSmodel(VCCSmodel&&) noexcept = default;
    ~VCCSmodel() override = default;
};

template <class T> class VCCSinstance : public PowerLegs<VCCSmodel<T>, 4> {
public:
    VCCSinstance() = default;
    VCCSinstance(VCCSinstance&&) noexcept = default;
    VCCSinstance(const VCCSinstance&) = delete;
    ~VCCSinstance() override = default;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::array<std::int32_t, 4> nodes{};
    std::array<ProbeSlot<T>, 1> probes{}; // I
};

extern template class VCCSmodel<solver_traits::Binary64T>;
extern template class VCCSmodel<solver_traits::Binary80T>;
extern template class VCCSinstance<solver_traits::Binary64T>;
extern template class VCCSinstance<solver_traits::Binary80T>;

} // namespace tarvex
