// Records of the level 1 MOSFET (device type 11) as the device store keeps them:
// the family's records (mos_records.h) with the square law's channel-length
// modulation.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/fet/mos_shared/mos_records.h"
#include "engine/devices/scaffold/record_bases.h"

namespace tarvex {

template <class T> class MOS1instance;

template <class T> class MOS1model : public MosModelBase<MOS1model<T>, MOS1instance<T>, T> {
public:
    using Real = typename T::Real;

    MOS1model() = default;
    MOS1model(const MOS1model&) = default;
    MOS1model(MOS1model&&) noexcept = default;
    ~MOS1model() override = default;

    Real lambda = 0;
};

// Its channel's body-effect terms at zero bulk bias live with the family's
// hot fields (sqrtPhi, bodyArgAtZero), where the load reads them.
template <class T> class MOS1instance : public MosInstanceBase<MOS1model<T>, T> {};

TARVEX_EXTERN_DEVICE_RECORDS(MOS1)

} // namespace tarvex
