// Records of the uniform RC line (device type 0) as the device store keeps them. The line has
// no load of its own: set-up replaces it by a ladder of resistors with capacitors (or diodes)
// to terminal 3, its sections growing by the factor k from both ends towards the middle.
// Instance: 3 leg texts; node cells of terminals 1-3.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/scaffold/record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class T> class URCmodel : public ModelParent<URCmodel<T>, URCinstance<T>> {
public:
    using Real = typename T::Real;

    URCmodel() = default;
    URCmodel(const URCmodel&) = default;
    URCmodel(URCmodel&&) noexcept = default;
    ~URCmodel() override = default;

    Real k = 0;
    Real fmax = 0;
    Real rperl = 0;
    Real cperl = 0;
    Real isperl = 0;
    Real rsperl = 0;
    std::uint8_t given = 0; // UrcModelGiven masks
};

template <class T> class URCinstance : public NodalInstance<URCinstance<T>, URCmodel<T>, 3> {
public:
    using Real = typename T::Real;

    std::array<std::int32_t, 3> nodes{};
    Real length = 0;
    std::int32_t lumps = 0;
    std::uint8_t given = 0; // UrcInstanceGiven masks
};

TARVEX_EXTERN_DEVICE_RECORDS(URC)

} // namespace tarvex
