// Records of the BSIM3 MOSFET (device type 7) as the device store keeps them.
// Instance: 4 leg texts; node cells of terminals 1-4 then 3 internal nodes; probe slots Id Ig Ib Is.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>
#include <string>

namespace tarvex {

template <class T> class BSIM3model : public ModelParent<BSIM3model<T>, BSIM3instance<T>> {
public:
    BSIM3model() = default;
    BSIM3model(const BSIM3model&) = default;
    BSIM3model(BSIM3model&&) noexcept = default;
    ~BSIM3model() override = default;

    std::wstring version; // text of the "version" parameter
};

template <class T> class BSIM3instance : public PowerLegs<BSIM3model<T>, 4> {
public:
    BSIM3instance() = default;
    BSIM3instance(BSIM3instance&&) noexcept = default;
    BSIM3instance(const BSIM3instance&) = delete;
    ~BSIM3instance() override = default;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::array<std::int32_t, 7> nodes{};
    std::array<ProbeSlot<T>, 4> probes{}; // Id, Ig, Ib, Is
};

extern template class BSIM3model<solver_traits::Binary64T>;
extern template class BSIM3model<solver_traits::Binary80T>;
extern template class BSIM3instance<solver_traits::Binary64T>;
extern template class BSIM3instance<solver_traits::Binary80T>;

} // namespace tarvex
