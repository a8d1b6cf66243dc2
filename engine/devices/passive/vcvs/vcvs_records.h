// Records of the voltage-controlled voltage source (device type 34) as the device store keeps them.
// Instance: 4 leg texts; node cells of terminals 1-4; probe slots I.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class T> class VCVSmodel : public ModelParent<VCVSmodel<T>, VCVSinstance<T>> {
public:
    VCVSmodel() = default;
    VCVSmodel(const VCVSmodel&) = default;
    VCVSmodel(VCVSmodel&&) noexcept = default;
    ~VCVSmodel() override = default;
};

template <class T> class VCVSinstance : public PowerLegs<VCVSmodel<T>, 4> {
public:
    VCVSinstance() = default;
    VCVSinstance(VCVSinstance&&) noexcept = default;
    VCVSinstance(const VCVSinstance&) = delete;
    ~VCVSinstance() override = default;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::array<std::int32_t, 4> nodes{};
    std::array<ProbeSlot<T>, 1> probes{}; // I
};

extern template class VCVSmodel<solver_traits::Binary64T>;
extern template class VCVSmodel<solver_traits::Binary80T>;
extern template class VCVSinstance<solver_traits::Binary64T>;
extern template class VCVSinstance<solver_traits::Binary80T>;

} // namespace tarvex
