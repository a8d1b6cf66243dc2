// Records of the FRA source (device type 44) as the device store keeps them.
// Instance: 2 leg texts; node cells of terminals 1-2; probe slots I.
// A new instance starts with the defaults of the source, not all zero.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class T> class SPECTmodel : public ModelParent<SPECTmodel<T>, SPECTinstance<T>> {
public:
    SPECTmodel() = default;
    SPECTmodel(const SPECTmodel&) = default;
    SPECTmodel(SPECTmodel&&) noexcept = default;
    ~SPECTmodel() override = default;
};

template <class T> class SPECTinstance : public PowerLegs<SPECTmodel<T>, 2> {
public:
    using Real = typename T::Real;

    SPECTinstance() = default;
    SPECTinstance(SPECTinstance&&) noexcept = default;
    SPECTinstance(const SPECTinstance&) = delete;
    ~SPECTinstance() override = default;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::array<std::int32_t, 2> nodes{};
    std::array<ProbeSlot<T>, 1> probes{}; // I
    Real oct = 4.0;                       // frequency points per octave
    Real rpar = 0.001;
    Real conductance = 1000.0; // 1/rpar
    std::int32_t refNode = -1; // -1: no reference node (0 V)
    bool enabled = true;
    Real lastTime = -1.0; // time of the last stimulus evaluation
};

extern template class SPECTmodel<solver_traits::Binary64T>;
extern template class SPECTmodel<solver_traits::Binary80T>;
extern template class SPECTinstance<solver_traits::Binary64T>;
extern template class SPECTinstance<solver_traits::Binary80T>;

} // namespace tarvex
