// Parameter tables and setters of the IGBT. The setters only store values and
// given bits; the set-up writes the defaults. The instance temperature arrives
// in degrees Celsius and is kept in kelvin.
#include "engine/devices/bipolar/igbt/igbt_device.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_value_type.h"

namespace tarvex {

const ParameterRow IGBTinstanceParams[10] = {
    {L"off", 1, kParamFlag}, {L"temp", 2, kParamReal}, {L"ic-vce", 3, kParamReal}, {L"ic-vge", 4, kParamReal},
    {L"agd", 5, kParamReal}, {L"area", 6, kParamReal}, {L"kp", 7, kParamReal},     {L"tau", 8, kParamReal},
    {L"wb", 9, kParamReal},  {L"m", 10, kParamReal},
};

// Rows that share an id are aliases of one field.
const ParameterRow IGBTmodelParams[29] = {
    {L"nigbt", 101, kParamFlag},     {L"pigbt", 102, kParamFlag},    {L"agd", 103, kParamReal},
    {L"area", 104, kParamReal},      {L"bvf", 105, kParamReal},      {L"bvn", 106, kParamReal},
    {L"cgs", 107, kParamReal},       {L"coxd", 108, kParamReal},     {L"jsne", 109, kParamReal},
    {L"kf", 110, kParamReal},        {L"kp", 111, kParamReal},       {L"mun", 112, kParamReal},
    {L"mup", 113, kParamReal},       {L"nb", 114, kParamReal},       {L"tau", 115, kParamReal},
    {L"theta", 116, kParamReal},     {L"vt", 117, kParamReal},       {L"vtd", 118, kParamReal},
    {L"wb", 119, kParamReal},        {L"tnom", 120, kParamReal},     {L"tref", 120, kParamReal},
    {L"subthres", 121, kParamReal},  {L"ksubthres", 121, kParamReal}, {L"vds", 122, kParamReal},
    {L"ic", 123, kParamReal},        {L"mfg", 124, kParamString},    {L"kfn", 125, kParamReal},
    {L"afn", 126, kParamReal},       {L"noiseless", 127, kParamFlag},
};

namespace {

// Id 1 is the off flag, ids 2-10 the real parameters in order.
template <class T> constexpr InstanceParamRow<&IGBTinstance<T>::given> kIgbtInstanceRows[] = {
    {1, ParamRowKind::Flag, kIgbtOff},
    {2, &IGBTinstance<T>::temp, kIgbtTempGiven, ParamStore::Celsius},
    {3, &IGBTinstance<T>::icVce, kIgbtIcVceGiven},
    {4, &IGBTinstance<T>::icVge, kIgbtIcVgeGiven},
    {5, &IGBTinstance<T>::agd, kIgbtAgdGiven},
    {6, &IGBTinstance<T>::area, kIgbtAreaGiven},
    {7, &IGBTinstance<T>::kp, kIgbtKpGiven},
    {8, &IGBTinstance<T>::tau, kIgbtTauGiven},
    {9, &IGBTinstance<T>::wb, kIgbtWbGiven},
    {10, &IGBTinstance<T>::m, kIgbtMGiven},
};

} // namespace

template <class T>
std::uint32_t IGBTparam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance) {
    return SetParamByRows(static_cast<IGBTinstance<T>&>(*instance), kIgbtInstanceRows<T>, id, *value);
}

template <class T>
std::uint32_t IGBTmParam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENmodel* generic) {
    auto& model = static_cast<IGBTmodel<T>&>(*generic);
    if (id < 101 || id > 127) return 5;
    if (id == 101 || id == 102) {
        model.type = id == 101 ? 1 : -1;
        return 0;
    }
    if (id == 127) {
        model.noiseless = AsInteger(*value) != 0;
        return 0;
    }
    if (id >= 122 && id <= 124) return 0; // vds, ic and mfg are accepted and ignored
    const unsigned k = id <= 121 ? id - 103 : id - 125 + kIgbtKfn;
    model.p[k] = AsReal(*value);
    model.given |= 1u << k;
    return 0;
}

#define TARVEX_IGBT_PARAMS(T)                                                                                \
    template std::uint32_t IGBTparam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENinstance*); \
    template std::uint32_t IGBTmParam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENmodel*);
TARVEX_IGBT_PARAMS(solver_traits::Binary64T)
TARVEX_IGBT_PARAMS(solver_traits::Binary80T)
#undef TARVEX_IGBT_PARAMS

} // namespace tarvex
