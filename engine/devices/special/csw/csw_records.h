// Records of the current-controlled switch (device type 20) as the device store keeps them.
// Instance: 2 leg texts; node cells of terminals 1-2; probe slots I.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class T> class CSWmodel : public ModelParent<CSWmodel<T>, CSWinstance<T>> {
public:
    CSWmodel() = default;
    CSWmodel(const CSWmodel&) = default;
    CSWmodel(CSWmodel&&) noexcept = default;
    ~CSWmodel() override = default;
};

template <class T> class CSWinstance : public PowerLegs<CSWmodel<T>, 2> {
public:
    CSWinstance() = default;
    CSWinstance(CSWinstance&&) noexcept = default;
    CSWinstance(const CSWinstance&) = delete;
    ~CSWinstance() override = default;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::array<std::int32_t, 2> nodes{};
    std::array<ProbeSlot<T>, 1> probes{}; // I
};

extern template class CSWmodel<solver_traits::Binary64T>;
extern template class CSWmodel<solver_traits::Binary80T>;
extern template class CSWinstance<solver_traits::Binary64T>;
extern template class CSWinstance<solver_traits::Binary80T>;

} // namespace tarvex
