// Parameter tables and setters of the second switch model. A zero ilimit
// counts as not given; `sw` (the type word read as a flag) changes nothing.
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_value_type.h"
#include "engine/devices/special/sw2/sw2_device.h"

namespace tarvex {

namespace {

enum Sw2ParamId : std::uint32_t {
    kSw2ParamMtol = 1,
    kSw2ParamOff = 2,
    kSw2Sw = 101,
    kSw2Vt = 102,
    kSw2Vh = 103,
    kSw2Ron = 104,
    kSw2Roff = 105,
    kSw2Vser = 106,
    kSw2Ilimit = 107,
    kSw2OnewayId = 108,
    kSw2Epsilon = 109,
    kSw2NoiselessId = 110,
};

template <class T> using Sw2RealParam = RealParamField<SW2model<T>, typename T::Real>;

// The given bits are those of Sw2ModelFlag.
template <class T> const auto& Sw2ModelFields() {
    using M = SW2model<T>;
    static constexpr Sw2RealParam<T> kRows[] = {
        {kSw2Vt, &M::vt, 0},   {kSw2Vh, &M::vh, 1},     {kSw2Ron, &M::ron, 2},
        {kSw2Roff, &M::roff, 3}, {kSw2Vser, &M::vser, 4}, {kSw2Epsilon, &M::epsilon, 8},
    };
    return kRows;
}

} // namespace

const ParameterRow SW2instanceParams[2] = {
    {L"mtol", kSw2ParamMtol, kParamReal},
    {L"off", kSw2ParamOff, kParamFlag},
};

const ParameterRow SW2modelParams[10] = {
    {L"sw", kSw2Sw, kParamFlag},          {L"vt", kSw2Vt, kParamReal},
    {L"vh", kSw2Vh, kParamReal},          {L"ron", kSw2Ron, kParamReal},
    {L"roff", kSw2Roff, kParamReal},      {L"vser", kSw2Vser, kParamReal},
    {L"ilimit", kSw2Ilimit, kParamReal},  {L"epsilon", kSw2Epsilon, kParamReal},
    {L"oneway", kSw2OnewayId, kParamFlag}, {L"noiseless", kSw2NoiselessId, kParamFlag},
};

template <class T>
std::uint32_t SW2param(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance) {
    auto& here = static_cast<SW2instance<T>&>(*instance);
    switch (id) {
    case kSw2ParamMtol:
        here.mtol = AsReal(*value);
        return 0;
    case kSw2ParamOff:
        here.offFlag = AsInteger(*value) != 0;
        return 0;
    default:
        return 5;
    }
}

template <class T>
std::uint32_t SW2mParam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENmodel* generic) {
    using R = typename T::Real;
    auto& model = static_cast<SW2model<T>&>(*generic);
    if (StoreParamById(model, Sw2ModelFields<T>(), id, *value) == 0) return 0;
    switch (id) {
    case kSw2Sw:
        return 0;
    case kSw2Ilimit: {
        const R x = AsReal(*value);
        if (x != R(0)) {
            model.ilimit = x;
            model.given |= kSw2IlimitGiven;
        }
        return 0;
    }
    case kSw2OnewayId:
        model.given |= kSw2Oneway;
        return 0;
    case kSw2NoiselessId:
        if (AsInteger(*value) != 0)
            model.given |= kSw2Noiseless;
        else
            model.given &= static_cast<std::uint16_t>(~kSw2Noiseless);
        return 0;
    default:
        return 5;
    }
}

#define TARVEX_SW2_PARAMS(T)                                                                                 \
    template std::uint32_t SW2param<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENinstance*);  \
    template std::uint32_t SW2mParam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENmodel*);
TARVEX_SW2_PARAMS(solver_traits::Binary64T)
TARVEX_SW2_PARAMS(solver_traits::Binary80T)
#undef TARVEX_SW2_PARAMS

} // namespace tarvex
