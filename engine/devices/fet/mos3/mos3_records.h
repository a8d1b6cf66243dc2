// Records of the level 3 MOSFET (device type 13) as the device store keeps them:
// the family's records (mos_records.h) with the semi-empirical short-channel
// model's own parameters and the constants the temperature slot derives.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/fet/mos_shared/mos_records.h"
#include "engine/devices/scaffold/record_bases.h"

namespace tarvex {

template <class T> class MOS3instance;

template <class T> class MOS3model : public MosModelBase<MOS3model<T>, MOS3instance<T>, T> {
public:
    using Real = typename T::Real;

    MOS3model() = default;
    MOS3model(const MOS3model&) = default;
    MOS3model(MOS3model&&) noexcept = default;
    ~MOS3model() override = default;

    Real eta = 0;   // drain-voltage feedback on the threshold
    Real xj = 0;    // metallurgical junction depth
    Real delta = 0; // width effect on the threshold
    Real nfs = 0;   // fast surface-state density (cm^-2)
    Real theta = 0; // mobility modulation
    Real vmax = 0;  // carrier drift velocity limit (m/s), 0: none
    Real kappa = 0; // saturation-field factor
    Real alpha = 0; // 2 eps_si / (q nsub), 0 without nsub
    Real narrowFactor = 0;
};

template <class T> class MOS3instance : public MosInstanceBase<MOS3model<T>, T> {};

TARVEX_EXTERN_DEVICE_RECORDS(MOS3)

} // namespace tarvex
