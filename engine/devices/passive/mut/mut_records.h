// Records of the mutual inductance (device type 24): a coupling of two linear
// inductors, which both get branch equations.
// Instance: no leg texts; no terminals.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/core/solver_traits.h"
#include "engine/devices/scaffold/record_bases.h"

#include <array>
#include <cstdint>
#include <string>

namespace tarvex {

inline constexpr std::uint8_t kMutCoefficientGiven = 0x1;

template <class T> class MUTmodel : public ModelParent<MUTmodel<T>, MUTinstance<T>> {};

template <class T> class MUTinstance : public TerminallessInstance<MUTmodel<T>> {
public:
    using Real = typename T::Real;

    Real k = 0;      // coupling coefficient after clamping
    Real mutual = 0; // M, computed at set-up
    std::wstring inductor1; // names as written on the card
    std::wstring inductor2;
    InstanceHandle handle1 = kNoInstance;
    InstanceHandle handle2 = kNoInstance;
    Real* element12 = nullptr; // (branch 1, branch 2)
    Real* element21 = nullptr; // (branch 2, branch 1)
    std::uint8_t flags = 0;
};

TARVEX_EXTERN_DEVICE_RECORDS(MUT)

} // namespace tarvex
