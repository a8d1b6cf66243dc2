// Records of the voltage-controlled switch (device type 30) as the device store keeps them.
// Instance: 4 leg texts; node cells of terminals 1-4; probe slots I.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class T> class SWmodel : public ModelParent<SWmodel<T>, SWinstance<T>> {
public:
    SWmodel() = default;
    SWmodel(const SWmodel&) = default;
    SWmodel(SWmodel&&) noexcept = default;
    ~SWmodel() override = default;
};

template <class T> class SWinstance : public PowerLegs<SWmodel<T>, 4> {
public:
    SWinstance() = default;
    SWinstance(SWinstance&&) noexcept = default;
    SWinstance(const SWinstance&) = delete;
    ~SWinstance() override = default;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::array<std::int32_t, 4> nodes{};
    std::array<ProbeSlot<T>, 1> probes{}; // I
};

extern template class SWmodel<solver_traits::Binary64T>;
extern template class SWmodel<solver_traits::Binary80T>;
extern template class SWinstance<solver_traits::Binary64T>;
extern template class SWinstance<solver_traits::Binary80T>;

} // namespace tarvex
