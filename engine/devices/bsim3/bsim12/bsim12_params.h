// The parameter setters the BSIM1 and BSIM2 MOSFETs share: the instance's
// geometry, initial conditions and off flag (one table for both), and a model
// parameter kept by its id: the polarity rows, the bin limits that only choose
// a model (accepted, nothing kept) and every other row as a real.
#pragma once

#include "engine/devices/bsim3/bsim12/bsim12_frame.h"
#include "engine/devices/registry/device_record_bases.h"
#include "engine/devices/scaffold/fet_params.h"
#include "engine/expr/param_variant.h"

#include <cstdint>

namespace tarvex {

template <class T, class I>
std::uint32_t Bsim12SetInstanceParam(GENinstance* instance, std::uint32_t id, ParamVariant<T>& value) {
    using R = typename T::Real;
    static constexpr RealParamField<I, R> kReals[] = {
        {1, &I::w, kB12GivenW},          {2, &I::l, kB12GivenL},          {3, &I::as, kB12GivenAs},
        {4, &I::ad, kB12GivenAd},        {5, &I::ps, kB12GivenPs},        {6, &I::pd, kB12GivenPd},
        {7, &I::nrs, kB12GivenNrs},      {8, &I::nrd, kB12GivenNrd},      {10, &I::icVBS, kB12GivenIcvbs},
        {11, &I::icVDS, kB12GivenIcvds}, {12, &I::icVGS, kB12GivenIcvgs},
    };
    static constexpr RealParamField<I, std::int32_t> kFlags[] = {{9, &I::off, kNoGivenBit}};
    return FetSetInstanceParam(static_cast<I&>(*instance), kReals, kFlags,
                               FetInitialConditionParam{kBsim12IcParam, kB12GivenIcvds, kB12GivenIcvgs,
                                                        kB12GivenIcvbs},
                               id, value);
}

// Ids M::kFirstId .. M::kLastId; M::kNmos and M::kPmos set the polarity, the
// rows from M::kLmin on are accepted and ignored.
template <class T, class M> std::uint32_t Bsim12SetModelParam(M& model, std::uint32_t id, const ParamVariant<T>& value) {
    if (id < M::kFirstId || id > M::kLastId) return 5;
    if (id == M::kNmos || id == M::kPmos) {
        model.type = id == M::kNmos ? 1 : -1;
        model.SetGiven(M::kNmos);
        return 0;
    }
    if (id >= M::kLmin) return 0;
    model.P(id) = AsReal(value);
    model.SetGiven(id);
    return 0;
}

} // namespace tarvex
