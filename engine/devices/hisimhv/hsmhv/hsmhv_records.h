// Records of the HiSIM-HV MOSFET (device type 40) as the device store keeps them.
// Instance: 6 leg texts; node cells of terminals 1-4 then 10 internal nodes.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>
#include <string>

namespace tarvex {

template <class T> class HSMHVmodel : public ModelParent<HSMHVmodel<T>, HSMHVinstance<T>> {
public:
    HSMHVmodel() = default;
    HSMHVmodel(const HSMHVmodel&) = default;
    HSMHVmodel(HSMHVmodel&&) noexcept = default;
    ~HSMHVmodel() override = default;

    std::wstring version; // text of the "version" parameter
};

template <class T> class HSMHVinstance : public PowerLegs<HSMHVmodel<T>, 6> {
public:
    HSMHVinstance() = default;
    HSMHVinstance(HSMHVinstance&&) noexcept = default;
    HSMHVinstance(const HSMHVinstance&) = delete;
    ~HSMHVinstance() override = default;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::array<std::int32_t, 14> nodes{};
};

extern template class HSMHVmodel<solver_traits::Binary64T>;
extern template class HSMHVmodel<solver_traits::Binary80T>;
extern template class HSMHVinstance<solver_traits::Binary64T>;
extern template class HSMHVinstance<solver_traits::Binary80T>;

} // namespace tarvex
