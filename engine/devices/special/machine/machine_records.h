// Records of the state machine (device type 41) as the device store keeps them.
// Instance: no leg texts; no terminals.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class T> class Machinemodel : public ModelParent<Machinemodel<T>, Machineinstance<T>> {
public:
    Machinemodel() = default;
    Machinemodel(const Machinemodel&) = default;
    Machinemodel(Machinemodel&&) noexcept = default;
    ~Machinemodel() override = default;
};

template <class T> class Machineinstance : public PowerLegs<Machinemodel<T>, 0> {
public:
    Machineinstance() = default;
    Machineinstance(Machineinstance&&) noexcept = default;
    Machineinstance(const Machineinstance&) = delete;
    ~Machineinstance() override = default;

    std::wstring& Leg(std::int32_t) override { RaiseNoLegs(); }
    std::wstring& Leg2(std::int32_t) override { RaiseNoLegs(); }
    std::int32_t* Terminal(std::int32_t) override { RaiseNoTerminals(); }
};

extern template class Machinemodel<solver_traits::Binary64T>;
extern template class Machinemodel<solver_traits::Binary80T>;
extern template class Machineinstance<solver_traits::Binary64T>;
extern template class Machineinstance<solver_traits::Binary80T>;

} // namespace tarvex
