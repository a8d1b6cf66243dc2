// Records of the JFET (device type 26) as the device store keeps them.
// Instance: 3 leg texts; node cells of terminals 1-3 then 2 internal nodes; probe slots Id Ig Is.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class T> class JFETmodel : public ModelParent<JFETmodel<T>, JFETinstance<T>> {
public:
    JFETmodel() = default;
    JFETmodel(const JFETmodel&) = default;
    JFETmodel(JFETmodel&&) noexcept = default;
    ~JFETmodel() override = default;
};

template <class T> class JFETinstance : public PowerLegs<JFETmodel<T>, 3> {
public:
    JFETinstance() = default;
    JFETinstance(JFETinstance&&) noexcept = default;
    JFETinstance(const JFETinstance&) = delete;
    ~JFETinstance() override = default;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::array<std::int32_t, 5> nodes{};
    std::array<ProbeSlot<T>, 3> probes{}; // Id, Ig, Is
};

extern template class JFETmodel<solver_traits::Binary64T>;
extern template class JFETmodel<solver_traits::Binary80T>;
extern template class JFETinstance<solver_traits::Binary64T>;
extern template class JFETinstance<solver_traits::Binary80T>;

} // namespace tarvex
