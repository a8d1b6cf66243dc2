// Records of the charge-expression capacitor (device type 17) as the device store keeps them.
// Instance: 2 leg texts; node cells of terminals 1-2; probe slots I.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class T> class NLCmodel : public ModelParent<NLCmodel<T>, NLCinstance<T>> {
public:
    NLCmodel() = default;
    NLCmodel(const NLCmodel&) = default;
    NLCmodel(NLCmodel&&) noexcept = default;
    ~NLCmodel() override = default;
};

template <class T> class NLCinstance : public PowerLegs<NLCmodel<T>, 2> {
public:
    NLCinstance() = default;
    NLCinstance(NLCinstance&&) noexcept = default;
    NLCinstance(const NLCinstance&) = delete;
    ~NLCinstance() override = default;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::array<std::int32_t, 2> nodes{};
    std::array<ProbeSlot<T>, 1> probes{}; // I
};

extern template class NLCmodel<solver_traits::Binary64T>;
extern template class NLCmodel<solver_traits::Binary80T>;
extern template class NLCinstance<solver_traits::Binary64T>;
extern template class NLCinstance<solver_traits::Binary80T>;

} // namespace tarvex
