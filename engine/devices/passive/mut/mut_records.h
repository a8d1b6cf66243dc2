// Records of the mutual inductance (device type 24) as the device store keeps them.
// Instance: no leg texts; no terminals.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class T> class MUTmodel : public ModelParent<MUTmodel<T>, MUTinstance<T>> {
public:
    MUTmodel() = default;
    MUTmodel(const MUTmodel&) = default;
    MUTmodel(MUTmodel&&) noexcept = default;
    ~MUTmodel() override = default;
};

template <class T> class MUTinstance : public PowerLegs<MUTmodel<T>, 0> {
public:
    MUTinstance() = default;
    MUTinstance(MUTinstance&&) noexcept = default;
    MUTinstance(const MUTinstance&) = delete;
    ~MUTinstance() override = default;

    std::wstring& Leg(std::int32_t) override { RaiseNoLegs(); }
    std::wstring& Leg2(std::int32_t) override { RaiseNoLegs(); }
    std::int32_t* Terminal(std::int32_t) override { RaiseNoTerminals(); }

    InstanceHandle handle1 = kNoInstance; // the two coupled inductors
    InstanceHandle handle2 = kNoInstance;
    typename T::Real coupling = 0; // coupling coefficient
};

extern template class MUTmodel<solver_traits::Binary64T>;
extern template class MUTmodel<solver_traits::Binary80T>;
extern template class MUTinstance<solver_traits::Binary64T>;
extern template class MUTinstance<solver_traits::Binary80T>;

} // namespace tarvex
