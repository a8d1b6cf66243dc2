// The lossless line's instance parameter table and setter. ic fills the initial port
// values in order (v1, i1, v2, i2) without marking them given.
#include "engine/devices/lines/tra/tra_device.h"
#include "engine/devices/registry/param_value_type.h"

namespace tarvex {

const ParameterRow TRAinstanceParams[12] = {
    {L"z0", kTraParamZ0, kParamReal},   {L"zo", kTraParamZ0, kParamReal},
    {L"f", kTraParamF, kParamReal},     {L"td", kTraParamTd, kParamReal},
    {L"nl", kTraParamNl, kParamReal},   {L"v1", kTraParamV1, kParamReal},
    {L"v2", kTraParamV2, kParamReal},   {L"i1", kTraParamI1, kParamReal},
    {L"i2", kTraParamI2, kParamReal},   {L"ic", kTraParamIc, kParamRealList},
    {L"rel", kTraParamRel, kParamReal}, {L"abs", kTraParamAbs, kParamReal},
};

template <class T>
std::uint32_t TRAparam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value,
                       GENinstance* instance) {
    using R = typename T::Real;
    auto& here = static_cast<TRAinstance<T>&>(*instance);
    if (id == kTraParamIc) {
        const std::vector<R>& list = AsRealList(*value);
        if (list.empty() || list.size() > 4) return 5;
        R* targets[4] = {&here.v1ic, &here.i1ic, &here.v2ic, &here.i2ic};
        for (std::size_t k = 0; k < list.size(); ++k)
            *targets[k] = list[k];
        return 0;
    }
    R* field = nullptr;
    switch (id) {
    case kTraParamZ0:
        field = &here.z0;
        break;
    case kTraParamTd:
        field = &here.td;
        break;
    case kTraParamNl:
        field = &here.nl;
        break;
    case kTraParamF:
        field = &here.f;
        break;
    case kTraParamV1:
        field = &here.v1ic;
        break;
    case kTraParamI1:
        field = &here.i1ic;
        break;
    case kTraParamV2:
        field = &here.v2ic;
        break;
    case kTraParamI2:
        field = &here.i2ic;
        break;
    case kTraParamRel:
        field = &here.relTol;
        break;
    case kTraParamAbs:
        field = &here.absTol;
        break;
    default:
        return 5;
    }
    *field = AsReal(*value);
    // Ids 1-8 take bits 0-7; rel and abs (10, 11) take bits 8 and 9.
    here.given |= static_cast<std::uint16_t>(1u << (id <= 8 ? id - 1 : id - 2));
    return 0;
}

template std::uint32_t TRAparam<solver_traits::Binary64T>(RegistryCommonState&, std::uint32_t,
                                                          ParamVariant<solver_traits::Binary64T>*,
                                                          GENinstance*);
template std::uint32_t TRAparam<solver_traits::Binary80T>(RegistryCommonState&, std::uint32_t,
                                                          ParamVariant<solver_traits::Binary80T>*,
                                                          GENinstance*);

} // namespace tarvex
