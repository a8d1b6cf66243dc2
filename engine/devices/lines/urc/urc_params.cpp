// The uniform RC line's parameter tables and setters. n is kept as a whole number of lumps,
// truncated towards zero; the model's type keyword is accepted and changes nothing.
#include "engine/devices/lines/urc/urc_device.h"
#include "engine/devices/registry/param_value_type.h"

namespace tarvex {

const ParameterRow URCinstanceParams[2] = {
    {L"l", 1, kParamReal},
    {L"n", 2, kParamReal},
};

const ParameterRow URCmodelParams[7] = {
    {L"k", 101, kParamReal},     {L"fmax", 102, kParamReal},   {L"rperl", 103, kParamReal},
    {L"cperl", 104, kParamReal}, {L"isperl", 105, kParamReal}, {L"rsperl", 106, kParamReal},
    {L"urc", 107, kParamFlag},
};

template <class T>
std::uint32_t URCparam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value,
                       GENinstance* instance) {
    auto& here = static_cast<URCinstance<T>&>(*instance);
    switch (id) {
    case 1:
        here.length = AsReal(*value);
        here.given |= 1;
        return 0;
    case 2:
        here.lumps = static_cast<std::int32_t>(AsReal(*value));
        here.given |= 2;
        return 0;
    default:
        return 5;
    }
}

template <class T>
std::uint32_t URCmParam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENmodel* model) {
    using R = typename T::Real;
    auto& m = static_cast<URCmodel<T>&>(*model);
    if (id == 107) return 0;
    R* const fields[6] = {&m.k, &m.fmax, &m.rperl, &m.cperl, &m.isperl, &m.rsperl};
    if (id < 101 || id > 106) return 5;
    *fields[id - 101] = AsReal(*value);
    m.given |= static_cast<std::uint8_t>(1u << (id - 101));
    return 0;
}

#define TARVEX_URC_PARAMS_INSTANTIATE(T)                                                                     \
    template std::uint32_t URCparam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENinstance*); \
    template std::uint32_t URCmParam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENmodel*);

TARVEX_URC_PARAMS_INSTANTIATE(solver_traits::Binary64T)
TARVEX_URC_PARAMS_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex
