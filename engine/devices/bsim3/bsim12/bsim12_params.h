// The parameter rows the BSIM1 and BSIM2 MOSFETs share: the instance's
// geometry, initial conditions and off flag (one table for both), the model
// rows both lists start and end with, and the place of a model parameter kept
// by its id.
#pragma once

#include "engine/devices/bsim3/bsim12/bsim12_frame.h"
#include "engine/devices/registry/device_record_bases.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_row_parts.h"
#include "engine/devices/registry/param_value_type.h"
#include "engine/devices/scaffold/fet_instance_rows.h"
#include "engine/expr/param_variant.h"

#include <cstdint>

namespace tarvex {

// The instance parameters of both models: the FET frame's size rows, then
// the vds, vgs and vbs initial values, also as the ic list.
template <class T, class I>
constexpr ParamRow<T, I> kBsim12OwnInstanceRows[] = {
    {L"vds", kBsim12VdsParam, kParamReal, &I::icVDS, kFetGivenIcvds, L"Initial drain-source voltage"},
    {L"vgs", kBsim12VgsParam, kParamReal, &I::icVGS, kFetGivenIcvgs, L"Initial gate-source voltage"},
    {L"vbs", kBsim12VbsParam, kParamReal, &I::icVBS, kFetGivenIcvbs, L"Initial bulk-source voltage"},
    {L"ic", kBsim12IcParam, kParamRealList, &kFetInitialConditions<T, I>, kNoGivenBit,
     L"Initial vds, vgs, vbs"},
};

template <class T, class I>
constexpr auto kBsim12InstanceRows = JoinParamRows(kFetSizeRows<T, I>, kBsim12OwnInstanceRows<T, I>);

// A model parameter kept by its id (M::kFirstId on) in the model's array.
template <class M> constexpr ParamAt<&M::params> ById(std::uint32_t id) {
    return {id - M::kFirstId};
}

// A real model parameter kept by its id, with the id as its given bit.
template <class T, class M>
constexpr ParamRow<T, M> ByIdRow(const wchar_t* keyword, std::uint32_t id, const wchar_t* help) {
    return {keyword, id, kParamReal, ById<M>(id), id, help};
}

// The model rows both lists start with (the ids of Bsim12LeadingParam), kept
// by id with the id as given bit.
template <class T, class M>
constexpr ParamRow<T, M> kBsim12LeadingModelRows[] = {
    {L"vfb", kB12Vfb, kParamReal, ById<M>(kB12Vfb), kB12Vfb, L"Flat-band voltage"},
    {L"lvfb", kB12Lvfb, kParamReal, ById<M>(kB12Lvfb), kB12Lvfb, L"Length dependence of vfb"},
    {L"wvfb", kB12Wvfb, kParamReal, ById<M>(kB12Wvfb), kB12Wvfb, L"Width dependence of vfb"},
    {L"phi", kB12Phi, kParamReal, ById<M>(kB12Phi), kB12Phi, L"Strong inversion surface potential"},
    {L"lphi", kB12Lphi, kParamReal, ById<M>(kB12Lphi), kB12Lphi, L"Length dependence of phi"},
    {L"wphi", kB12Wphi, kParamReal, ById<M>(kB12Wphi), kB12Wphi, L"Width dependence of phi"},
    {L"k1", kB12K1, kParamReal, ById<M>(kB12K1), kB12K1, L"First body effect coefficient"},
    {L"lk1", kB12Lk1, kParamReal, ById<M>(kB12Lk1), kB12Lk1, L"Length dependence of k1"},
    {L"wk1", kB12Wk1, kParamReal, ById<M>(kB12Wk1), kB12Wk1, L"Width dependence of k1"},
    {L"k2", kB12K2, kParamReal, ById<M>(kB12K2), kB12K2, L"Second body effect coefficient"},
    {L"lk2", kB12Lk2, kParamReal, ById<M>(kB12Lk2), kB12Lk2, L"Length dependence of k2"},
    {L"wk2", kB12Wk2, kParamReal, ById<M>(kB12Wk2), kB12Wk2, L"Width dependence of k2"},
};

// The model rows both lists end with (the ids of Bsim12ClosingParam, from
// M::kCgso on); where xpart goes is the model's. The polarity words choose the
// type whatever value they carry, given under nmos' id; the bin limits only
// choose a model and are accepted.
template <class T, class M>
constexpr ParamRowArray<ParamRow<T, M>, 20> Bsim12ClosingModelRows(ParamField<T, M, nullptr> xpart,
                                                                   ParamGiven<M, nullptr> xpartGiven) {
    const ParamRowArray<ParamRow<T, M>, 4> binLimits =
        IgnoredBinLimitRows<T, M>(M::kLmin, M::kLmax, M::kWmin, M::kWmax);
    return {{
        ByIdRow<T, M>(L"cgso", M::kCgso, L"Gate-source overlap capacitance per width"),
        ByIdRow<T, M>(L"cgdo", M::kCgdo, L"Gate-drain overlap capacitance per width"),
        ByIdRow<T, M>(L"cgbo", M::kCgbo, L"Gate-bulk overlap capacitance per length"),
        {L"xpart", M::kXpart, kParamReal, xpart, xpartGiven, L"Channel charge partition"},
        ByIdRow<T, M>(L"rsh", M::kRsh, L"Drain and source diffusion sheet resistance"),
        ByIdRow<T, M>(L"js", M::kJs, L"Bulk junction saturation current per area"),
        ByIdRow<T, M>(L"pb", M::kPb, L"Bottom junction potential"),
        ByIdRow<T, M>(L"mj", M::kMj, L"Bottom junction grading coefficient"),
        ByIdRow<T, M>(L"pbsw", M::kPbsw, L"Sidewall junction potential"),
        ByIdRow<T, M>(L"mjsw", M::kMjsw, L"Sidewall junction grading coefficient"),
        ByIdRow<T, M>(L"cj", M::kCj, L"Bottom junction capacitance per area"),
        ByIdRow<T, M>(L"cjsw", M::kCjsw, L"Sidewall junction capacitance per length"),
        ByIdRow<T, M>(L"wdf", M::kWdf, L"Default width of the drain and source diffusions (um)"),
        ByIdRow<T, M>(L"dell", M::kDell, L"Length reduction of the drain and source diffusions"),
        {L"nmos", M::kNmos, kParamFlag, Constant(&M::type, 1), M::kNmos, L"N-channel model"},
        {L"pmos", M::kPmos, kParamFlag, Constant(&M::type, -1), M::kNmos, L"P-channel model"},
        binLimits.rows[0],
        binLimits.rows[1],
        binLimits.rows[2],
        binLimits.rows[3],
    }};
}

} // namespace tarvex
