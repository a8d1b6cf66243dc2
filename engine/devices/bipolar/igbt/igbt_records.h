// Records of the IGBT (device type 42) as the device store keeps them.
// Instance: 3 leg texts; node cells of terminals 1-3 then 2 internal nodes; probe slots Id Ig Is.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class T> class IGBTmodel : public ModelParent<IGBTmodel<T>, IGBTinstance<T>> {
public:
    IGBTmodel() = default;
    IGBTmodel(const IGBTmodel&) = default;
    IGBTmodel(IGBTmodel&&) noexcept = default;
    ~IGBTmodel() override = default;
};

template <class T> class IGBTinstance : public PowerLegs<IGBTmodel<T>, 3> {
public:
    IGBTinstance() = default;
    IGBTinstance(IGBTinstance&&) noexcept = default;
    IGBTinstance(const IGBTinstance&) = delete;
    ~IGBTinstance() override = default;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::array<std::int32_t, 5> nodes{};
    std::array<ProbeSlot<T>, 3> probes{};   // Id, Ig, Is
    InstanceHandle mosHandle = kNoInstance; // the generated VDMOS instance
    InstanceHandle cdgHandle = kNoInstance; // the generated gate-drain capacitor
};

extern template class IGBTmodel<solver_traits::Binary64T>;
extern template class IGBTmodel<solver_traits::Binary80T>;
extern template class IGBTinstance<solver_traits::Binary64T>;
extern template class IGBTinstance<solver_traits::Binary80T>;

} // namespace tarvex
