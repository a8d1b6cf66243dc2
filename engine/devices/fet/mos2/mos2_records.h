// Records of the level 2 MOSFET (device type 12) as the device store keeps them:
// the family's records (mos_records.h) with the analytical channel's own
// parameters (short- and narrow-channel threshold terms, the critical-field
// mobility, velocity saturation, weak inversion).
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/fet/mos_shared/mos_records.h"
#include "engine/devices/scaffold/record_bases.h"

namespace tarvex {

template <class T> class MOS2instance;

template <class T> class MOS2model : public MosModelBase<MOS2model<T>, MOS2instance<T>, T> {
public:
    using Real = typename T::Real;

    MOS2model() = default;
    MOS2model(const MOS2model&) = default;
    MOS2model(MOS2model&&) noexcept = default;
    ~MOS2model() override = default;

    Real lambda = 0;
    Real pbsw = 0;  // only compared with pb
    Real nfs = 0;   // fast surface-state density (cm^-2)
    Real delta = 0; // width effect on the threshold
    Real uexp = 0, ucrit = 0;
    Real vmax = 0; // carrier drift velocity limit (m/s), 0: none
    Real xj = 0;   // metallurgical junction depth
    Real neff = 0; // channel-charge coefficient of velocity saturation
};

template <class T> class MOS2instance : public MosInstanceBase<MOS2model<T>, T> {};

TARVEX_EXTERN_DEVICE_RECORDS(MOS2)

} // namespace tarvex
