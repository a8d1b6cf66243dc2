// The parameter rows the BSIM1 and BSIM2 MOSFETs share: the instance's
// geometry, initial conditions and off flag (one table for both), and the place
// of a model parameter kept by its id.
#pragma once

#include "engine/devices/bsim3/bsim12/bsim12_frame.h"
#include "engine/devices/registry/device_record_bases.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_value_type.h"
#include "engine/expr/param_variant.h"

#include <cstdint>

namespace tarvex {

// The instance parameters of both models (the vds, vgs and vbs initial values
// also as the ic list); off keeps no given bit, its value is the flag.
template <class T, class I>
constexpr ParamList<T, I> kBsim12InitialConditions = {
    3, {{{&I::icVDS, kFetGivenIcvds}, {&I::icVGS, kFetGivenIcvgs}, {&I::icVBS, kFetGivenIcvbs}}}};

template <class T, class I>
constexpr ParamRow<T, I> kBsim12InstanceRows[] = {
    {L"l", kBsim12LParam, kParamReal, &I::l, kFetGivenL, L"Channel length"},
    {L"w", kBsim12WParam, kParamReal, &I::w, kFetGivenW, L"Channel width"},
    {L"ad", kBsim12AdParam, kParamReal, &I::ad, kFetGivenAd, L"Drain diffusion area"},
    {L"as", kBsim12AsParam, kParamReal, &I::as, kFetGivenAs, L"Source diffusion area"},
    {L"pd", kBsim12PdParam, kParamReal, &I::pd, kFetGivenPd, L"Drain junction perimeter"},
    {L"ps", kBsim12PsParam, kParamReal, &I::ps, kFetGivenPs, L"Source junction perimeter"},
    {L"nrd", kBsim12NrdParam, kParamReal, &I::nrd, kFetGivenNrd, L"Number of squares of the drain diffusion"},
    {L"nrs", kBsim12NrsParam, kParamReal, &I::nrs, kFetGivenNrs,
     L"Number of squares of the source diffusion"},
    {L"off", kBsim12OffParam, kParamFlag, &I::off, kNoGivenBit, L"Device initially off"},
    {L"vds", kBsim12VdsParam, kParamReal, &I::icVDS, kFetGivenIcvds, L"Initial drain-source voltage"},
    {L"vgs", kBsim12VgsParam, kParamReal, &I::icVGS, kFetGivenIcvgs, L"Initial gate-source voltage"},
    {L"vbs", kBsim12VbsParam, kParamReal, &I::icVBS, kFetGivenIcvbs, L"Initial bulk-source voltage"},
    {L"ic", kBsim12IcParam, kParamRealList, &kBsim12InitialConditions<T, I>, kNoGivenBit,
     L"Initial vds, vgs, vbs"},
};

// A model parameter kept by its id (M::kFirstId on) in the model's array.
template <class M> constexpr ParamAt<&M::params> ById(std::uint32_t id) {
    return {id - M::kFirstId};
}

} // namespace tarvex
