// The coupled line's parameter tables and setters. The node-name lists have no value kind of
// their own: the card reader stores them in the instance, and their rows only name them.
#include "engine/devices/lines/cpl/cpl_device.h"
#include "engine/devices/registry/param_value_type.h"

namespace tarvex {

const ParameterRow CPLinstanceParams[4] = {
    {L"pos_nodes", 1, kParamString},
    {L"neg_nodes", 2, kParamString},
    {L"dimension", 3, kParamInteger},
    {L"length", 4, kParamReal},
};

const ParameterRow CPLmodelParams[6] = {
    {L"r", 101, kParamRealList}, {L"l", 104, kParamRealList}, {L"c", 102, kParamRealList},
    {L"g", 103, kParamRealList}, {L"length", 105, kParamReal}, {L"cpl", 106, kParamFlag},
};

template <class T>
std::uint32_t CPLparam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance) {
    auto& here = static_cast<CPLinstance<T>&>(*instance);
    switch (id) {
    case 3:
        here.dimension = static_cast<std::int32_t>(AsInteger(*value));
        return 0;
    case 4:
        here.length = AsReal(*value);
        here.flags |= kCplLengthGiven;
        return 0;
    default:
        return 5;
    }
}

template <class T>
std::uint32_t CPLmParam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENmodel* model) {
    auto& m = static_cast<CPLmodel<T>&>(*model);
    switch (id) {
    case 101:
        m.r = AsRealList(*value), m.given |= 0x1;
        return 0;
    case 104:
        m.l = AsRealList(*value), m.given |= 0x2;
        return 0;
    case 103:
        m.g = AsRealList(*value), m.given |= 0x4;
        return 0;
    case 102:
        m.c = AsRealList(*value), m.given |= 0x8;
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

#define TARVEX_CPL_PARAMS_INSTANTIATE(T)                                                                     \
    template std::uint32_t CPLparam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENinstance*); \
    template std::uint32_t CPLmParam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENmodel*);

TARVEX_CPL_PARAMS_INSTANTIATE(solver_traits::Binary64T)
TARVEX_CPL_PARAMS_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex
