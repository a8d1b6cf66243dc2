// Records of the ODEV element (device type 43) as the device store keeps them.
// Instance: 5 leg texts; node cells of terminals 1-5; probe slots Io Ip In.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class T> class ODEVmodel : public ModelParent<ODEVmodel<T>, ODEVinstance<T>> {
public:
    ODEVmodel() = default;
    ODEVmodel(const ODEVmodel&) = default;
    ODEVmodel(ODEVmodel&&) noexcept = default;
    ~ODEVmodel() override = default;
};

template <class T> class ODEVinstance : public PowerLegs<ODEVmodel<T>, 5> {
public:
    ODEVinstance() = default;
    ODEVinstance(ODEVinstance&&) noexcept = default;
    ODEVinstance(const ODEVinstance&) = delete;
    ~ODEVinstance() override = default;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::array<std::int32_t, 5> nodes{};
    std::array<ProbeSlot<T>, 3> probes{};  // Io, Ip, In
    InstanceHandle b1Handle = kNoInstance; // the two generated behavioural sources
    InstanceHandle b2Handle = kNoInstance;
};

extern template class ODEVmodel<solver_traits::Binary64T>;
extern template class ODEVmodel<solver_traits::Binary80T>;
extern template class ODEVinstance<solver_traits::Binary64T>;
extern template class ODEVinstance<solver_traits::Binary80T>;

} // namespace tarvex
