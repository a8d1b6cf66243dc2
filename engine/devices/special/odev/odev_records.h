// Records of the ODEV element (device type 43) as the device store keeps them.
// The element is an output stage: terminal 1 the output, 2 and 3 the positive
// and negative supplies, 4 and 5 the controlling pair. It is simulated by two
// behavioural current sources made for it after parsing; it keeps their handles.
// Instance: 5 leg texts; node cells of terminals 1-5; probe slots Io Ip In.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/scaffold/record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class T> class ODEVmodel : public ModelParent<ODEVmodel<T>, ODEVinstance<T>> {};

enum OdevGivenBit : std::uint32_t { kOdevGivenGm1 = 1, kOdevGivenGm2 = 2, kOdevGivenIbias = 4 };

template <class T> class ODEVinstance : public NodalInstance<ODEVinstance<T>, ODEVmodel<T>, 5> {
public:
    using Real = typename T::Real;

    std::array<std::int32_t, 5> nodes{};
    InstanceHandle b1Handle = kNoInstance; // source from terminal 2 into terminal 1
    InstanceHandle b2Handle = kNoInstance; // source from terminal 3 into terminal 1
    Real gm1 = 0;                          // transconductance
    Real gm2 = 0;                          // square-law coefficient
    Real ibias = 0;                        // quiescent current
    std::array<ProbeSlot<T>, 3> probes{};  // Io, Ip, In
    std::uint32_t given = 0;               // OdevGivenBit
};

TARVEX_EXTERN_DEVICE_RECORDS(ODEV)

} // namespace tarvex
