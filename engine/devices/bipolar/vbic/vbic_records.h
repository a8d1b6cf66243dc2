// Records of the VBIC bipolar transistor (device type 3) as the device store keeps them.
// Instance: 4 leg texts; node cells of terminals 1-4 then 7 internal nodes; probe slots Ic Ib Is Ie.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class T> class VBICmodel : public ModelParent<VBICmodel<T>, VBICinstance<T>> {
public:
    VBICmodel() = default;
    VBICmodel(const VBICmodel&) = default;
    VBICmodel(VBICmodel&&) noexcept = default;
    ~VBICmodel() override = default;
};

template <class T> class VBICinstance : public PowerLegs<VBICmodel<T>, 4> {
public:
    VBICinstance() = default;
    VBICinstance(VBICinstance&&) noexcept = default;
    VBICinstance(const VBICinstance&) = delete;
    ~VBICinstance() override = default;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::array<std::int32_t, 11> nodes{};
    std::array<ProbeSlot<T>, 4> probes{}; // Ic, Ib, Is, Ie
};

extern template class VBICmodel<solver_traits::Binary64T>;
extern template class VBICmodel<solver_traits::Binary80T>;
extern template class VBICinstance<solver_traits::Binary64T>;
extern template class VBICinstance<solver_traits::Binary80T>;

} // namespace tarvex
