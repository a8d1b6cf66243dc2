// The lossy line's parameter tables and setters. The initial port values may come one by one
// or as the ic list (v1, i1, v2, i2); the model's flags choose the interpolation and the step
// limit, the last one read winning.
#include "engine/devices/lines/ltra/ltra_device.h"
#include "engine/devices/registry/param_value_type.h"

namespace tarvex {

const ParameterRow LTRAinstanceParams[5] = {
    {L"v1", 6, kParamReal}, {L"v2", 8, kParamReal},      {L"i1", 7, kParamReal},
    {L"i2", 9, kParamReal}, {L"ic", 10, kParamRealList},
};

const ParameterRow LTRAmodelParams[18] = {
    {L"ltra", 0, kParamFlag},
    {L"r", 1, kParamReal},
    {L"l", 2, kParamReal},
    {L"g", 3, kParamReal},
    {L"c", 4, kParamReal},
    {L"len", 5, kParamReal},
    {L"rel", 11, kParamReal},
    {L"abs", 12, kParamReal},
    {L"nocontrol", 28, kParamFlag},
    {L"steplimit", 32, kParamFlag},
    {L"nosteplimit", 33, kParamFlag},
    {L"lininterp", 34, kParamFlag},
    {L"quadinterp", 35, kParamFlag},
    {L"mixedinterp", 36, kParamFlag},
    {L"truncnr", 46, kParamFlag},
    {L"truncdontcut", 47, kParamFlag},
    {L"compactrel", 42, kParamReal},
    {L"compactabs", 43, kParamReal},
};

template <class T>
std::uint32_t LTRAparam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value,
                        GENinstance* instance) {
    using R = typename T::Real;
    auto& here = static_cast<LTRAinstance<T>&>(*instance);
    R* const fields[4] = {&here.v1ic, &here.i1ic, &here.v2ic, &here.i2ic};
    if (id == 10) {
        const std::vector<R>& list = AsRealList(*value);
        if (list.empty() || list.size() > 4) return 5;
        for (std::size_t k = 0; k < list.size(); ++k)
            *fields[k] = list[k];
        return 0;
    }
    if (id < 6 || id > 9) return 5;
    *fields[id - 6] = AsReal(*value);
    here.given |= static_cast<std::uint8_t>(1u << (id - 6));
    return 0;
}

template <class T>
std::uint32_t LTRAmParam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENmodel* model) {
    auto& m = static_cast<LTRAmodel<T>&>(*model);
    switch (id) {
    case 0:
        return 0;
    case 1:
        m.r = AsReal(*value), m.given |= 0x1;
        return 0;
    case 2:
        m.l = AsReal(*value), m.given |= 0x4;
        return 0;
    case 3:
        m.g = AsReal(*value), m.given |= 0x2;
        return 0;
    case 4:
        m.c = AsReal(*value), m.given |= 0x8;
        return 0;
    case 5:
        m.len = AsReal(*value), m.given |= 0x10;
        return 0;
    case 11:
        m.relTol = AsReal(*value), m.options |= 0x1;
        return 0;
    case 12:
        m.absTol = AsReal(*value), m.options |= 0x2;
        return 0;
    case 28:
        m.stepControl = kLtraNoControl;
        return 0;
    case 32:
    case 33:
        m.stepLimit = static_cast<std::int32_t>(id);
        return 0;
    case 34:
    case 35:
    case 36:
        m.interpolation = static_cast<std::int32_t>(id);
        return 0;
    case 46:
        m.options |= 0x4;
        return 0;
    case 47:
        m.options |= 0x8;
        return 0;
    case 42:
        m.compactRel = AsReal(*value);
        return 0;
    case 43:
        m.compactAbs = AsReal(*value);
        return 0;
    default:
        return 5;
    }
}

#define TARVEX_LTRA_PARAMS_INSTANTIATE(T)                                                                    \
    template std::uint32_t LTRAparam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*,               \
                                        GENinstance*);                                                       \
    template std::uint32_t LTRAmParam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENmodel*);

TARVEX_LTRA_PARAMS_INSTANTIATE(solver_traits::Binary64T)
TARVEX_LTRA_PARAMS_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex
