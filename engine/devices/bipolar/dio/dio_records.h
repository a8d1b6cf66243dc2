// Records of the junction diode (device type 21) as the device store keeps them.
// Instance: 2 leg texts; node cells of terminals 1-2 then 3 internal nodes; probe slots I.
// Diode instances are copyable: set-up duplicates them, and a growing instance
// vector relocates them by copying (they have no move constructor).
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class T> class DIOmodel : public ModelParent<DIOmodel<T>, DIOinstance<T>> {
public:
    DIOmodel() = default;
    DIOmodel(const DIOmodel&) = default;
    DIOmodel(DIOmodel&&) noexcept = default;
    ~DIOmodel() override = default;
};

template <class T> class DIOinstance : public PowerLegs<DIOmodel<T>, 2> {
public:
    DIOinstance() = default;
    DIOinstance(const DIOinstance&) = default;
    ~DIOinstance() override = default;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::array<std::int32_t, 5> nodes{};
    std::array<ProbeSlot<T>, 1> probes{}; // I
};

extern template class DIOmodel<solver_traits::Binary64T>;
extern template class DIOmodel<solver_traits::Binary80T>;
extern template class DIOinstance<solver_traits::Binary64T>;
extern template class DIOinstance<solver_traits::Binary80T>;

} // namespace tarvex
