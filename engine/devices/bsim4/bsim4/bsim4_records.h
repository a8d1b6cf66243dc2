// Records of the BSIM4 MOSFET (device type 8) as the device store keeps them.
// Instance: 4 leg texts; node cells of terminals 1-4 then 8 internal nodes; probe slots Id Ig Ib Is.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>
#include <string>

namespace tarvex {

template <class T> class BSIM4model : public ModelParent<BSIM4model<T>, BSIM4instance<T>> {
public:
    BSIM4model() = default;
    BSIM4model(const BSIM4model&) = default;
    BSIM4model(BSIM4model&&) noexcept = default;
    ~BSIM4model() override = default;

    std::wstring version; // text of the "version" parameter
};

template <class T> class BSIM4instance : public PowerLegs<BSIM4model<T>, 4> {
public:
    BSIM4instance() = default;
    BSIM4instance(BSIM4instance&&) noexcept = default;
    BSIM4instance(const BSIM4instance&) = delete;
    ~BSIM4instance() override = default;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::array<std::int32_t, 12> nodes{};
    std::array<ProbeSlot<T>, 4> probes{}; // Id, Ig, Ib, Is
};

extern template class BSIM4model<solver_traits::Binary64T>;
extern template class BSIM4model<solver_traits::Binary80T>;
extern template class BSIM4instance<solver_traits::Binary64T>;
extern template class BSIM4instance<solver_traits::Binary80T>;

} // namespace tarvex
