// The TXL line's parameter tables and setters. The model's txl word is accepted and ignored.
#include "engine/devices/lines/txl/txl_device.h"
#include "engine/devices/registry/param_value_type.h"

namespace tarvex {

const ParameterRow TXLinstanceParams[3] = {
    {L"pos_node", 1, kParamInteger},
    {L"neg_node", 2, kParamInteger},
    {L"length", 3, kParamReal},
};

const ParameterRow TXLmodelParams[7] = {
    {L"r", 101, kParamReal},   {L"l", 104, kParamReal},      {L"c", 102, kParamReal}, {L"g", 103, kParamReal},
    {L"len", 105, kParamReal}, {L"length", 105, kParamReal}, {L"txl", 106, kParamFlag},
};

template <class T>
std::uint32_t TXLparam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance) {
    auto& here = static_cast<TXLinstance<T>&>(*instance);
    switch (id) {
    case 1:
    case 2:
        here.nodes[id - 1] = static_cast<std::int32_t>(AsInteger(*value));
        return 0;
    case 3:
        here.length = AsReal(*value);
        here.flags |= kTxlLengthGiven;
        return 0;
    default:
        return 5;
    }
}

template <class T>
std::uint32_t TXLmParam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENmodel* model) {
    auto& m = static_cast<TXLmodel<T>&>(*model);
    switch (id) {
    case 101:
        m.r = AsReal(*value), m.given |= 0x1;
        return 0;
    case 104:
        m.l = AsReal(*value), m.given |= 0x2;
        return 0;
    case 103:
        m.g = AsReal(*value), m.given |= 0x4;
        return 0;
    case 102:
        m.c = AsReal(*value), m.given |= 0x8;
        return 0;
    case 105:
        m.length = AsReal(*value), m.given |= 0x10;
        return 0;
    case 106:
        return 0;
    default:
        return 5;
    }
}

#define TARVEX_TXL_PARAMS_INSTANTIATE(T)                                                                     \
    template std::uint32_t TXLparam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENinstance*); \
    template std::uint32_t TXLmParam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENmodel*);

TARVEX_TXL_PARAMS_INSTANTIATE(solver_traits::Binary64T)
TARVEX_TXL_PARAMS_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex
